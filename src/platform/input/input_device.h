// Platform-internal: the input device that feeds Input from SDL events (registered as the
// "input" device; tests make one directly).
#pragma once

#include <memory>

#include "platform/core/engine.h"
#include "platform/host/app_config.h"

namespace sk {

// Sets the engine's Input service (bindings from the data folder's bindings.json) and listens
// to the window device's events until shut down.
std::unique_ptr<EngineModule> makeInputDevice(const AppConfig& cfg, Engine& engine);

}  // namespace sk
