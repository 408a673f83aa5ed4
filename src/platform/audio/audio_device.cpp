// The audio device of the game: speakers in a window, the loopback mixer when headless.
#include <memory>

#include "platform/audio/audio_engine.h"
#include "platform/host/app_config.h"

namespace sk {
namespace {

[[maybe_unused]] const bool kRegistered = [] {
  registerOption({"--no-sound", "", "run without any audio device (sound sources play silently)"});
  registerDevice("audio", 30, [](const AppConfig& cfg, Engine& engine) {
    AudioOutput out = cfg.has("--no-sound") ? AudioOutput::None
                      : cfg.headless        ? AudioOutput::Loopback
                                            : AudioOutput::Speakers;
    return std::unique_ptr<EngineModule>(std::make_unique<AudioEngine>(engine, out));
  });
  return true;
}();

}  // namespace
}  // namespace sk
