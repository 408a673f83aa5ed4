/*
 * Enters enabled listeners in the AudioEngine's list, where the first active one serves as the
 * ears, and passes the global volume, pause and clock through to the engine. The service is looked
 * up on each call, so no engine pointer is kept that could outlive it.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"

namespace sk {

void AudioListener::onEnable() {
  if (auto* a = engine().service<AudioEngine>()) a->addListener(this);
}

void AudioListener::onDisable() {
  if (auto* a = engine().service<AudioEngine>()) a->removeListener(this);
}

void AudioListener::setVolume(Engine& e, float volume) {
  if (auto* a = e.service<AudioEngine>()) a->setListenerVolume(volume);
}

float AudioListener::volume(const Engine& e) {
  auto* a = e.service<AudioEngine>();
  return a ? a->listenerVolume() : 1.0f;
}

void AudioListener::setPause(Engine& e, bool paused) {
  if (auto* a = e.service<AudioEngine>()) a->setListenerPaused(paused);
}

bool AudioListener::pause(const Engine& e) {
  auto* a = e.service<AudioEngine>();
  return a && a->listenerPaused();
}

double AudioListener::dspTime(const Engine& e) {
  auto* a = e.service<AudioEngine>();
  return a ? a->dspTime() : 0.0;
}

SK_REGISTER_COMPONENT(AudioListener)

}  // namespace sk
