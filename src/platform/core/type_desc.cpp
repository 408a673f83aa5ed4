/*
 * Finds the object and component references inside any described value, descending through lists
 * and records, and passes each to a callback by reference.
 */
#include "platform/core/type_desc.h"

namespace sk {

void forEachRef(const TypeDesc& type, void* value, const std::function<void(RefBase&)>& fn) {
  switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      // The cast from void* needs RefBase at the field's own address.
      fn(*static_cast<RefBase*>(value));
      break;
    case FieldKind::List: {
      size_t n = type.size(value);
      for (size_t i = 0; i < n; ++i) forEachRef(*type.element, type.at(value, i), fn);
      break;
    }
    case FieldKind::Record:
      for (auto& f : type.fields) forEachRef(*f.type, f.address(value), fn);
      break;
    default:
      break;
  }
}

}  // namespace sk
