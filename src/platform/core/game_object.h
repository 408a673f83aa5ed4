// A scene object: name, tag, active flag, transform and an ordered list of components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace sk {

class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // A template's objects are stored, never run.
  bool isTemplate() const;
  bool compareTag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    // The callbacks come from the static type T, so they are set here, before attach gives up that
    // type and passes the component to the scene.
    ComponentAccess::setCallbacks(ref, callbacksOf<T>());
    attach(std::move(c));
    return ref;
  }
  // Through the component registry, by its registered name; nullptr if unknown.
  Component* addComponent(std::string_view typeName);

  // The first match in order of addition wins. A component queued for destruction counts as gone
  // although it is still in the list.
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroyQueued_)
        if (T* p = componentAs<T>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyQueued_)
        if (T* p = componentAs<T>(c.get())) out.push_back(p);
    return out;
  }
  // This object first, then its descendants depth first in child order.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    // The cached flag already includes the ancestors, so an inactive object rules out its whole
    // subtree.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* p = getComponent<T>()) return p;
    for (Transform* t : transform_.children())
      if (T* p = t->gameObject().getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  // The search starts at this object and climbs to the root. Unlike the search through children,
  // it ignores whether the objects are active.
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* p = t->gameObject().getComponent<T>()) return p;
    return nullptr;
  }

  // The raw list in order of addition, including components queued for destruction that
  // getComponent skips.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  // Appends to the caller's vector, so the recursion fills one list in the same depth-first order
  // as getComponentInChildren.
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* p : getComponents<T>()) out.push_back(p);
    for (Transform* t : transform_.children())
      t->gameObject().collectInChildren<T>(out, includeInactive);
  }
  void attach(std::unique_ptr<Component> c);
  // Call it after the transform has its new parent; wasRoot tells whether there was none before.
  void onParentChanged(bool wasRoot);
  void refreshActiveInHierarchy();
  // A linear search of the scene's roots; for an object that is not a root it yields the number of
  // roots.
  int rootIndex() const;

  // Not owned; the constructor sets it from a reference.
  Scene* scene_;
  Transform transform_;
  // The object's own switch, kept while a parent is inactive, so that the object comes back as it
  // was when the parent does.
  bool activeSelf_ = true;
  // Cached: own flag and the parent's cached value. With activeSelf_ true under an inactive parent
  // this is false.
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;
  // Held by pointer, so references returned by addComponent stay good when the vector grows.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sk
