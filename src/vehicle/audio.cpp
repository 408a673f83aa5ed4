/*
 * Gives a car its engine sound while the main camera is near enough. Each physics step compares
 * the distance, creates or destroys the audio sources, then derives pitch from engine speed and
 * volumes from throttle and engine speed. StartSound must have run before the source pointers are
 * used, and the order inside the step ensures it.
 */
#include "vehicle/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"

namespace game {

void audio::describe(sk::ComponentBuilder<audio>& b) {
  b.field("engineSoundStyle", &audio::engineSoundStyle)
      .field("lowAccelClip", &audio::lowAccelClip)
      .field("lowDecelClip", &audio::lowDecelClip)
      .field("highAccelClip", &audio::highAccelClip)
      .field("highDecelClip", &audio::highDecelClip)
      .field("pitchMultiplier", &audio::pitchMultiplier)
      .field("lowPitchMin", &audio::lowPitchMin)
      .field("lowPitchMax", &audio::lowPitchMax)
      .field("highPitchMultiplier", &audio::highPitchMultiplier)
      .field("maxRolloffDistance", &audio::maxRolloffDistance)
      .field("dopplerLevel", &audio::dopplerLevel)
      .field("useDoppler", &audio::useDoppler)
      .field("m_CarController", &audio::m_CarController)
      .field("InputManager", &audio::InputManager);
}

void audio::onFixedUpdate() {
  sk::Camera* cam = sk::Camera::main(scene());
  if (!cam) throw sk::MissingReference("the scene has no main camera");
  sk::Vec3 d = cam->transform().position() - transform().position();
  // Squared distances are compared, which saves a square root. At exactly the limit nothing
  // changes: a running sound goes on and a stopped one stays stopped.
  float s2 = glm::dot(d, d);
  float r2 = maxRolloffDistance * maxRolloffDistance;
  if (m_StartedSound && s2 > r2) {
    StopSound();
    return;
  }
  if (!m_StartedSound) {
    if (s2 < r2)
      StartSound();
    else
      return;
  }

  const controller& car = *m_CarController;
  float r = car.engineRPM / car.maxRPM;
  // Engine speed can exceed maxRPM, so the result is capped at lowPitchMax.
  float p = std::min(ULerp(lowPitchMin, lowPitchMax, r), lowPitchMax);
  float D = useDoppler ? dopplerLevel : 0.0f;

  if (engineSoundStyle == EngineAudioOptions::Simple) {
    m_HighAccel->pitch = p * pitchMultiplier * highPitchMultiplier;
    m_HighAccel->dopplerLevel = D;
    m_HighAccel->volume = 1;
    // Simple style creates only the high acceleration source, so the four-channel code below must
    // not run.
    return;
  }

  m_LowAccel->pitch = p * pitchMultiplier;
  m_LowDecel->pitch = p * pitchMultiplier;
  m_HighAccel->pitch = p * highPitchMultiplier * pitchMultiplier;
  m_HighDecel->pitch = p * highPitchMultiplier * pitchMultiplier;

  float v = InputManager->vertical;
  float a = 1;
  // Full throttle gives a = 0 and leaves only the acceleration clips; no throttle, reverse or a
  // set test flag gives a = 1 and only the deceleration clips.
  if (v > 0) a = 1 - std::abs(car.test ? 0.0f : v);
  // The low clips play alone up to 2000 rpm and the high ones from 8000. At 5000, h is 0.5 and the
  // curves below give both 0.75, so the middle of the blend does not dip as a linear one would.
  float h = 1 - std::clamp((car.engineRPM / 10000 - 0.2f) / 0.6f, 0.0f, 1.0f);
  float A = 1 - a * a;
  float B = 1 - (1 - a) * (1 - a);
  float L = 1 - (1 - h) * (1 - h);
  float H = 1 - h * h;
  m_LowAccel->volume = A * L;
  m_LowDecel->volume = B * L;
  m_HighAccel->volume = A * H;
  m_HighDecel->volume = B * H;
  for (auto* s : {m_HighAccel.get(), m_LowAccel.get(), m_HighDecel.get(), m_LowDecel.get()})
    if (s) s->dopplerLevel = D;
}

void audio::StartSound() {
  m_HighAccel = SetUpEngineAudioSource(highAccelClip);
  if (engineSoundStyle == EngineAudioOptions::FourChannel) {
    m_LowAccel = SetUpEngineAudioSource(lowAccelClip);
    m_LowDecel = SetUpEngineAudioSource(lowDecelClip);
    m_HighDecel = SetUpEngineAudioSource(highDecelClip);
  }
  m_StartedSound = true;
}

// All AudioSources on this object are destroyed, not just those held here, so an unrelated sound
// belongs on another object.
void audio::StopSound() {
  for (sk::AudioSource* s : gameObject().getComponents<sk::AudioSource>()) scene().destroy(*s);
  m_StartedSound = false;
}

sk::AudioSource* audio::SetUpEngineAudioSource(const sk::AssetRef<sk::AudioClip>& clip) {
  auto& s = gameObject().addComponent<sk::AudioSource>();
  s.playOnAwake = false;
  s.setClip(clip);
  // Silent until onFixedUpdate sets the real volume, later in the same step.
  s.volume = 0;
  s.spatialBlend = 1;
  s.loop = true;
  float length = clip ? clip->length() : 0.0f;
  // A random starting point keeps cars that share a clip from sounding in unison; without a clip
  // the range is just 0.
  s.setTime(engine().random().range(0.0f, length));
  s.play();
  s.minDistance = 5;
  s.maxDistance = maxRolloffDistance;
  s.dopplerLevel = 0;
  s.group = sk::AudioGroup::Engines;
  return &s;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::audio)
