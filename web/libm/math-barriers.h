/* See math_private.h: glibc's generic barriers, which keep the compiler from moving or
   dropping arithmetic whose floating-point exceptions matter. */
#define math_opt_barrier(x) \
  ({ __typeof (x) __x = (x); __asm ("" : "+m" (__x)); __x; })
#define math_force_eval(x) \
  ({ __typeof (x) __x = (x); __asm __volatile__ ("" : : "m" (__x)); })
