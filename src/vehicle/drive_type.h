/*
 * Which wheels take the engine's torque, with value names in enumerator order.
 */
#pragma once

#include "platform/core/type_desc.h"

namespace game {

enum class driveType { frontWheelDrive = 0, rearWheelDrive = 1, allWheelDrive = 2 };
SK_ENUM_NAMES(driveType, "frontWheelDrive", "rearWheelDrive", "allWheelDrive")

}  // namespace game
