/*
 * Finds component types by name or C++ type, and uses their descriptions to copy fields and call
 * operations on components known only by their base class. The name map owns the descriptions and
 * the type map points into it, so insert fills both together.
 */
#include "platform/core/registry.h"

#include "platform/core/log.h"

namespace sk {

const FieldDesc* ComponentType::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const Operation* ComponentType::operation(std::string_view n) const {
  auto it = operations.find(n);
  return it == operations.end() ? nullptr : &it->second;
}

bool ComponentRegistry::insert(std::unique_ptr<ComponentType> t) {
  // The first registration of a name wins; the rejected description is destroyed on return.
  if (byName_.count(t->name)) {
    logError("component type '", t->name, "' registered twice");
    return false;
  }
  // Must come before the move below, which empties t; the description itself keeps its address.
  byType_[t->type] = t.get();
  byName_[t->name] = std::move(t);
  return true;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(const std::type_info& t) const {
  auto it = byType_.find(std::type_index(t));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
  std::vector<const ComponentType*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

ComponentRegistry& componentRegistry() {
  static ComponentRegistry r;
  return r;
}

// Both components must be of the given type, because the same field descriptions locate the data
// in each.
void copyComponentFields(const ComponentType& type, Component& dst, const Component& src) {
  void* d = type.cast(&dst);
  // The cast takes a non-const pointer; src serves only as the source of the copies.
  void* s = type.cast(const_cast<Component*>(&src));
  for (auto& f : type.fields) f.type->copy(f.address(d), f.address(s));
  // Comes last, so anything the setter triggers sees the copied fields.
  dst.setEnabled(src.enabled());
}

// An unregistered component and an unknown operation end alike, with an error logged and false.
// True means only that the operation was called.
bool invokeOperation(Component& c, std::string_view op, const OpArg& arg) {
  const ComponentType* t = componentRegistry().typeOf(c);
  const Operation* o = t ? t->operation(op) : nullptr;
  if (!o) {
    logError("no operation '", op, "' on component ", t ? t->name : std::string("(unregistered)"),
             " of '", c.gameObject().name, "'");
    return false;
  }
  o->call(c, arg);
  return true;
}

}  // namespace sk
