/*
 * Keeps an object's active state, its place among the scene's roots and its component list in step
 * with the transform tree, and tells the scene what changed. setActive and onParentChanged both
 * end in refreshActiveInHierarchy, which combines the object's own flag with its parent's cached
 * state and then walks down the children. Components added by type or by registered name both pass
 * through attach.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace sk {

GameObject::GameObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() {
  // Components go first, in reverse order of addition.
  while (!components_.empty()) components_.pop_back();
}

bool GameObject::isTemplate() const {
  return scene_->isTemplateStore();
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
  Transform* p = transform_.parent();
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  // An unchanged value also ends the walk, since children depend on this object only through it.
  // Under an inactive parent, setActive(true) stops here and the scene hears nothing.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now)
    scene_->objectActivated(*this);
  else
    scene_->objectDeactivated(*this);
  for (Transform* c : transform_.children()) c->gameObject().refreshActiveInHierarchy();
}

void GameObject::onParentChanged(bool wasRoot) {
  bool isRoot = transform_.parent() == nullptr;
  auto& roots = scene_->roots_;
  if (wasRoot && !isRoot) {
    // Searched from the back: a new object given a parent at creation is the last root.
    auto it = std::find(roots.rbegin(), roots.rend(), this);
    // A reverse iterator's base() is one element past it, so stepping on first makes erase hit
    // this object.
    if (it != roots.rend()) roots.erase(std::next(it).base());
  }
  if (!wasRoot && isRoot) roots.push_back(this);
  refreshActiveInHierarchy();
}

int GameObject::rootIndex() const {
  auto& roots = scene_->roots_;
  return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  ComponentAccess::setTypeIndex(*c);
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->componentAttached(ref);
}

Component* GameObject::addComponent(std::string_view typeName) {
  const ComponentType* t = componentRegistry().find(typeName);
  if (!t) return nullptr;
  auto c = t->create();
  Component* p = c.get();
  attach(std::move(c));
  return p;
}

}  // namespace sk
