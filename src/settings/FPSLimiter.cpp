/*
 * Reads the display's refresh rate once at start and makes it the target frame rate.
 */
#include "settings/FPSLimiter.h"

#include "platform/render/quality.h"
#include "platform/render/screen.h"

namespace game {

void FPSLimiter::onStart() {
  sk::quality(engine()).setTargetFrameRate(sk::screen::refreshRate());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::FPSLimiter)
