// An operation of a component bound by name with its argument: what a button calls when it is
// pressed. In a file: {"target": <component ref>, "operation": "name", "argument": value}; the
// loader checks that the target's type has the operation and that the argument fits it.
#pragma once

#include <string>

#include "platform/core/registry.h"
#include "platform/core/type_desc.h"

namespace sk {

SK_ENUM_NAMES(OpArgKind, "None", "Int", "Float", "String", "Object")

struct OperationBinding {
  static constexpr const char* kTypeName = "OperationBinding";

  Ref<Component> target;
  std::string operation;
  // The argument, in the member of its kind (the others stay at their defaults).
  OpArgKind argKind = OpArgKind::None;
  int intArg = 0;
  float floatArg = 0;
  std::string stringArg;
  Ref<GameObject> objectArg;

  OpArg argument() const;
  void setArgument(const OpArg& a);
  // False with a log line if the target is gone or has no such operation.
  bool invoke() const;

  static void describe(RecordBuilder<OperationBinding>& b) {
    b.field("target", &OperationBinding::target)
        .field("operation", &OperationBinding::operation)
        .field("argKind", &OperationBinding::argKind)
        .field("intArg", &OperationBinding::intArg)
        .field("floatArg", &OperationBinding::floatArg)
        .field("stringArg", &OperationBinding::stringArg)
        .field("objectArg", &OperationBinding::objectArg);
  }
};

}  // namespace sk
