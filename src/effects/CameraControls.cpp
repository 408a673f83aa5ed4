/*
 * Turns the mouse's movement into the object's pitch and yaw while the cursor is locked, which
 * onStart arranges. The click is read after the turn, so a changed lock affects the view from the
 * next frame.
 */
#include "effects/CameraControls.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"

namespace game {

void CameraControls::onStart() {
  if (auto* in = engine().service<sk::Input>()) in->setCursorLock(sk::CursorLockMode::Locked);
}

void CameraControls::CatchOrReleaseMouse() {
  // Dereferences the service unchecked, relying on onUpdate having returned early when there is no
  // input.
  sk::Input& in = *engine().service<sk::Input>();
  in.setCursorLock(in.cursorLock() == sk::CursorLockMode::Locked ? sk::CursorLockMode::None
                                                                 : sk::CursorLockMode::Locked);
}

void CameraControls::onUpdate() {
  sk::Input* in = engine().service<sk::Input>();
  if (!in) return;
  if (in->cursorLock() == sk::CursorLockMode::Locked) {
    float gain = std::clamp(sensitivity, 0.0f, 1.0f) * 9 + 1;
    sk::Vec3 e = transform().eulerAngles();
    // Angles above 180 become negative, so 350 is read as -10; otherwise the clamp would throw it
    // to 80.
    float pitch = e.x > 180 ? e.x - 360 : e.x;
    pitch = std::clamp(pitch - in->getAxis("Mouse Y") * gain, -80.0f, 80.0f);
    float yaw = e.y + in->getAxis("Mouse X") * gain;
    transform().setEulerAngles(sk::Vec3(pitch, yaw, 0));
  }
  if (in->getMouseButtonDown(sk::MouseButton::Left)) CatchOrReleaseMouse();
  if (escapeTogglesFullscreen && in->getKeyDown(sk::Key::Escape))
    sk::screen::setFullscreen(!sk::screen::fullscreen());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::CameraControls)
