/* Two file-scope ints without initialisers, which C starts at zero. */
int a;
int b;
