/*
 * Copies the current framebuffer into two textures that a later frame can draw instead of the
 * scene. Each copy reads the pixels present at the call, so it must run after what it should hold
 * and before anything it should not. Both share one size, and the picture also remembers the
 * signature it was taken for.
 */
#include "platform/ui/held_scene.h"

#include <epoxy/gl.h>

namespace sk {

// The window's own format decides the copy's (an unsized copy), so that a window of 16-bit
// colour or without alpha copies as well.
bool HeldScene::copy(unsigned& texture, Vec2 screen) {
  if (screen.x < 1 || screen.y < 1) return false;
  GLint oldTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
  // The name is made once and reused; glCopyTexImage2D redefines its storage, so a new screen size
  // needs no new texture.
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, static_cast<GLsizei>(screen.x),
                   static_cast<GLsizei>(screen.y), 0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
  return true;
}

bool HeldScene::copyScene(Vec2 screen) {
  // A new scene outdates the picture composed over the old one, so its signature is dropped even
  // if this copy fails.
  pictureFor_ = 0;
  if (!copy(scene_, screen)) return false;
  size_ = screen;
  return true;
}

bool HeldScene::copyPicture(Vec2 screen, uint64_t still) {
  pictureFor_ = 0;
  if (!copy(picture_, screen)) return false;
  pictureFor_ = still;
  size_ = screen;
  return true;
}

bool HeldScene::hasPicture(Vec2 screen, uint64_t still) const {
  return picture_ && pictureFor_ == still && screen == size_;
}

void HeldScene::release(bool contextAlive) {
  // Deleting needs a live context; without one the names are merely zeroed.
  if (contextAlive) {
    if (scene_) glDeleteTextures(1, &scene_);
    if (picture_) glDeleteTextures(1, &picture_);
  }
  scene_ = picture_ = 0;
  pictureFor_ = 0;
}

}  // namespace sk
