/*
 * Carries out calls that are stored as data: a binding finds its receiver, picks a fixed or
 * passed-on argument, checks its kind and invokes the operation by name. The receiver is looked up
 * anew on each call, so a target that has gone since loading is noticed. Failures are logged and
 * returned as false.
 */
#include "platform/io/operation_binding.h"

#include <exception>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace sk {

// A live target wins even if it lacks the operation; only the search through targetObject looks at
// op.
Component* OperationBinding::receiver() const {
  if (Component* c = target.get()) return c;
  GameObject* obj = targetObject.get();
  if (!obj) return nullptr;
  for (auto& c : obj->components()) {
    const ComponentType* t = componentRegistry().typeOf(*c);
    if (t && t->operation(op)) return c.get();
  }
  return nullptr;
}

// The caller's value is used for BindingArg::Value alone and otherwise ignored.
OpArg OperationBinding::argument(const OpArg& value) const {
  switch (arg) {
    case BindingArg::None:
      return {};
    case BindingArg::Int:
      return intArg;
    case BindingArg::Float:
      return floatArg;
    case BindingArg::String:
      return stringArg;
    case BindingArg::Object:
      return objectArg;
    case BindingArg::Value:
      return value;
  }
  return {};
}

bool argumentFits(OpArgKind want, const OpArg& arg) {
  switch (want) {
    // An operation without an argument accepts anything, so a slider passing its value can still
    // trigger it.
    case OpArgKind::None:
      return true;
    case OpArgKind::Int:
    case OpArgKind::Float:
      return std::holds_alternative<int>(arg) || std::holds_alternative<float>(arg);
    case OpArgKind::String:
      return std::holds_alternative<std::string>(arg);
    case OpArgKind::Object:
      return std::holds_alternative<Ref<GameObject>>(arg);
  }
  return false;
}

bool OperationBinding::invoke(const OpArg& value, std::string_view who) const {
  // A binding with no operation is skipped without a log line.
  if (op.empty()) return false;
  Component* c = receiver();
  if (!c) {
    bool assigned = target.assigned() || targetObject.assigned();
    logWarning(who, ": '", op, "' has ",
               assigned ? "a missing target or no component offering it" : "no target");
    return false;
  }
  const ComponentType* t = componentRegistry().typeOf(*c);
  const Operation* o = t ? t->operation(op) : nullptr;
  OpArg a = argument(value);
  // The loader checked fixed arguments; a passed-on value is only known here.
  if (o && !argumentFits(o->arg, a)) {
    logWarning(who, ": '", op, "' on ", t->name, " of '", c->gameObject().name,
               "' gets an argument of the wrong kind; skipped");
    return false;
  }
  try {
    // An operation not found above also gets here, with its argument unchecked. Exceptions stop at
    // this call, which lets invokeAll go on to the next binding.
    return invokeOperation(*c, op, a);
  } catch (const std::exception& e) {
    logError(who, ": '", op, "' failed: ", e.what());
    return false;
  }
}

void invokeAll(const std::vector<OperationBinding>& bindings, const OpArg& value,
               std::string_view who) {
  for (const OperationBinding& b : bindings) b.invoke(value, who);
}

}  // namespace sk
