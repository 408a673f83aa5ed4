/*
 * Passes a component's requests on to the object, scene and engine it belongs to, and numbers the
 * component types. The component stores only a pointer to its game object, so transform, scene,
 * engine and time need that pointer to be set. Routines and invocations go to the scene with the
 * component as their owner.
 */
#include "platform/core/component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace sk {

Component::~Component() = default;

int componentTypeIndex(const std::type_info& type) {
  static std::mutex lock;
  static std::unordered_map<std::type_index, int> numbers;
  std::lock_guard<std::mutex> hold(lock);
  // size() is read before the insertion, so the first type gets 0 and the next 1; for a known type
  // emplace inserts nothing and returns the old number.
  return numbers.emplace(type, static_cast<int>(numbers.size())).first->second;
}

void ComponentAccess::setTypeIndex(Component& c) {
  // typeid gives the most derived type only once construction is complete; called from a base
  // constructor it would number the base.
  c.typeIndex_ = componentTypeIndex(typeid(c));
}

Transform& Component::transform() const {
  return gameObject_->transform();
}
Scene& Component::scene() const {
  return gameObject_->scene();
}
Engine& Component::engine() const {
  return gameObject_->scene().engine();
}
const Time& Component::time() const {
  return engine().time();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Before creation, or on an inactive object, only the flag changes and the scene is not told.
  if (!gameObject_ || !created_ || !gameObject_->activeInHierarchy()) return;
  if (e)
    scene().enableComponent(*this);
  else
    scene().disableComponent(*this);
}

const std::string& Component::typeName() const {
  static const std::string none;
  const ComponentType* t = componentRegistry().typeOf(*this);
  return t ? t->name : none;
}

RoutineId Component::startRoutine(Routine r) {
  return scene().startRoutine(*this, std::move(r));
}
void Component::stopRoutine(RoutineId id) {
  scene().stopRoutine(id);
}
void Component::stopAllRoutines() {
  scene().stopRoutinesOf(*this);
}

void Component::invoke(std::string_view op, float delay) {
  scene().invoke(*this, op, delay, -1);
}
void Component::invokeRepeating(std::string_view op, float delay, float period) {
  scene().invoke(*this, op, delay, period);
}
void Component::cancelInvoke(std::string_view op) {
  scene().cancelInvoke(*this, op);
}
void Component::cancelInvoke() {
  scene().cancelInvoke(*this, "");
}
bool Component::isInvoking(std::string_view op) const {
  return scene().isInvoking(*this, op);
}

}  // namespace sk
