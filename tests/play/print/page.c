/* A page of C, printed with its colours. */
#include <stdio.h>

#define COUNT 3

static const char *names[COUNT] = { "one", "two", "three" };

int main(void)
{
	for (int i = 0; i < COUNT; ++i)
		printf("%d: %s, a line long enough to be cut into two rows on this page\n", i, names[i]);
	return 0; // done
}
