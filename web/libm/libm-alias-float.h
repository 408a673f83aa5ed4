/* See math_private.h: the functions are compiled under their C names. */
#define libm_alias_float(a, b)
