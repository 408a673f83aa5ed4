/*
 * Runs the actions stored on a widget: for each one it finds the target component, picks the
 * argument, checks its kind and invokes the operation by name. A failure is logged and ends that
 * action only, so the later ones still run.
 */
#include "platform/ui/ui_action.h"

#include <exception>

#include "platform/core/log.h"

namespace sk {
namespace {

OpArg argumentOf(const UiAction& a, const OpArg& value) {
  switch (a.arg) {
    case ActionArg::None:
      return {};
    case ActionArg::Int:
      return a.intArg;
    case ActionArg::Float:
      return a.floatArg;
    case ActionArg::String:
      return a.stringArg;
    case ActionArg::Object:
      return a.objectArg;
    case ActionArg::Value:
      return value;
  }
  return {};
}

Component* targetOf(const UiAction& a) {
  // A live component target wins without a check that it offers the operation; only the search
  // through an object's components makes that check.
  if (Component* c = a.target.get()) return c;
  GameObject* obj = a.targetObject.get();
  if (!obj) return nullptr;
  for (auto& c : obj->components()) {
    const ComponentType* t = componentRegistry().typeOf(*c);
    if (t && t->operation(a.op)) return c.get();
  }
  return nullptr;
}

// An int where a float is wanted (or the reverse) converts; anything else is a binding fault.
bool fits(OpArgKind want, const OpArg& arg) {
  switch (want) {
    case OpArgKind::None:
      return true;
    case OpArgKind::Int:
    case OpArgKind::Float:
      // Both number kinds pass, so a slider's float can drive an operation that takes an int.
      return std::holds_alternative<int>(arg) || std::holds_alternative<float>(arg);
    case OpArgKind::String:
      return std::holds_alternative<std::string>(arg);
    case OpArgKind::Object:
      return std::holds_alternative<Ref<GameObject>>(arg);
  }
  return false;
}

}  // namespace

void runActions(const std::vector<UiAction>& actions, const OpArg& value, std::string_view who) {
  for (const UiAction& a : actions) {
    if (a.op.empty()) continue;
    Component* c = targetOf(a);
    if (!c) {
      // Tells a reference that was set but no longer resolves from one that was never set, for the
      // log text.
      bool assigned = a.target.assigned() || a.targetObject.assigned();
      logWarning(who, ": action '", a.op, "' has ",
                 assigned ? "a missing target or no component offering it" : "no target");
      continue;
    }
    const ComponentType* t = componentRegistry().typeOf(*c);
    const Operation* o = t ? t->operation(a.op) : nullptr;
    OpArg arg = argumentOf(a, value);
    // With an unknown operation o is null, so the kind check is skipped and invokeOperation still
    // gets the name. A non-null o also means t is non-null, which the message relies on.
    if (o && !fits(o->arg, arg)) {
      logWarning(who, ": action '", a.op, "' on ", t->name, " of '", c->gameObject().name,
                 "' gets an argument of the wrong kind; skipped");
      continue;
    }
    // Caught inside the loop so that one throwing operation does not stop the rest.
    try {
      invokeOperation(*c, a.op, arg);
    } catch (const std::exception& e) {
      logError(who, ": action '", a.op, "' failed: ", e.what());
    }
  }
}

}  // namespace sk
