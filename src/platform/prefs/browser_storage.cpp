/*
 * Calls the page's persistSaves hook when built with Emscripten; otherwise does nothing.
 */
#include "platform/prefs/browser_storage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace sk {

void persistToBrowser() {
#if defined(__EMSCRIPTEN__)
  EM_ASM({
    if (Module.persistSaves) Module.persistSaves();
  });
#endif
}

}  // namespace sk
