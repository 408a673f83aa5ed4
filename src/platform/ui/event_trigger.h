// Pointer-down and pointer-up triggers: a list of entries, each an event type with the file's
// actions and run-time callbacks. A pointer-down on the object (or on a child with no handler
// of its own) fires the down entries; the pointer's release fires the up entries, wherever
// the pointer is then.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/io/operation_binding.h"
#include "platform/ui/listeners.h"

namespace sk {

enum class EventTriggerType { PointerDown, PointerUp };
SK_ENUM_NAMES(EventTriggerType, "pointerDown", "pointerUp")

struct EventTriggerEntry {
  static constexpr const char* kTypeName = "EventTriggerEntry";

  EventTriggerType eventID = EventTriggerType::PointerDown;
  std::vector<OperationBinding> actions;
  Listeners<> callback;  // run-time only

  static void describe(RecordBuilder<EventTriggerEntry>& b) {
    b.field("eventID", &EventTriggerEntry::eventID).field("actions", &EventTriggerEntry::actions);
  }
};

class EventTrigger : public Component {
 public:
  static constexpr const char* kTypeName = "EventTrigger";

  std::vector<EventTriggerEntry> triggers;

  // Appends an entry with one callback; returns it for more.
  EventTriggerEntry& add(EventTriggerType type, std::function<void()> fn);
  // Runs every entry of that type, in list order.
  void fire(EventTriggerType type);

  static void describe(ComponentBuilder<EventTrigger>& b) {
    b.field("triggers", &EventTrigger::triggers);
  }
};

}  // namespace sk
