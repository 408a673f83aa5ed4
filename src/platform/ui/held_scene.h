// Platform-internal: copies of the window's picture while the game stands still (a pause), so
// that the scene need not be drawn again: the scene alone, and the scene with the GUI's still
// items over it, which is then all that a frame draws under the items that change.
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace sk {

class HeldScene {
 public:
  HeldScene() = default;
  HeldScene(const HeldScene&) = delete;
  HeldScene& operator=(const HeldScene&) = delete;

  // Copies what the window shows now: the scene alone (before the GUI), or the scene with the
  // still items whose signature is given.
  bool copyScene(Vec2 screen);
  bool copyPicture(Vec2 screen, uint64_t still);
  bool hasScene() const { return scene_ != 0; }
  bool hasPicture(Vec2 screen, uint64_t still) const;
  unsigned sceneTexture() const { return scene_; }
  unsigned pictureTexture() const { return picture_; }
  // The copies, freed while the context lives (or only forgotten once it has gone).
  void release(bool contextAlive);

 private:
  bool copy(unsigned& texture, Vec2 screen);

  unsigned scene_ = 0, picture_ = 0;
  Vec2 size_{0, 0};
  uint64_t pictureFor_ = 0;
};

}  // namespace sk
