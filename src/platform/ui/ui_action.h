// A widget's action stored in a scene file: call a component operation by name with a fixed
// argument, or with the widget's new value (a slider's float, a toggle's 0/1, a drop-down's
// index). The target is a component, or an object whose first component offering the
// operation is taken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"

namespace sk {

enum class ActionArg { None, Int, Float, String, Object, Value };
SK_ENUM_NAMES(ActionArg, "none", "int", "float", "string", "object", "value")

struct UiAction {
  static constexpr const char* kTypeName = "UiAction";

  Ref<Component> target;
  Ref<GameObject> targetObject;  // used when target is not set
  std::string op;
  ActionArg arg = ActionArg::None;
  int intArg = 0;
  float floatArg = 0;
  std::string stringArg;
  Ref<GameObject> objectArg;

  static void describe(RecordBuilder<UiAction>& b) {
    b.field("target", &UiAction::target)
        .field("targetObject", &UiAction::targetObject)
        .field("op", &UiAction::op)
        .field("arg", &UiAction::arg)
        .field("intArg", &UiAction::intArg)
        .field("floatArg", &UiAction::floatArg)
        .field("stringArg", &UiAction::stringArg)
        .field("objectArg", &UiAction::objectArg);
  }
};

// Runs every action in order; value is what ActionArg::Value passes. A missing target, an
// unknown operation or a fault inside one is logged (with who, the widget) and the rest still run.
void runActions(const std::vector<UiAction>& actions, const OpArg& value, std::string_view who);

}  // namespace sk
