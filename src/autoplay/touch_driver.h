// --autoplay --touch: the autopilot's commands carried out by fingers on the on-screen driving
// controls, through the input layer's touch events as the window library delivers them, so
// that an unattended race exercises the controls a phone player uses. The presses are counted
// for the run report's "touch" section.
#pragma once

#include <functional>

#include "autoplay/autopilot.h"
#include "platform/core/engine.h"

namespace sk {
class Input;
}

namespace game {

std::function<void(sk::Engine&, const AutopilotCommand&)> touchDriver(sk::Input& input);

}  // namespace game
