#include "vehicle/carSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "vehicle/controller.h"

namespace game {
namespace {

constexpr float kSilent = 0.002f;
constexpr float kSquealAttack = 12;    // 1/s: how fast the squeal swells as a slide starts
constexpr float kSquealRelease = 6;    // 1/s: and dies away
constexpr float kNitrousFade = 0.12f;  // s to full and back: no click at the switch
constexpr float kShiftVolume = 0.8f;
constexpr float kLoopLinger = 0.5f;  // s of silence before a loop stops

float clamp01(float v) {
  return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}

float approach(float v, float target, float rate, float dt) {
  float step = rate * dt;
  return target > v ? std::min(target, v + step) : std::max(target, v - step);
}

}  // namespace

void carSounds::describe(sk::ComponentBuilder<carSounds>& b) {
  b.field("squealClip", &carSounds::squealClip)
      .field("nitrousClip", &carSounds::nitrousClip)
      .field("shiftClip", &carSounds::shiftClip)
      .field("wallClip", &carSounds::wallClip)
      .field("carClip", &carSounds::carClip)
      .field("squealFromSlip", &carSounds::squealFromSlip)
      .field("squealFullSlip", &carSounds::squealFullSlip)
      .field("squealMinSpeed", &carSounds::squealMinSpeed)
      .field("impactMinSpeed", &carSounds::impactMinSpeed)
      .field("impactFullSpeed", &carSounds::impactFullSpeed)
      .field("impactGapSeconds", &carSounds::impactGapSeconds)
      .field("maxDistance", &carSounds::maxDistance)
      .field("volume", &carSounds::volume)
      .field("driverSounds", &carSounds::driverSounds);
}

// Clips not set in the file are the game's own; a missing file leaves that sound silent (the
// loader says so once).
void carSounds::loadDefaults() {
  auto fill = [](sk::AssetRef<sk::AudioClip>& ref, const char* name) {
    if (!ref) ref = sk::loadClip(name);
  };
  fill(squealClip, "tyre_squeal");
  fill(nitrousClip, "nitrous");
  fill(shiftClip, "gear_shift");
  fill(wallClip, "impact_wall");
  fill(carClip, "impact_car");
}

sk::AudioSource* carSounds::makeSource(const sk::AssetRef<sk::AudioClip>& clip, bool loop) {
  auto& s = holder_->addComponent<sk::AudioSource>();
  s.playOnAwake = false;
  s.setClip(clip);
  s.loop = loop;
  s.volume = 0;
  s.spatialBlend = 1;
  s.minDistance = 5;
  s.maxDistance = maxDistance;
  s.dopplerLevel = loop ? 1.0f : 0.0f;
  return &s;
}

void carSounds::onStart() {
  car_ = gameObject().getComponent<controller>();
  body_ = gameObject().getComponent<sk::Rigidbody>();
  if (!car_ || !body_) {
    sk::logWarning("carSounds on '", gameObject().name,
                   "': no controller or rigid body on the car; it stays silent");
    setEnabled(false);
    return;
  }
  loadDefaults();
  sk::GameObject& h = scene().createObject("sounds");
  h.transform().setParent(&transform(), false);
  holder_ = &h;
  squeal_ = makeSource(squealClip, true);
  if (driverSounds) {
    nitrous_ = makeSource(nitrousClip, true);
    shift_ = makeSource(shiftClip, false);
  }
  for (auto& b : blow_) b = makeSource(wallClip, false);
}

void carSounds::onDestroy() {
  if (sk::GameObject* h = holder_.get()) scene().destroy(*h);
}

// A looping source plays only while it is heard: one silent for a while gives its voice back.
// It goes on silently through short gaps (a nitrous reserve that sputters on and off), so that
// it does not start again from another place each time.
void carSounds::keepLoop(sk::AudioSource& s, float level, float& silentFor, float dt) {
  s.volume = level * clamp01(volume);
  silentFor = level > kSilent ? 0 : silentFor + dt;
  if (level > kSilent && !s.isPlaying() && s.clip) {
    s.setTime(random_.range(0.0f, s.clip->length()));
    s.play();
  } else if (silentFor > kLoopLinger && s.isPlaying()) {
    s.stop();
  }
}

void carSounds::onUpdate() {
  const controller& c = *car_;
  // The first frame only notes the gear the drivetrain starts in; on the grid (a frozen car)
  // the drivetrain settles its gear without a shift being heard.
  const bool changed = c.gearNum != lastGear_ || c.reverse != lastReverse_;
  if (shift_ && changed && lastGear_ >= 0 && !body_->isKinematic) {
    shift_->volume = kShiftVolume * clamp01(volume);
    shift_->pitch = random_.range(0.94f, 1.06f);
    shift_->play();
    ++shifts_;
  }
  lastGear_ = c.gearNum;
  lastReverse_ = c.reverse;
}

void carSounds::onFixedUpdate() {
  const float dt = time().deltaTime;
  tyres();
  if (nitrous_) nitrousRush(dt);
  sinceBlow_ += dt;
  blows();
}

void carSounds::tyres() {
  float slip = 0;
  for (int i = 0; i < 4; ++i) {
    sk::WheelHit hit;
    sk::WheelCollider* w = car_->wheel(i);
    if (w && w->getGroundHit(hit))
      slip = std::max({slip, std::abs(hit.sidewaysSlip), std::abs(hit.forwardSlip)});
  }
  const float speed = glm::length(body_->velocity());
  float target =
      clamp01((slip - squealFromSlip) / std::max(0.01f, squealFullSlip - squealFromSlip));
  if (!(speed >= squealMinSpeed)) target = 0;
  sk::AudioSource& s = *squeal_;
  const float dt = time().deltaTime;
  float& v = squealLevel_;
  v = approach(v, target, target > v ? kSquealAttack : kSquealRelease, dt);
  // A harder slide sings a little higher.
  s.pitch = 0.92f + 0.16f * target;
  keepLoop(s, v, squealSilent_, dt);
}

void carSounds::nitrousRush(float dt) {
  float target = car_->nitrusFlag ? 0.9f : 0.0f;
  nitrousLevel_ = approach(nitrousLevel_, target, 0.9f / kNitrousFade, dt);
  keepLoop(*nitrous_, nitrousLevel_, nitrousSilent_, dt);
}

// A blow is a touch with a sudden change of speed: a new touch, or a much harder push on one
// that goes on (a car scraping along a wall knocks again when it is thrown against it).
void carSounds::blows() {
  sk::PhysicsWorld* world = scene().findSystem<sk::PhysicsWorld>();
  if (!world) return;
  world->contacts(*body_, contacts_);
  const float mass = std::max(1.0f, body_->mass);
  std::vector<sk::Rigidbody*> now;
  float hardest = 0;
  bool hardestIsCar = false, hardestIsNew = false;
  for (const sk::BodyContact& c : contacts_) {
    now.push_back(c.rigidbody);
    float change = c.impulse / mass;
    if (change <= hardest) continue;
    hardest = change;
    hardestIsCar = c.rigidbody && c.rigidbody->gameObject().getComponent<controller>();
    hardestIsNew = std::find(touching_.begin(), touching_.end(), c.rigidbody) == touching_.end();
    // Two cars feel the same blow: the one made first plays it.
    if (hardestIsCar) {
      auto* other = c.rigidbody->gameObject().getComponent<carSounds>();
      if (other && other->isActiveAndEnabled() &&
          other->gameObject().handle().index < gameObject().handle().index)
        hardest = 0;
    }
  }
  touching_ = std::move(now);
  if (hardest < impactMinSpeed || sinceBlow_ < impactGapSeconds) return;
  if (!hardestIsNew && hardest < 2 * impactMinSpeed) return;
  playBlow(hardest, hardestIsCar);
}

void carSounds::playBlow(float speedChange, bool againstCar) {
  const float strength =
      clamp01((speedChange - impactMinSpeed) / std::max(0.01f, impactFullSpeed - impactMinSpeed));
  sk::AudioSource& s = *blow_[nextBlow_];
  nextBlow_ = (nextBlow_ + 1) % 2;
  s.setClip(againstCar ? carClip : wallClip);
  // Soft knocks are quieter and a little higher: a light panel, not the whole car.
  s.volume = (0.3f + 0.7f * std::sqrt(strength)) * clamp01(volume);
  s.pitch = (1.15f - 0.2f * strength) * random_.range(0.95f, 1.05f);
  s.play();
  sinceBlow_ = 0;
  ++impacts_;
  lastStrength_ = strength;
  lastWasCar_ = againstCar;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::carSounds)
