// One loaded scene: its object tree, the life cycle of its components, their timed routines and
// delayed invocations, and the per-scene systems (physics world, renderer state, ...).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace sk {

class Engine;
struct Time;

// A service that lives as long as its scene, created on first use through Scene::system<T>().
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After every component's physics step: one world step, then trigger callbacks.
  virtual void physicsStep(float dt) { (void)dt; }
  // After the frame steps and timers, before rendering.
  virtual void lateUpdate() {}
  // Objects are about to be destroyed (their components still exist).
  virtual void beforeDestroy(GameObject& obj) { (void)obj; }
};

class Scene {
 public:
  Scene(Engine& engine, std::string name, bool isTemplateStore = false);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // The name the player sees (the loading screen's), from the scene's file; may be empty.
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  Engine& engine() const { return *engine_; }
  const Time& time() const;
  bool isTemplateStore() const { return isTemplateStore_; }

  // A new active object at the root (or under parent, keeping local values of identity).
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }

  // Copies the tree with every component and field value. References inside the original tree
  // point at the copy's counterparts; references outside it stay. Creation handlers run after
  // the whole copy exists.
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);

  // Removal happens at the end of the frame (immediately if the scene is not running).
  void destroy(GameObject& obj);
  void destroy(Component& c);

  // Scene order: roots in order, each tree depth first in child order. Inactive objects are
  // included only where asked.
  GameObject* find(std::string_view nameOrPath) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (GameObject* r : roots_)
      if (T* p = r->getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* r : roots_)
      for (T* p : r->getComponentsInChildren<T>(includeInactive)) out.push_back(p);
    return out;
  }
  // Every object, depth first in scene order, including inactive ones.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;

  template <class S>
  S& system() {
    auto& slot = systems_[std::type_index(typeid(S))];
    if (!slot) {
      slot = std::make_unique<S>(*this);
      systemOrder_.push_back(slot.get());
    }
    return static_cast<S&>(*slot);
  }
  template <class S>
  S* findSystem() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // Objects made inside a batch are created (and enabled) together when the outermost batch
  // ends, in scene order: scene loading and instantiation use it.
  class Batch {
   public:
    explicit Batch(Scene& s) : s_(s) { ++s_.batchDepth_; }
    ~Batch() { s_.endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Scene& s_;
  };

  // Frame phases, called by the engine in the order of one frame.
  void runStarts();
  void fixedUpdate();
  void runPhysicsSystems(float dt);
  void update();
  void runTimers();
  void lateSystems();
  // Each component's onGui(); before, when given, hears which component is about to draw.
  void gui(const std::function<void(const Component&)>& before = nullptr);
  void runEndOfFrame();
  void processDestroys();
  void applicationPause(bool paused);
  // Trigger entry reaches every enabled component of obj (and of the rigid body's object).
  void dispatchTriggerEnter(GameObject& obj, Component& other);
  // Brings a scene built in code or from a file to life: creation and enabling in scene order.
  void activate();
  // Ends the life of every object (disable, destroy callbacks) before the scene goes away.
  void shutdown();

  // Routines and invocations (used through Component).
  RoutineId startRoutine(Component& owner, Routine r);
  void stopRoutine(RoutineId id);
  void stopRoutinesOf(const Component& owner);
  void invoke(Component& owner, std::string_view op, float delay, float period);
  void cancelInvoke(const Component& owner, std::string_view op);  // "" cancels all
  bool isInvoking(const Component& owner, std::string_view op) const;
  size_t routineCount() const { return routines_.size(); }

  bool running() const { return activated_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct RoutineEntry {
    RoutineId id;
    Ref<Component> owner;
    Routine::Handle handle;
    double wake = 0;
    uint64_t frame = 0;  // the frame in which it last suspended
    bool killed = false;
  };
  struct Invocation {
    Ref<Component> owner;
    std::string op;
    double due;
    double scheduledAt;  // fires only once game time has moved on from here
    float period;        // < 0: once
    uint64_t frame;
  };

  void endBatch();
  void componentAttached(Component& c);
  void bringToLife(GameObject& obj);
  void objectActivated(GameObject& obj);
  void objectDeactivated(GameObject& obj);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void queueStart(Component& c);
  void resume(RoutineEntry& e);
  void schedule(RoutineEntry& e);
  void killRoutine(RoutineEntry& e);
  void destroyNow(GameObject& obj);
  // Destroys many trees in one pass over the scene's lists, so that unloading a scene of N
  // objects costs N and not N squared.
  void destroyAllNow(const std::vector<GameObject*>& roots);
  void destroyComponentNow(Component& c);
  void copyTree(const GameObject& src, Transform* parent,
                std::unordered_map<uint32_t, Object*>& map, std::vector<GameObject*>& made,
                bool root);

  Engine* engine_;
  std::string name_;
  std::string title_;
  bool isTemplateStore_;
  bool activated_ = false;
  int batchDepth_ = 0;
  std::vector<GameObject*> batchObjects_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;

  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Component*> updaters_, fixedUpdaters_, guiers_;

  std::vector<RoutineEntry> routines_;
  RoutineId nextRoutineId_ = 1;
  std::vector<RoutineId> resuming_;  // routines running right now (one may start another)
  std::vector<Invocation> invocations_;

  std::vector<Ref<GameObject>> doomedObjects_;
  std::vector<Ref<Component>> doomedComponents_;

  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<SceneSystem*> systemOrder_;
};

}  // namespace sk
