/*
 * Keeps a camera on a sphere around a focus point, described by yaw, pitch and distance. Each
 * update turns pointer and pad input into changes of those three values, adds the idle spin, eases
 * the focus towards the selected car and only then places the camera from the result. Switching
 * cars changes just the index, so the glide comes from the updates that follow. The GUI pass draws
 * the Back button from the same rectangle that the pointer code excludes from dragging.
 */
#include "effects/CarOrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "effects/guiSelect.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/gui.h"

namespace game {

namespace {
// Back at the top left, under the frame-rate line's band, sized by the screen's height.
sk::gui::Rect backRect(float screenHeight) {
  // The layout is in pixels of a 1080-high screen: at 540 high u is 0.5 and the button becomes 120
  // by 60 at (12, 45).
  const float u = screenHeight / 1080.0f;
  return {24 * u, 90 * u, 240 * u, 120 * u};
}
}  // namespace

void CarOrbitCamera::describe(sk::ComponentBuilder<CarOrbitCamera>& b) {
  b.field("cars", &CarOrbitCamera::cars)
      .field("titles", &CarOrbitCamera::titles)
      .field("distance", &CarOrbitCamera::distance)
      .field("minDistance", &CarOrbitCamera::minDistance)
      .field("maxDistance", &CarOrbitCamera::maxDistance)
      .field("targetHeight", &CarOrbitCamera::targetHeight)
      .field("pitch", &CarOrbitCamera::pitch)
      .field("minPitch", &CarOrbitCamera::minPitch)
      .field("maxPitch", &CarOrbitCamera::maxPitch)
      .field("orbitSpeed", &CarOrbitCamera::orbitSpeed)
      .field("zoomStep", &CarOrbitCamera::zoomStep)
      .field("padOrbitSpeed", &CarOrbitCamera::padOrbitSpeed)
      .field("idleSpin", &CarOrbitCamera::idleSpin)
      .field("idleDelay", &CarOrbitCamera::idleDelay)
      .field("moveTime", &CarOrbitCamera::moveTime)
      .field("minFieldOfView", &CarOrbitCamera::minFieldOfView)
      .field("maxFieldOfView", &CarOrbitCamera::maxFieldOfView)
      .field("guiStripHeight", &CarOrbitCamera::guiStripHeight)
      .field("backScene", &CarOrbitCamera::backScene)
      .op("Back", &CarOrbitCamera::Back);
}

// Falls back from the caption to the object's name, so titles may be shorter than cars or hold
// empty entries; a bad index or a missing car gives an empty string.
std::string CarOrbitCamera::titleOf(int i) const {
  if (i < 0 || i >= carCount()) return "";
  if (i < static_cast<int>(titles.size()) && !titles[static_cast<size_t>(i)].empty())
    return titles[static_cast<size_t>(i)];
  sk::GameObject* car = cars[static_cast<size_t>(i)].get();
  return car ? car->name : "";
}

void CarOrbitCamera::onStart() {
  if (cars.empty()) sk::logWarning("CarOrbitCamera on '", gameObject().name, "': no cars to show");
  // Showpieces: they stand where the scene puts them.
  for (auto& c : cars)
    if (sk::GameObject* car = c.get())
      if (auto* body = car->getComponent<sk::Rigidbody>()) body->isKinematic = true;
  // Starting on the target keeps the first frames from gliding in from the world origin.
  focus_ = targetPoint();
  place();
}

sk::Vec3 CarOrbitCamera::targetPoint() const {
  if (index_ >= carCount()) return transform().position();
  sk::GameObject* car = cars[static_cast<size_t>(index_)].get();
  // A missing car leaves the focus where it is, as the glide then has no distance to cover.
  if (!car) return focus_;
  return car->transform().position() + sk::Vec3(0, targetHeight, 0);
}

int CarOrbitCamera::switchCar(bool next) {
  int n = carCount();
  if (n == 0) return 0;
  // Adding n - 1 steps back without going negative: with 3 cars, index 0 goes to (0 + 2) % 3 = 2.
  index_ = (index_ + (next ? 1 : n - 1)) % n;
  idle_ = 0;
  if (auto* gs = gameObject().getComponent<guiSelect>()) gs->title = titleOf(index_);
  return index_;
}

void CarOrbitCamera::Back() {
  engine().loadScene(backScene);
}

void CarOrbitCamera::readPointers(float dt) {
  sk::Input& in = *engine().service<sk::Input>();
  float h = static_cast<float>(sk::gui::screenHeight());
  // Presses on the GUI's buttons (the arrows and sliders at the bottom, Back at the top left)
  // are not drags.
  const sk::gui::Rect kBack = backRect(h);
  const guiSelect* gui = gameObject().getComponent<guiSelect>();
  const float stripH = gui ? gui->stripHeight(h) : guiStripHeight * h / 1080.0f;
  auto free = [&](sk::Vec2 p) {
    bool strip = h > 0 && p.y > h - stripH;
    // Only the right and bottom edges are tested, so the margin between the button and the screen
    // corner doesn't start a drag either.
    bool back = p.x < kBack.x + kBack.width && p.y < kBack.y + kBack.height;
    return !strip && !back;
  };
  float orbitX = 0, orbitY = 0, zoom = 0;
  size_t before = touches_.size();
  float pinchBefore = before >= 2 ? glm::length(touches_[0].pos - touches_[1].pos) : 0;
  for (const sk::PointerEvent& e : in.pointerEvents()) {
    if (e.id == sk::PointerEvent::kMouse) {
      // Decided at the press and kept: a drag begun on the view goes on over the buttons, and one
      // begun on a button doesn't orbit.
      if (e.phase == sk::PointerEvent::Phase::Down) mouseDrag_ = free(e.position);
      continue;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.id == e.id; });
    if (e.phase == sk::PointerEvent::Phase::Down) {
      // A finger that lands on the GUI is not stored, so its later moves find no entry and are
      // ignored.
      if (free(e.position) && it == touches_.end()) touches_.push_back({e.id, e.position});
    } else if (it != touches_.end()) {
      if (e.phase == sk::PointerEvent::Phase::Up) {
        touches_.erase(it);
      } else {
        // With two or more fingers down the moves only update positions, leaving the view to the
        // pinch.
        if (touches_.size() == 1) {
          orbitX += e.position.x - it->pos.x;
          orbitY += e.position.y - it->pos.y;
        }
        it->pos = e.position;
      }
    }
  }
  if (before >= 2 && touches_.size() >= 2) {
    float pinchNow = glm::length(touches_[0].pos - touches_[1].pos);
    // Fingers going from 200 to 300 pixels apart give (200 - 300) * 0.02 = -2, so 2 m closer
    // before the clamp.
    zoom += (pinchBefore - pinchNow) * 0.02f;  // fingers apart: closer
  }
  sk::Vec2 md = in.mouseDelta();
  if (mouseDrag_ && in.getMouseButton(sk::MouseButton::Left)) {
    orbitX += md.x;
    orbitY += md.y;
  }
  if (mouseDrag_ && in.getMouseButton(sk::MouseButton::Right))
    if (sk::Camera* cam = gameObject().getComponent<sk::Camera>())
      cam->fieldOfView =
          std::clamp(cam->fieldOfView + md.y * 0.15f, minFieldOfView, maxFieldOfView);
  zoom -= in.mouseScrollDelta() * zoomStep;
  if (orbitX != 0 || orbitY != 0 || zoom != 0 || in.getMouseButton(sk::MouseButton::Right))
    idle_ = 0;
  yaw_ += orbitX * orbitSpeed;
  pitch = std::clamp(pitch + orbitY * orbitSpeed, minPitch, maxPitch);
  distance = std::clamp(distance + zoom, minDistance, maxDistance);
  (void)dt;
}

void CarOrbitCamera::readPad(float dt) {
  sk::Input& in = *engine().service<sk::Input>();
  if (!in.isGamepadConnected(0)) return;
  float rx = in.gamepadAxis(0, sk::GamepadAxis::RightX);
  float ry = in.gamepadAxis(0, sk::GamepadAxis::RightY);
  float zoom = in.gamepadAxis(0, sk::GamepadAxis::LeftTrigger) -
               in.gamepadAxis(0, sk::GamepadAxis::RightTrigger);
  // Small stick offsets count as zero; otherwise a stick resting slightly off centre would keep
  // resetting the idle timer.
  auto dead = [](float v) { return std::abs(v) < 0.15f ? 0.0f : v; };
  rx = dead(rx), ry = dead(ry), zoom = dead(zoom);
  if (rx != 0 || ry != 0 || zoom != 0) idle_ = 0;
  // Stick values are rates and need dt, unlike the pointer deltas, which are already amounts
  // moved.
  yaw_ += rx * padOrbitSpeed * dt;
  pitch = std::clamp(pitch + ry * padOrbitSpeed * 0.5f * dt, minPitch, maxPitch);
  distance = std::clamp(distance + zoom * 4 * dt, minDistance, maxDistance);
}

void CarOrbitCamera::place() {
  // At pitch 14 and distance 6.5 the camera sits about 1.6 m above the focus and 6.3 m away
  // horizontally.
  sk::Quat q = sk::fromEuler(sk::Vec3(pitch, yaw_, 0));
  transform().setPosition(focus_ + q * sk::Vec3(0, 0, -distance));
  transform().lookAt(focus_);
}

void CarOrbitCamera::onUpdate() {
  // Unscaled time keeps the camera moving when the game's time scale is changed.
  float dt = time().unscaledDeltaTime;
  sk::Input* in = engine().service<sk::Input>();
  if (in) {
    readPointers(dt);
    readPad(dt);
    bool padBack = in->gamepadButton(0, sk::GamepadButton::East);
    // The pad button counts only on the change from up to down. The held flag starts true, so a
    // press carried over from before this camera's first update is ignored until released.
    bool back = in->getKeyDown(sk::Key::Escape) || (padBack && !padBackHeld_);
    padBackHeld_ = padBack;
    if (back) {
      Back();
      return;
    }
  }
  idle_ += dt;
  if (idle_ > idleDelay) yaw_ += idleSpin * dt;
  // Exponential easing covers the same share of the way in a given time at any frame rate: about
  // 63% after moveTime seconds. A moveTime of zero jumps straight to the target.
  float k = moveTime > 0 ? 1 - std::exp(-dt / moveTime) : 1;
  focus_ += (targetPoint() - focus_) * k;
  place();
}

void CarOrbitCamera::onGui() {
  const float h = static_cast<float>(sk::gui::screenHeight());
  sk::GuiStyle big;
  big.fontSize = static_cast<int>(std::max(14.0f, h * 0.04f));
  big.alignment = sk::TextAnchor::MiddleCenter;
  big.fontStyle = sk::FontStyle::Bold;
  const sk::gui::Rect back = backRect(h);
  // The button has no text of its own; the label over it carries the larger bold style.
  const bool pressed = sk::gui::button(back, "");
  sk::gui::label(back, "Back", &big);
  if (pressed) Back();
}

}  // namespace game

SK_REGISTER_COMPONENT(game::CarOrbitCamera)
