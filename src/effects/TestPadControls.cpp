/*
 * Runs once per frame in a fixed order: pause changes first, then the view switch, the handbrake
 * and, in the free view, the camera flight. free_ is the shared state that decides which camera is
 * active, whether the car is held and whether the handbrake is passed on. The handbrake travels as
 * a virtual X key that WheelDrive polls, so pausing, disabling and entering the free view all lead
 * to its release.
 */
#include "effects/TestPadControls.h"

#include <algorithm>
#include <cmath>

#include "effects/CameraControls.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/gui.h"

namespace game {

void TestPadControls::onStart() {
  if (!car || !chaseCamera || !freeCamera)
    sk::logWarning("TestPadControls on '", gameObject().name,
                   "': needs the car and both cameras; the view stays as it is");
  if (sk::Button* b = viewButton.get()) b->addListener([this] { SwitchView(); });
  // Puts the scene into the state that free_ == false stands for, whichever camera was active
  // before.
  if (sk::GameObject* f = freeCamera.get()) f->setActive(false);
  if (sk::GameObject* h = freeHint.get()) h->setActive(false);
  if (sk::GameObject* c = chaseCamera.get()) c->setActive(true);
}

void TestPadControls::onDisable() {
  feedHandbrake(false);
  // The next scene (the garage) needs its pointer.
  if (auto* in = engine().service<sk::Input>()) in->setCursorLock(sk::CursorLockMode::None);
}

// handbrakeFed_ mirrors the last value sent, so the virtual key is written only on a change and a
// release follows only a press made here.
void TestPadControls::feedHandbrake(bool down) {
  sk::Input* in = engine().service<sk::Input>();
  if (!in || down == handbrakeFed_) return;
  in->setVirtualKey(sk::Key::X, down);
  handbrakeFed_ = down;
}

void TestPadControls::holdCar(bool hold) {
  WheelDrive* drive = car.get();
  if (!drive) return;
  // The drive is switched off before the wheels are written, because its own update would set
  // torque and brakes again from the input.
  drive->setEnabled(!hold);
  // WheelDrive sets the rear brakes only: every wheel lets go (or holds) here.
  for (const sk::Ref<sk::WheelCollider>& ref : drive->wheels())
    if (sk::WheelCollider* w = ref.get()) {
      w->motorTorque = 0;
      w->steerAngle = 0;
      w->brakeTorque = hold ? drive->brakeTorque : 0;
    }
}

void TestPadControls::SwitchView() {
  sk::GameObject* chase = chaseCamera.get();
  sk::GameObject* flyCam = freeCamera.get();
  // Without both cameras nothing changes, so free_ cannot disagree with the camera that is active.
  if (!chase || !flyCam) return;
  free_ = !free_;
  sk::Input* in = engine().service<sk::Input>();
  if (free_) {
    // The free view starts where the chase view was, level.
    sk::Vec3 e = chase->transform().eulerAngles();
    flyCam->transform().setPosition(chase->transform().position());
    flyCam->transform().setEulerAngles(sk::Vec3(e.x, e.y, 0));
    flyCam->setActive(true);
    chase->setActive(false);
    if (in && in->lastSource() != sk::InputSource::Touch)
      in->setCursorLock(sk::CursorLockMode::Locked);
  } else {
    chase->setActive(true);
    flyCam->setActive(false);
    if (in) in->setCursorLock(sk::CursorLockMode::None);
  }
  // Forgets a drag begun before the switch; lookInput then waits for a new finger to go down.
  lookFinger_ = -2;
  holdCar(free_);
  if (sk::GameObject* h = freeHint.get()) h->setActive(free_);
}

void TestPadControls::followPause() {
  bool paused = time().timeScale == 0;
  // Only the change into or out of pause is acted on, so the cursor is not forced on the frames
  // between.
  if (paused == paused_) return;
  paused_ = paused;
  sk::Input* in = engine().service<sk::Input>();
  auto* look = freeCamera ? freeCamera->getComponent<CameraControls>() : nullptr;
  if (paused) {
    // Has to be read before the next line frees the cursor, or the resume would find nothing to
    // restore.
    lockedBeforePause_ = in && in->cursorLock() == sk::CursorLockMode::Locked;
    if (in) in->setCursorLock(sk::CursorLockMode::None);
    if (look) look->setEnabled(false);
  } else {
    if (look) look->setEnabled(true);
    if (in && lockedBeforePause_ && free_) in->setCursorLock(sk::CursorLockMode::Locked);
  }
}

// Returns the turn in degrees for this frame. The stick gives a rate and is scaled by dt: full
// stick at 120 degrees per second over 0.02 s turns 2.4. A drag is already a distance, so 40 px at
// 0.25 turns 10 at any frame rate.
sk::Vec2 TestPadControls::lookInput(float dt) {
  sk::Input& in = *engine().service<sk::Input>();
  sk::Vec2 turn(0);
  if (in.isGamepadConnected(0)) {
    auto dead = [](float v) { return std::abs(v) < sk::Input::kStickDeadZone ? 0.0f : v; };
    turn.x += dead(in.gamepadAxis(0, sk::GamepadAxis::RightX)) * padLookRate * dt;
    turn.y += dead(in.gamepadAxis(0, sk::GamepadAxis::RightY)) * padLookRate * dt;
  }
  float h = static_cast<float>(sk::gui::screenHeight());
  for (const sk::PointerEvent& e : in.pointerEvents()) {
    if (e.id == sk::PointerEvent::kMouse) continue;
    if (e.phase == sk::PointerEvent::Phase::Down) {
      // Only the start of a drag is tested, so a finger may slide into the strips later. On a
      // screen 1080 px high with the default strips it must start between 150 and 750; a height of
      // zero drops the lower limit.
      bool clear = e.position.y > topStrip && (h <= 0 || e.position.y < h - bottomStrip);
      if (clear && lookFinger_ == -2) {
        lookFinger_ = e.id;
        fingerAt_ = e.position;
      }
    } else if (e.id == lookFinger_) {
      // The Up event also passes here, so the last stretch of the drag counts before the finger is
      // let go.
      turn += (e.position - fingerAt_) * touchLookGain;
      fingerAt_ = e.position;
      if (e.phase == sk::PointerEvent::Phase::Up) lookFinger_ = -2;
    }
  }
  return turn;
}

void TestPadControls::fly(float dt) {
  sk::GameObject* flyCam = freeCamera.get();
  sk::Input* in = engine().service<sk::Input>();
  if (!flyCam || !in) return;
  sk::Transform& t = flyCam->transform();
  sk::Vec2 turn = lookInput(dt);
  if (turn.x != 0 || turn.y != 0) {
    sk::Vec3 e = t.eulerAngles();
    // Angles above 180 are made negative before the clamp. A pitch of 350 with a turn of 5 gives
    // -5; unconverted, 355 would be clamped to 80 and the view would jump.
    float pitch = std::clamp((e.x > 180 ? e.x - 360 : e.x) + turn.y, -80.0f, 80.0f);
    t.setEulerAngles(sk::Vec3(pitch, e.y + turn.x, 0));
  }
  sk::Vec3 move = t.forward() * in->getAxis("Vertical") + t.right() * in->getAxis("Horizontal");
  sk::Vec3 p = t.position() + move * flySpeed * dt;
  p.y = std::max(p.y, 0.4f);  // not under the pad
  t.setPosition(p);
}

void TestPadControls::onUpdate() {
  followPause();
  sk::Input* in = engine().service<sk::Input>();
  // Released before the early return, since the feed further down is not reached while paused.
  if (paused_) feedHandbrake(false);
  if (!in || paused_) return;
  // padYHeld_ keeps the state of the last frame, so holding Y switches once.
  bool padY = in->gamepadButton(0, sk::GamepadButton::North);
  if (in->getKeyDown(sk::Key::C) || (padY && !padYHeld_)) SwitchView();
  padYHeld_ = padY;
  feedHandbrake(!free_ && in->getButton("Jump"));
  // Unscaled time keeps the flight speed the same when the game runs slowed down.
  if (free_) fly(time().unscaledDeltaTime);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::TestPadControls)
