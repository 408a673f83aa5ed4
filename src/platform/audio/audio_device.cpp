// The audio device of the game: speakers in a window, the loopback mixer when headless.
#include <memory>

#include "platform/audio/audio_engine.h"
#include "platform/host/app_config.h"

namespace sk {
namespace {

[[maybe_unused]] const bool kRegistered = [] {
  registerOption({"--no-sound", "", "run without any audio device (sound sources play silently)"});
  registerOption({"--audio-out", "FILE",
                  "headless: write the mixed sound to FILE (WAV, 32-bit float stereo)"});
  registerDevice("audio", 30, [](const AppConfig& cfg, Engine& engine) {
    AudioOutput out = cfg.has("--no-sound") ? AudioOutput::None
                      : cfg.headless        ? AudioOutput::Loopback
                                            : AudioOutput::Speakers;
    auto audio = std::make_unique<AudioEngine>(engine, out);
    if (cfg.has("--audio-out") && !audio->recordTo(cfg.option("--audio-out")))
      engine.quit(2);  // asked for a recording that cannot be made: say so by the exit code
    return std::unique_ptr<EngineModule>(std::move(audio));
  });
  return true;
}();

}  // namespace
}  // namespace sk
