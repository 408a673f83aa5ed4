// The listener: the ears of the scene, on the main camera. Its volume and pause are global and
// act on every source; the audio clock is read here too.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace sk {

class AudioListener : public Component {
 public:
  static constexpr const char* kTypeName = "AudioListener";

  void onEnable() override;
  void onDisable() override;

  // Without an audio engine these do nothing and read 1, false and 0.
  static void setVolume(Engine& e, float volume);  // 0..1
  static float volume(const Engine& e);
  // Pausing holds every source where it is; new plays wait until the pause ends.
  static void setPause(Engine& e, bool paused);
  static bool pause(const Engine& e);
  // The audio clock in seconds: mixed samples in headless runs, the device's clock otherwise.
  static double dspTime(const Engine& e);
};

}  // namespace sk
