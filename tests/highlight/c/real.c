/*
 * buffer.c - a growable byte buffer with line reading, in the manner of
 * small Unix tools: plain C99, no allocation in the hot loop.
 *
 * Copyright (c) the authors. Distributed under the terms of the MIT licence.
 */

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "buffer.h"

#ifndef BUFFER_MIN_SIZE
#  define BUFFER_MIN_SIZE 64
#endif

#if defined(__GNUC__) || defined(__clang__)
# define UNUSED __attribute__((unused))
# define LIKELY(x) __builtin_expect(!!(x), 1)
#else
# define UNUSED
# define LIKELY(x) (x)
#endif

#define MAX(a, b) ((a) > (b) ? (a) : (b))
#define CHECK(cond, msg)                                      \
	do {                                                  \
		if (!(cond)) {                                \
			fprintf(stderr, "%s:%d: %s\n",        \
			        __FILE__, __LINE__, (msg));   \
			abort();                              \
		}                                             \
	} while (0)
#define STR(x) #x
#define CAT(a, b) a##b

enum buffer_flags {
	BUF_FIXED   = 1 << 0,  /* never grows */
	BUF_OWNED   = 1 << 1,
	BUF_ALL     = 0x7fffffffL
};

struct buffer {
	char *data;
	size_t len, cap;
	unsigned int flags;
};

static const char *const escapes[] = {
	"\\n", "\\t", "\\\"", "'", "/* not a comment */", "// nor this", NULL
};

static const struct { char c; const char *name; } names[] = {
	{ '\0', "nul" }, { '\n', "newline" }, { '\\', "backslash" },
	{ '\'', "quote" }, { '\x7f', "delete" }, { '\177', "octal delete" },
};

static int grow(struct buffer *b, size_t need) UNUSED;

static int grow(struct buffer *b, size_t need)
{
	size_t cap = MAX(b->cap, (size_t)BUFFER_MIN_SIZE);
	char *p;

	if (b->flags & BUF_FIXED)
		return -ENOSPC;
	while (cap < b->len + need)
		cap += cap / 2;           // grow by half: amortised O(1)
	p = realloc(b->data, cap);
	if (p == NULL)
		return -errno;
	b->data = p;
	b->cap = cap;
	return 0;
}

int buffer_printf(struct buffer *b, const char *fmt, ...)
{
	va_list ap;
	int n;

	va_start(ap, fmt);
	n = vsnprintf(NULL, 0, fmt, ap);
	va_end(ap);
	if (n < 0 || grow(b, (size_t)n + 1) != 0)
		return -1;
	va_start(ap, fmt);
	vsnprintf(b->data + b->len, b->cap - b->len, fmt, ap);
	va_end(ap);
	b->len += (size_t)n;
	return n;
}

/* Reads one line; the line end is not stored. Returns 0 at the end of input. */
int buffer_getline(struct buffer *b, FILE *in)
{
	int c;

	b->len = 0;
	while ((c = getc(in)) != EOF && c != '\n') {
		if (LIKELY(b->len + 1 < b->cap) || grow(b, 1) == 0)
			b->data[b->len++] = (char)c;
	}
	if (b->cap > 0)
		b->data[b->len] = '\0';
	return c != EOF || b->len > 0;
}

double ratio(const struct buffer *b)
{
	static const double eps = 1e-9, big = 6.02E+23;
	const float half = .5f;

	if (b->cap == 0)
		return 0.0;
	return (double)b->len / (double)b->cap + eps * half - 1.0 / big;
}

#if 0
This block is never compiled: "an unmatched quote ' is fine here.
#endif

int main(int argc, char **argv)
{
	struct buffer line = { 0 };
	unsigned long count = 0UL;
	const wchar_t *wide = L"wide \"string\"";
	wchar_t w = L'w';

	(void)argv;
	CHECK(argc >= 1, "no program name");
	while (buffer_getline(&line, stdin)) {
		switch (line.len) {
		case 0:
			continue;
		default:
			count++;
			/* fall through */
		}
	}
	printf("%lu lines, %s, %s\n", count, STR(BUF_OWNED), "done");
	free(line.data);
	return wide[0] == w ? EXIT_SUCCESS : EXIT_FAILURE;
}
