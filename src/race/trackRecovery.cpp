/*
 * Times three kinds of trouble for each watched car and sets the car down on the track once one
 * has lasted long enough. The fixed step fills the watch list, then runs check on each entry;
 * other cars go straight to recover, while the player's only starts a fade. The frame update
 * carries that fade on and calls recover at full black, and the GUI pass draws the black and the
 * banner. The watch entries join these steps: check writes the last road node, recover and the
 * banner read it.
 */
#include "race/trackRecovery.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/device_hint.h"
#include "platform/ui/gui.h"
#include "race/GameManager.h"
#include "vehicle/cameraController.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"
#include "vehicle/trackRoad.h"
#include "vehicle/trackWaypoints.h"

namespace game {

void trackRecovery::describe(sk::ComponentBuilder<trackRecovery>& b) {
  b.field("offRoadSeconds", &trackRecovery::offRoadSeconds)
      .field("offRoadMargin", &trackRecovery::offRoadMargin)
      .field("upsideDownSeconds", &trackRecovery::upsideDownSeconds)
      .field("upsideDownTilt", &trackRecovery::upsideDownTilt)
      .field("stuckSeconds", &trackRecovery::stuckSeconds)
      .field("stuckSpeed", &trackRecovery::stuckSpeed)
      .field("lift", &trackRecovery::lift)
      .field("fadeSeconds", &trackRecovery::fadeSeconds)
      .field("clearance", &trackRecovery::clearance)
      .op("resetPlayer", &trackRecovery::resetPlayer);
}

void trackRecovery::onStart() {
  sk::GameObject* gm = scene().findWithTag("gameManager");
  manager_ = gm ? gm->getComponent<GameManager>() : nullptr;
  sk::GameObject* path = scene().findWithTag("path");
  track_ = path ? path->getComponent<trackWaypoints>() : nullptr;
  // Optional: without a road the off-road clock stays at zero, playerLost_ is left alone, and the
  // remembered node simply follows the car's current one.
  road_ = scene().findObjectOfType<trackRoad>();
  if (!track_) sk::logWarning("trackRecovery: no track tagged path; cars are never put back");
}

// The race manager's cars, picked up once it has placed them.
void trackRecovery::watchCars() {
  GameManager* m = manager_.get();
  // Filled once: an empty car list is tried again next step, and afterwards the entries stay put,
  // so pointers from watchOf remain valid.
  if (!m || !watches_.empty()) return;
  for (const sk::Ref<sk::GameObject>& car : m->cars()) {
    Watch w;
    w.car = car;
    if (inputManager* im = car ? car->getComponent<inputManager>() : nullptr)
      w.lastRoadNode = im->currentNode;
    watches_.push_back(w);
  }
}

trackRecovery::Watch* trackRecovery::watchOf(const sk::GameObject& car) {
  for (Watch& w : watches_)
    if (w.car.get() == &car) return &w;
  return nullptr;
}

trackRecovery::Trouble trackRecovery::check(Watch& w, float dt) {
  sk::GameObject* car = w.car.get();
  if (!car) return Trouble::None;
  sk::Vec3 p = car->transform().position();
  inputManager* im = car->getComponent<inputManager>();
  controller* c = car->getComponent<controller>();

  bool nearRoad = true;
  if (const trackRoad* r = road_.get()) {
    // The node is remembered only on the road proper, without kerbs or margin, so a car that
    // strays keeps the node where it left. With a width of 10, kerbs of 1 and a margin of 6, the
    // node updates up to 5 m from the centre and the clock runs beyond 12 m.
    float d = w.roadDistance = r->centreDistance(p);
    nearRoad = d <= r->width * 0.5f + r->kerbWidth + offRoadMargin;
    if (d <= r->width * 0.5f && im) w.lastRoadNode = im->currentNode;
  } else if (im) {
    w.lastRoadNode = im->currentNode;
  }
  // Like the two clocks below, this one drops to zero the moment its condition ends: only unbroken
  // trouble adds up.
  w.offRoad = nearRoad ? 0 : w.offRoad + dt;

  // up().y is 1 upright, 0 on the side and -1 on the roof; 0.35 is a tilt of about 70 degrees.
  bool over = car->transform().up().y < upsideDownTilt;
  w.lyingOver = over ? w.lyingOver + dt : 0;

  // The absolute values make a car stuck in reverse count as well.
  bool pushing = im && std::abs(im->vertical) > 0.3f;
  bool slow = c && std::abs(c->KPH) < stuckSpeed;
  w.stuck = pushing && slow ? w.stuck + dt : 0;

  if (w.lyingOver >= upsideDownSeconds) return Trouble::LyingOver;
  if (w.offRoad >= offRoadSeconds) return Trouble::OffRoad;
  if (w.stuck >= stuckSeconds) return Trouble::Stuck;
  return Trouble::None;
}

void trackRecovery::onFixedUpdate() {
  watchCars();
  GameManager* m = manager_.get();
  if (m && m->carsFrozen()) return;  // the countdown holds every car on the grid
  const float dt = engine().time().deltaTime;
  sk::GameObject* player = m && m->RR ? &m->RR->gameObject() : nullptr;
  for (Watch& w : watches_) {
    if (check(w, dt) == Trouble::None) continue;
    // The player's car is moved later, at full black, so its clocks restart here; recover clears
    // those of the others.
    if (w.car.get() == player) {
      beginPlayerFade();
      w.offRoad = w.lyingOver = w.stuck = 0;
    } else {
      recover(*w.car);
    }
  }
  const Watch* pw = player ? watchOf(*player) : nullptr;
  // Two metres past the kerbs, nearer than the default offRoadMargin of 6, so the way back is
  // shown before the off-road clock starts.
  if (pw && road_) playerLost_ = pw->roadDistance > road_->width * 0.5f + road_->kerbWidth + 2.0f;
}

void trackRecovery::recover(sk::GameObject& car) {
  trackWaypoints* track = track_.get();
  if (!track) return;
  const std::vector<sk::Vec3>& nodes = track->nodePositions();
  if (nodes.size() < 2) return;
  Watch* w = watchOf(car);
  int n = static_cast<int>(nodes.size());
  int node = freeNode(car, std::clamp(w ? w->lastRoadNode : 0, 0, n - 1), nodes);
  sk::Vec3 at = nodes[node], ahead = nodes[(node + 1) % n];
  sk::Vec3 dir = ahead - at;
  dir.y = 0;
  // Yaw runs from +z towards +x: a next node straight along +x gives 90 degrees. Two nodes at the
  // same spot on the ground give no heading, so 0 stands in.
  float yaw = glm::length(dir) > 1e-3f ? glm::degrees(std::atan2(dir.x, dir.z)) : 0.0f;
  car.transform().setPositionAndRotation(at + sk::Vec3(0, lift, 0),
                                         sk::fromEuler(sk::Vec3(0, yaw, 0)));
  if (sk::Rigidbody* body = car.getComponent<sk::Rigidbody>()) {
    body->setVelocity(sk::Vec3(0));
    body->setAngularVelocity(sk::Vec3(0));
  }
  if (w) w->offRoad = w->lyingOver = w->stuck = 0;
  ++recoveries_;
  GameManager* m = manager_.get();
  if (m && m->RR && &m->RR->gameObject() == &car) {
    ++playerRecoveries_;
    // Behind the car at once, under the fade: a standing car would not draw the camera round.
    if (auto* cam = scene().findObjectOfType<cameraController>()) cam->snapBehind();
  }
  sk::logInfo("trackRecovery: '", car.name, "' put back at node ", node);
}

// The node itself unless another car stands on it: then the nearest free one behind it, so
// that a car is never dropped onto another.
int trackRecovery::freeNode(const sk::GameObject& car, int node,
                            const std::vector<sk::Vec3>& nodes) const {
  const int n = static_cast<int>(nodes.size());
  for (int back = 0; back < std::min(n, 8); ++back) {
    // C++ keeps the sign in %, hence the added n: three back from node 1 of 20 gives -2, then 18.
    int i = ((node - back) % n + n) % n;
    bool taken = false;
    for (const Watch& w : watches_) {
      const sk::GameObject* other = w.car.get();
      if (other && other != &car &&
          glm::length(other->transform().position() - nodes[i]) < clearance)
        taken = true;
    }
    if (!taken) return i;
  }
  // All the nodes tried, at most eight, are taken: the one asked for is used after all.
  return node;
}

void trackRecovery::resetPlayer() {
  GameManager* m = manager_.get();
  if (m && m->carsFrozen()) return;
  beginPlayerFade();
}

void trackRecovery::beginPlayerFade() {
  if (fadeDir_ != 0) return;  // already on its way back
  fadeDir_ = 1;
}

void trackRecovery::onUpdate() {
  sk::Input* in = engine().service<sk::Input>();
  bool padReset = false;
  for (int pad = 0; in && pad < sk::Input::kMaxPads; ++pad)
    padReset |= in->gamepadButton(pad, sk::GamepadButton::North);
  const bool running = engine().time().timeScale != 0;  // the pause menu has the keys
  if (running && in && (in->getKeyDown(resetKey) || (padReset && !padResetHeld_))) resetPlayer();
  // Remembered even while paused, and before the early return, so a button held through the pause
  // menu is no new press on resuming.
  padResetHeld_ = padReset;
  if (fadeDir_ == 0) return;
  // Real time, so the fade goes on at any time scale; 0.3 s at 60 frames a second takes about 18
  // frames each way. A fadeSeconds of zero jumps in one step.
  const float step = fadeSeconds > 0 ? engine().time().unscaledDeltaTime / fadeSeconds : 1.0f;
  fade_ = std::clamp(fade_ + step * static_cast<float>(fadeDir_), 0.0f, 1.0f);
  if (fadeDir_ > 0 && fade_ >= 1) {
    GameManager* m = manager_.get();
    if (m && m->RR) recover(m->RR->gameObject());
    fadeDir_ = -1;
  } else if (fadeDir_ < 0 && fade_ <= 0) {
    fadeDir_ = 0;
  }
}

void trackRecovery::onGui() {
  const float w = static_cast<float>(sk::gui::screenWidth());
  const float h = static_cast<float>(sk::gui::screenHeight());
  if (fade_ > 0) sk::gui::box({0, 0, w, h}, {0, 0, 0, fade_});
  // Paused: the screen is the pause menu's, and the banner would draw over its dimming.
  if (!playerLost_ || fadeDir_ != 0 || engine().time().timeScale == 0) return;
  GameManager* m = manager_.get();
  if (!m || m->resultsShown() || !m->RR || !track_) return;
  // Which way the road is, as seen from the camera: the arrow points along the screen.
  sk::Camera* cam = sk::Camera::main(scene());
  const std::vector<sk::Vec3>& nodes = track_->stepPositions();
  Watch* watch = watchOf(m->RR->gameObject());
  if (!cam || nodes.empty() || !watch) return;
  sk::Vec3 to = nodes[std::clamp(watch->lastRoadNode, 0, static_cast<int>(nodes.size()) - 1)] -
                m->RR->transform().position();
  sk::Vec3 fwd = cam->transform().forward();
  // Heading to the node less the camera's own: a camera along +z and a node along +x give 90
  // degrees, straight ahead gives 0.
  float angle = std::atan2(to.x, to.z) - std::atan2(fwd.x, fwd.z);
  // A dark strip under the top row of panels and over the car: the arrow beside the words. It
  // is a button too, the touch player's way to a reset.
  const float s = std::min(w, h);
  // Sized from the shorter side to fit either orientation: on 1920 by 1080 it is 864 wide and
  // about 119 high, starting at x 528.
  const sk::gui::Rect back{w * 0.5f - s * 0.4f, h * 0.23f, s * 0.8f, s * 0.11f};
  sk::gui::box(back, {0.05f, 0.06f, 0.09f, 0.75f}, s * 0.02f);
  sk::GuiStyle plain;  // the strip is the button's face: no second background
  plain.textColor = {0, 0, 0, 0};
  if (sk::gui::button(back, "", &plain)) resetPlayer();
  sk::gui::arrow({back.x + s * 0.07f, back.y + back.height * 0.5f}, s * 0.04f, glm::degrees(angle),
                 {1, 0.85f, 0.2f, 0.95f});
  sk::GuiStyle style;
  style.fontSize = static_cast<int>(s * 0.035f);
  style.alignment = sk::TextAnchor::MiddleCenter;
  style.fontStyle = sk::FontStyle::Bold;
  sk::gui::label({back.x + s * 0.13f, back.y, back.width - s * 0.15f, back.height},
                 std::string(sk::DeviceWords{"Back to the track  (tap: reset)",
                                             "Back to the track  (R: reset)",
                                             "Back to the track  (pad Y: reset)"}
                                 .pick(sk::handOf(engine()))),
                 &style);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::trackRecovery)
