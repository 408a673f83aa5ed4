/* glibc's internal headers, as far as its single-precision sine and cosine need them, for the
   browser build (scripts/build-web compiles those files of Debian's glibc source with these). */
#include <stdint.h>
#define __glibc_likely(c) __builtin_expect((c), 1)
#define __glibc_unlikely(c) __builtin_expect((c), 0)
#define attribute_hidden
