// Marks a scene object as traffic (the vehicles of a road beside a track); it has no fields and
// does nothing itself, so scene tools and other components can find the traffic by type.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class TrafficData : public sk::Component {};

}  // namespace game
