#include "platform/core/object.h"

#include <cassert>
#include <vector>

namespace sk {
namespace {

struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 1;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays null
  std::vector<uint32_t> freeSlots;
  size_t live = 0;
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

}  // namespace

Object::Object() {
  auto& t = table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].ptr = this;
  handle_ = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  auto& t = table();
  Slot& s = t.slots[handle_.index];
  assert(s.ptr == this);
  s.ptr = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  t.freeSlots.push_back(handle_.index);
  --t.live;
}

Object* resolveHandle(Handle h) {
  if (h.index == 0) return nullptr;
  auto& t = table();
  // Only this table makes handles, and it never shrinks: an index past its end, or a
  // generation its slot has not reached, is a handle made up or overwritten.
  assert(h.index < t.slots.size());
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  assert(h.generation <= s.generation);  // until 2^32 reuses of one slot wrap it
  return s.generation == h.generation ? s.ptr : nullptr;
}

size_t liveObjectCount() {
  return table().live;
}

}  // namespace sk
