// Platform-internal: a browser page keeps the store's folder in memory and copies it to the
// browser's persistent storage (IndexedDB) when asked; nothing to do elsewhere.
#pragma once

namespace sk {

// After each commit: the page writes the saved files back to IndexedDB (and says on screen
// when the browser refuses, while the game plays on).
void persistToBrowser();

}  // namespace sk
