/* Sample for the C highlighter: every construct it distinguishes.
   A block comment runs over lines; // inside it is still comment,
   and so is "a string" and 'c'. */
#include <stdio.h>
#include "local.h"
#define MAX(a, b) ((a) > (b) ? (a) : (b))
#if defined(DEBUG) && DEBUG > 1
#  pragma once
#elif !defined(NDEBUG)
#undef NDEBUG
#endif

// A line comment with "quotes" and /* no block */
typedef struct point { int x, y; } point_t;

static const char *names[] = { "plain", "esc\"aped", "back\\slash", "*/ not a comment end",
                               L"wide", u8"utf-8", u"utf-16", U"utf-32", "line \
continued" };
static const char quote = '\'', nl = '\n', hex = '\x41', wide = L'w';

unsigned long numbers[] = { 0, 42, 0x1F, 0XffUL, 0b1010, 017, 3.14, 1.5f, 2.0e10, 6.02E+23, 10u, 1'000 };

int main(int argc, char **argv)
{
    int i = 0;
    size_t n = sizeof names / sizeof *names; /* a comment after code */
    for (i = 0; i < argc && i != MAX(1, 2); i++) {
        if (argv[i] == NULL) continue;
        printf("%s %d\n", argv[i], i);
    }
    i += 1; i <<= 2; i = ~i ^ (i | 3) & 4 % 5;
    bool ok = true, no = false;
    while (0) { break; }
    switch (argc) { case 1: goto done; default: break; }
done:
    return ok ? 0 : 1;   /* multi-line comment
                            that ends here */ fputs("after", stderr);
}
