// A mouse-look camera: while the cursor is locked the mouse turns the view (pitch held within
// 80 degrees of level); a click frees or locks the cursor, Escape switches full screen.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class CameraControls : public sk::Component {
 public:
  float sensitivity = 0.5f;  // 0..1: 1 to 10 degrees per unit of mouse movement
  // Escape inverts the full-screen flag; off in scenes where Escape pauses, as in every scene
  // of the game.
  bool escapeTogglesFullscreen = true;

  void onStart() override;
  void onUpdate() override;

  static void describe(sk::ComponentBuilder<CameraControls>& b) {
    b.field("sensitivity", &CameraControls::sensitivity)
        .field("escapeTogglesFullscreen", &CameraControls::escapeTogglesFullscreen);
  }

 private:
  void CatchOrReleaseMouse();
};

}  // namespace game
