// An operation of a component called by name with its argument: what a button, a slider, a
// toggle, a drop-down or an event trigger does. In a file (assets/README.md):
//   {"target": COMPONENT, "op": "loadScene", "arg": "string", "stringArg": "awakeScene"}
// or "targetObject": OBJECT in place of "target" (the object's first component offering the
// operation). The loader checks each binding once: a target, an operation it offers, an
// argument of the kind the operation takes, with the file's place in the error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/type_desc.h"

namespace sk {

// "value" passes what the caller gives: a slider's float, a toggle's 0/1, a drop-down's index.
enum class BindingArg { None, Int, Float, String, Object, Value };
SK_ENUM_NAMES(BindingArg, "none", "int", "float", "string", "object", "value")

struct OperationBinding {
  static constexpr const char* kTypeName = "OperationBinding";

  Ref<Component> target;
  Ref<GameObject> targetObject;  // used when target is not set
  std::string op;
  BindingArg arg = BindingArg::None;
  // The fixed argument, in the member of its kind.
  int intArg = 0;
  float floatArg = 0;
  std::string stringArg;
  Ref<GameObject> objectArg;

  // target, else targetObject's first component offering op; nullptr if neither is there.
  Component* receiver() const;
  OpArg argument(const OpArg& value = {}) const;
  // False with a log line naming who (the widget) when the target is gone, the operation is
  // not there, the value does not fit it or the operation throws.
  bool invoke(const OpArg& value = {}, std::string_view who = "binding") const;

  static void describe(RecordBuilder<OperationBinding>& b) {
    b.field("target", &OperationBinding::target)
        .field("targetObject", &OperationBinding::targetObject)
        .field("op", &OperationBinding::op)
        .field("arg", &OperationBinding::arg)
        .field("intArg", &OperationBinding::intArg)
        .field("floatArg", &OperationBinding::floatArg)
        .field("stringArg", &OperationBinding::stringArg)
        .field("objectArg", &OperationBinding::objectArg);
  }
};

// The argument kinds agree: an int where a float is wanted (or the reverse) converts.
bool argumentFits(OpArgKind want, const OpArg& arg);

// Invokes every binding in order; one that fails is logged and the rest still run.
void invokeAll(const std::vector<OperationBinding>& bindings, const OpArg& value,
               std::string_view who);

}  // namespace sk
