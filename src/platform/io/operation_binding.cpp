#include "platform/io/operation_binding.h"

#include "platform/core/log.h"

namespace sk {

OpArg OperationBinding::argument() const {
  switch (argKind) {
    case OpArgKind::Int:
      return intArg;
    case OpArgKind::Float:
      return floatArg;
    case OpArgKind::String:
      return stringArg;
    case OpArgKind::Object:
      return objectArg;
    case OpArgKind::None:
      break;
  }
  return {};
}

void OperationBinding::setArgument(const OpArg& a) {
  intArg = 0, floatArg = 0, stringArg.clear(), objectArg.reset();
  argKind = static_cast<OpArgKind>(a.index());
  if (auto* i = std::get_if<int>(&a)) intArg = *i;
  if (auto* f = std::get_if<float>(&a)) floatArg = *f;
  if (auto* s = std::get_if<std::string>(&a)) stringArg = *s;
  if (auto* o = std::get_if<Ref<GameObject>>(&a)) objectArg = *o;
}

bool OperationBinding::invoke() const {
  Component* c = target.get();
  if (!c) {
    logError("cannot call '", operation, "': its target component is gone");
    return false;
  }
  return invokeOperation(*c, operation, argument());
}

}  // namespace sk
