// Base of every behaviour. The engine calls the virtual hooks at the fixed moments of the
// life cycle; a hook that a type does not override is never called for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace sk {

class GameObject;
class Transform;
class Scene;
class Engine;
struct Time;

enum Callback : uint32_t {
  kOnUpdate = 1u << 0,
  kOnFixedUpdate = 1u << 1,
  kOnGui = 1u << 2,
  kOnTriggerEnter = 1u << 3,
  kOnApplicationPause = 1u << 4,
  kAllCallbacks = 0xffffffffu,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // The registered type name ("controller", "rigidbody", ...), or "" if unregistered.
  const std::string& typeName() const;

  // Timed routines owned by this component; they stop when it is destroyed or its object
  // is deactivated.
  RoutineId startRoutine(Routine r);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Invocation of a registered operation by name on game time.
  void invoke(std::string_view op, float delay);
  void invokeRepeating(std::string_view op, float delay, float period);
  void cancelInvoke(std::string_view op);
  void cancelInvoke();
  bool isInvoking(std::string_view op) const;

  uint32_t callbacks() const { return callbacks_; }
  // A small dense number for the component's own (most derived) type; -1 until attached.
  int typeIndex() const { return typeIndex_; }

 public:
  // The hooks are public so that the engine can tell at compile time which ones a type
  // overrides; declare overrides in the public section too. Game code never calls them.
  // creation: once, when the object is loaded or instantiated active, or first becomes active.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  // before the first frame: once, before the first frame step or physics step.
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onFixedUpdate() {}
  // other is the collider (a component) that entered this object's trigger, or whose trigger
  // this object's collider entered.
  virtual void onTriggerEnter(Component& other) { (void)other; }
  virtual void onGui() {}
  virtual void onApplicationPause(bool paused) { (void)paused; }
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class ComponentRegistry;
  friend struct ComponentAccess;

  GameObject* gameObject_ = nullptr;
  uint32_t callbacks_ = kAllCallbacks;
  int typeIndex_ = -1;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool destroyQueued_ = false;
};

// Which hooks T overrides, found at compile time so that the frame loop skips the rest.
template <class T>
constexpr uint32_t callbacksOf() {
  uint32_t m = 0;
  if (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) m |= kOnUpdate;
  if (!std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>) m |= kOnFixedUpdate;
  if (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) m |= kOnGui;
  if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Component&)>)
    m |= kOnTriggerEnter;
  if (!std::is_same_v<decltype(&T::onApplicationPause), void (Component::*)(bool)>)
    m |= kOnApplicationPause;
  return m;
}

// Lets the engine set the callback mask of a component it created through the registry, and
// its type number once it is fully made.
struct ComponentAccess {
  static void setCallbacks(Component& c, uint32_t m) { c.callbacks_ = m; }
  static void setTypeIndex(Component& c);
};

// Dense numbers for component types, handed out on first sight.
int componentTypeIndex(const std::type_info& type);

// Whether c is a T (or derives from one). Component lookups run every frame on every object;
// a dynamic_cast per component per lookup costs string compares of type names, so the answer
// is worked out once per (T, component type) and remembered.
template <class T>
bool componentIs(const Component& c) {
  if constexpr (std::is_same_v<T, Component>) {
    return true;
  } else {
    const int i = c.typeIndex();
    if (i < 0) return dynamic_cast<const T*>(&c) != nullptr;
    thread_local std::vector<signed char> known;  // by type index: 0 not yet asked, 1 no, 2 yes
    if (static_cast<size_t>(i) >= known.size()) known.resize(static_cast<size_t>(i) + 1, 0);
    signed char& k = known[static_cast<size_t>(i)];
    if (k == 0) k = dynamic_cast<const T*>(&c) ? 2 : 1;
    return k == 2;
  }
}

// c as a T, or nullptr.
template <class T>
T* componentAs(Component* c) {
  if (!c || !componentIs<T>(*c)) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}

}  // namespace sk
