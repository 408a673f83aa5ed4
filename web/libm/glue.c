/* The browser build's C library is musl, whose sinf, cosf, sincosf and hypotf round a few
   results in a thousand otherwise than glibc's, and that moves a race's cars apart from the
   native game's. scripts/build-web compiles glibc's own sinf, cosf and sincosf (Debian's
   source) with this file; hypotf is glibc's algorithm: the double-precision sum, rounded once. */
#include <errno.h>
#include <math.h>

float __math_invalidf(float x) {
  float y = (x - x) / (x - x);
  if (!isnan(x)) errno = EDOM;
  return y;
}

float hypotf(float x, float y) {
  if (isinf(x) || isinf(y)) return INFINITY;
  if (isnan(x) || isnan(y)) return x + y;
  double dx = x, dy = y;
  float r = (float)sqrt(dx * dx + dy * dy);
  if (!isfinite(r)) errno = ERANGE;
  return r;
}
