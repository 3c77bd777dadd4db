/* Signed exponents and hexadecimal floats are one number each. */
#include <stdio.h> /* comment on the include line */
double avogadro = 6.02E+23, tiny = 1e-9, eighth = 0x1p-3, mixed = 0x1.8P+4f;
int hex = 0xFF, bin = 0b1010;
#if 0
printf("never compiled");
#endif
