// Comments on directive lines, raw strings with a delimiter, #if 0 blocks, hexadecimal floats.
#include <sys/types.h> /* a comment after the file name */
#include "local.h" // and a line comment
#  include <blanks.h>
#define LIMIT 10 /* a comment opened here
   goes on over the next line */ int after_comment;
#if 0
int dead_code = 1; /* nested */ "not a string"
#  if NESTED
#else
still dead: the #else belongs to the nested #if
#  endif
#elif OTHER
int live_again;
#endif
auto plain = R"(no delimiter)";
auto delimited = R"sql(SELECT ")" FROM t)sql";
auto lines = u8R"--(first line
)" is not the end, )-- is not either
last)--";
double h = 0x1p-3 + 0x1.8P+4 + 6.02E+23 + 1e-9;
wchar_t w = L'w';
