// The scene's object tree and the steps of its frame. Sections, in order:
//   faults          guarded(): a component's failing step ends only that step
//   objects         creation, activation, enabling and the start queue
//   frame steps     fixed update, physics systems, update, late systems, GUI, pause, triggers
//   routines        started, resumed, scheduled and stopped; timers and invokes
//   destruction     destroy requests and their processing at the end of the frame
//   finding         by name, path and tag
//   instantiation   copies of objects and their references
#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace sk {
namespace {

// Builds the path from the object upwards, putting each parent's name in front: a Gate under Start
// under Track gives "Track/Start/Gate".
std::string objectPath(const GameObject& o) {
  std::string p = o.name;
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    p = t->gameObject().name + "/" + p;
  return p;
}

// How often each component of an engine's scenes has failed, by handle.
struct FaultCounts {
  std::unordered_map<uint64_t, uint32_t> counts;
};

// A fault ends only the step that met it. Repeated faults of one component are logged a few
// times, then every thousandth time, so that a broken component cannot flood the log.
template <class F>
void guarded(Component& c, const char* step, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    auto& counts = c.engine().owned<FaultCounts>().counts;
    // The slot index fills the high 32 bits and the generation the low ones, so a component that
    // later takes over the same slot starts its own count.
    uint64_t key = (static_cast<uint64_t>(c.handle().index) << 32) | c.handle().generation;
    uint32_t n = ++counts[key];
    if (n <= 3 || n % 1000 == 0) {
      std::string type = c.typeName().empty() ? std::string("component") : c.typeName();
      logError(step, " of ", type, " on '", objectPath(c.gameObject()), "' failed: ", e.what(),
               n > 3 ? concat(" (", n, " times)") : std::string());
    }
  }
}

template <class L>
void compactNulls(L& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

}  // namespace

Scene::Scene(Engine& engine, std::string name, bool isTemplateStore)
    : engine_(&engine), name_(std::move(name)), isTemplateStore_(isTemplateStore) {}

Scene::~Scene() {
  // Coroutine frames go first, so their locals are destroyed while the objects still exist. No
  // onDisable or onDestroy runs here; shutdown() is what delivers those.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  // Children before parents is not needed: components never touch others in destructors.
  objects_.clear();
  systemOrder_.clear();
  systems_.clear();
}

const Time& Scene::time() const {
  return engine_->time();
}

// The object starts as a root and is parented afterwards. The reference stays valid when objects_
// grows because the vector holds unique_ptrs. Inside a batch the object is also noted, so that
// endBatch() can bring it to life.
GameObject& Scene::createObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  roots_.push_back(&ref);
  if (batchDepth_ > 0) batchObjects_.push_back(&ref);
  if (parent) ref.transform().setParent(parent, false);
  return ref;
}

// Batches nest, and only the end that brings batchDepth_ to 0 goes on to run handlers. An object
// may be listed several times, once for itself and once per attached component; the created_ and
// enabledCalled_ flags make the repeats harmless.
void Scene::endBatch() {
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> made;
  // Emptied before any handler runs, since a handler may open a batch of its own and fill the list
  // again.
  made.swap(batchObjects_);
  if (!activated_ || isTemplateStore_) return;
  std::vector<Ref<GameObject>> refs(made.begin(), made.end());
  for (auto& r : refs)
    if (GameObject* o = r.get()) bringToLife(*o);
}

void Scene::activate() {
  if (activated_ || isTemplateStore_) return;
  // Set before the handlers run, so that objects they create are brought to life through
  // componentAttached() instead of being ignored.
  activated_ = true;
  std::vector<Ref<GameObject>> all;
  // The walk lists parents before their children, so a parent's creation handlers run first. Refs
  // are collected up front because handlers may change the tree.
  forEachObject([&](GameObject& o) { all.emplace_back(&o); });
  for (auto& r : all)
    if (GameObject* o = r.get()) bringToLife(*o);
}

void Scene::componentAttached(Component& c) {
  if (isTemplateStore_ || !activated_) return;
  if (batchDepth_ > 0) {
    batchObjects_.push_back(&c.gameObject());
    return;
  }
  bringToLife(c.gameObject());
}

// Works component by component: the first one gets onCreate and onEnable before the second gets
// onCreate. An object that is inactive is left alone, so its creation handlers wait until it first
// becomes active.
void Scene::bringToLife(GameObject& obj) {
  if (!obj.activeInHierarchy() || obj.destroyQueued_) return;
  // Index loop: a creation handler may add components to its own object.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Ref<Component> ref(obj.components_[i].get());
    Component* c = ref.get();
    if (!c || c->destroyQueued_) continue;
    if (!c->created_) {
      // Set before the call: if the handler adds a component, this method is entered again for the
      // same object and must not create this one twice.
      c->created_ = true;
      guarded(*c, "creation", [&] { c->onCreate(); });
      c = ref.get();
      if (!c || !obj.activeInHierarchy()) return;  // the handler deactivated its object
    }
    // Also on a later activation: the components it disabled are enabled again.
    if (c->enabled_) enableComponent(*c);
  }
}

void Scene::objectActivated(GameObject& obj) {
  if (isTemplateStore_ || !activated_) return;
  if (batchDepth_ > 0) {
    batchObjects_.push_back(&obj);
    return;
  }
  bringToLife(obj);
}

// Routines are ended here, not paused, and a later activation does not bring them back. Pending
// invokes are kept, and runTimers() does not test whether their object is active.
void Scene::objectDeactivated(GameObject& obj) {
  if (isTemplateStore_ || !activated_) return;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    stopRoutinesOf(c);
    if (c.enabledCalled_) disableComponent(c);
  }
}

// enabledCalled_ pairs each onEnable with one onDisable. It is set before the callback so that a
// nested call returns at once. onStart is only queued here and runs later, in runStarts().
void Scene::enableComponent(Component& c) {
  if (c.enabledCalled_) return;
  c.enabledCalled_ = true;
  guarded(c, "enable", [&] { c.onEnable(); });
  queueStart(c);
}

void Scene::disableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  guarded(c, "disable", [&] { c.onDisable(); });
}

void Scene::queueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.emplace_back(&c);
}

// An onStart may create more components, whose starts are taken in the next round of the same
// call. After 16 rounds the rest stay queued for the next call, so a chain of objects that keep
// creating others cannot hang the frame.
void Scene::runStarts() {
  for (int round = 0; round < 16 && !pendingStarts_.empty(); ++round) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStarts_);
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared even if the component is skipped below. One that is inactive now leaves the queue,
      // and its next onEnable queues it again.
      c->startQueued_ = false;
      if (c->started_ || c->destroyQueued_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      // Components enter the step lists only here, so none gets a frame step before its start
      // phase, and they run in the order they were started. This comes before onStart, so a
      // component whose onStart throws is still stepped.
      if (c->callbacks_ & kOnUpdate) updaters_.push_back(c);
      if (c->callbacks_ & kOnFixedUpdate) fixedUpdaters_.push_back(c);
      if (c->callbacks_ & kOnGui) guiers_.push_back(c);
      guarded(*c, "start", [&] { c->onStart(); });
    }
  }
}

void Scene::fixedUpdate() {
  // Components started during this loop join at the next frame's start phase.
  for (size_t i = 0, n = fixedUpdaters_.size(); i < n; ++i) {
    Component* c = fixedUpdaters_[i];
    if (c && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->destroyQueued_)
      guarded(*c, "physics step", [c] { c->onFixedUpdate(); });
  }
}

void Scene::runPhysicsSystems(float dt) {
  for (SceneSystem* s : systemOrder_) s->physicsStep(dt);
}

void Scene::update() {
  // The count is fixed before the loop and entries are read by index, because the vector may grow
  // and move during a step. Disabled or inactive components stay listed, hence the test on each
  // pass.
  for (size_t i = 0, n = updaters_.size(); i < n; ++i) {
    Component* c = updaters_[i];
    if (c && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->destroyQueued_)
      guarded(*c, "frame step", [c] { c->onUpdate(); });
  }
}

void Scene::lateSystems() {
  for (SceneSystem* s : systemOrder_) s->lateUpdate();
}

// The before callback runs just ahead of each onGui that will really happen, outside guarded().
void Scene::gui(const std::function<void(const Component&)>& before) {
  for (size_t i = 0, n = guiers_.size(); i < n; ++i) {
    Component* c = guiers_[i];
    if (!c || !c->enabled_ || !c->gameObject_->activeInHierarchy_ || c->destroyQueued_) continue;
    if (before) before(*c);
    guarded(*c, "gui", [c] { c->onGui(); });
  }
}

// Unlike the frame steps, this also reaches components that are disabled or on inactive objects,
// as long as they have been created. Targets are gathered first because a handler may change the
// tree.
void Scene::applicationPause(bool paused) {
  std::vector<Ref<Component>> targets;
  forEachObject([&](GameObject& o) {
    for (auto& c : o.components_)
      if (c->created_ && (c->callbacks_ & kOnApplicationPause)) targets.emplace_back(c.get());
  });
  for (auto& r : targets)
    if (Component* c = r.get())
      guarded(*c, "application pause", [&] { c->onApplicationPause(paused); });
}

void Scene::dispatchTriggerEnter(GameObject& obj, Component& other) {
  if (!obj.activeInHierarchy_) return;
  Ref<Component> otherRef(&other);
  std::vector<Ref<Component>> targets;
  for (auto& c : obj.components_)
    if ((c->callbacks_ & kOnTriggerEnter) && c->created_) targets.emplace_back(c.get());
  // Both sides are looked up again before each handler, since an earlier one may have removed the
  // other component or disabled this one.
  for (auto& r : targets) {
    Component* c = r.get();
    Component* o = otherRef.get();
    if (!c || !o || !c->isActiveAndEnabled() || c->destroyQueued_) continue;
    guarded(*c, "trigger entry", [&] { c->onTriggerEnter(*o); });
  }
}

// ---- routines ----

RoutineId Scene::startRoutine(Component& owner, Routine r) {
  // From here the scene owns the coroutine frame, so each path must either store the handle or
  // destroy it.
  Routine::Handle h = r.release();
  if (!h) return 0;
  if (!owner.gameObject().activeInHierarchy() || owner.destroyQueued_) {
    logWarning("routine not started: '", owner.gameObject().name, "' is inactive");
    h.destroy();
    return 0;
  }
  RoutineId id = nextRoutineId_++;
  routines_.push_back({id, Ref<Component>(&owner), h, 0, time().frameCount});
  // Runs the routine to its first wait before returning. A routine that ends without waiting still
  // yields a valid id; its entry has a null handle and is erased by the next sweep.
  resume(routines_.back());
  return id;
}

void Scene::resume(RoutineEntry& entry) {
  // Id and handle are copied because the routine may start others, which can reallocate routines_
  // and leave the entry reference dangling. The entry is found again by id afterwards.
  RoutineId id = entry.id;
  Routine::Handle h = entry.handle;
  // A stack, since a running routine can start another that runs inside it. killRoutine() looks
  // here to see which frames are executing.
  resuming_.push_back(id);
  h.resume();
  resuming_.pop_back();
  // The vector may have grown while the routine ran.
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [id](const RoutineEntry& e) { return e.id == id; });
  if (it == routines_.end()) return;
  RoutineEntry& e = *it;
  // The promise stored the exception, so it does not come out of h.resume(); it is rethrown here
  // only to read its message.
  if (auto f = h.promise().fault) {
    try {
      std::rethrow_exception(f);
    } catch (const std::exception& ex) {
      Component* c = e.owner.get();
      logError("routine of ", c ? c->typeName() : std::string("component"), " on '",
               c ? objectPath(c->gameObject()) : std::string("?"), "' failed: ", ex.what());
    } catch (...) {
      logError("routine failed with an unknown fault");
    }
    e.killed = true;
  }
  // The coroutine is suspended at this point, so its frame can be destroyed. This is also where a
  // routine that was stopped while running is ended.
  if (h.done() || e.killed) {
    h.destroy();
    e.handle = nullptr;
    return;
  }
  schedule(e);
}

// Turns the wait length into a wake time: waitSeconds(0.7) at game time 10.0 gives 10.7. The frame
// number is recorded so that runTimers() does not resume the routine again in the same frame.
void Scene::schedule(RoutineEntry& e) {
  auto& p = e.handle.promise();
  e.frame = time().frameCount;
  if (p.wait == WaitKind::Seconds) e.wake = time().time + p.seconds;
  if (p.wait == WaitKind::SecondsUnscaled) e.wake = time().unscaledTime + p.seconds;
}

// Destroying a coroutine that is executing is undefined behaviour, so a running one is only marked
// and resume() finishes the job. The entry stays in the vector with a null handle, which keeps the
// index loops over routines_ valid.
void Scene::killRoutine(RoutineEntry& e) {
  if (!e.handle) return;
  if (std::find(resuming_.begin(), resuming_.end(), e.id) != resuming_.end()) {
    e.killed = true;  // destroyed once it suspends
    return;
  }
  e.handle.destroy();
  e.handle = nullptr;
}

void Scene::stopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id) killRoutine(e);
}

void Scene::stopRoutinesOf(const Component& owner) {
  Handle h = owner.handle();
  for (auto& e : routines_)
    if (e.owner.handle() == h) killRoutine(e);
}

void Scene::runTimers() {
  const Time& t = time();
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& e = routines_[i];
    // A routine resumes in a later frame than the one it suspended in, so waitSeconds(0) in frame
    // 120 continues in frame 121 at the earliest.
    if (!e.handle || e.frame >= t.frameCount) continue;
    Component* owner = e.owner.get();
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      killRoutine(e);
      continue;
    }
    WaitKind k = e.handle.promise().wait;
    // None, where no awaiter has set a wait, counts as next frame. EndOfFrame is never due here;
    // runEndOfFrame() handles it.
    bool due = k == WaitKind::NextFrame || k == WaitKind::None ||
               (k == WaitKind::Seconds && t.time >= e.wake) ||
               (k == WaitKind::SecondsUnscaled && t.unscaledTime >= e.wake);
    if (due) resume(routines_[i]);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });

  for (size_t i = 0, n = invocations_.size(); i < n; ++i) {
    // Copied, because the operation may call invoke() and reallocate the vector. Entries added
    // that way lie beyond n and wait for a later call.
    Invocation inv = invocations_[i];
    Component* c = inv.owner.get();
    if (!c) {
      invocations_[i].owner.reset();
      continue;
    }
    // Needs a later frame and also a later game time than when it was scheduled, so nothing fires
    // while game time stands still, even with a delay of 0.
    if (inv.frame >= t.frameCount || t.time < inv.due || t.time <= inv.scheduledAt) continue;
    if (inv.period >= 0) {
      double next = inv.due + inv.period;
      // Keeps the rhythm but drops missed turns. With due 10.0 and period 0.5, firing at 10.2 sets
      // 10.5; firing at 11.2 would give 10.5, already past, so it becomes 11.7.
      invocations_[i].due = next < t.time ? t.time + inv.period : next;
      invocations_[i].scheduledAt = t.time;
    } else {
      // Released before the call, so the operation sees itself as no longer pending and may
      // schedule itself again.
      invocations_[i].owner.reset();
    }
    guarded(*c, "invoked operation", [&] { invokeOperation(*c, inv.op); });
  }
  std::erase_if(invocations_, [](const Invocation& v) { return !v.owner.assigned(); });
}

void Scene::runEndOfFrame() {
  // There is no frame check, so a routine that began waiting this frame resumes in this same
  // frame. Each entry is visited once, so one that waits for the end of the frame again is held
  // until the next call.
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.handle || e.handle.promise().wait != WaitKind::EndOfFrame) continue;
    if (!e.owner || !e.owner->gameObject().activeInHierarchy()) {
      killRoutine(e);
      continue;
    }
    resume(routines_[i]);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

// The name is checked now, so a wrong one is reported at the call and not when the delay runs out.
// A negative period means run once. A delay of 2 at game time 5 is due at 7; a negative delay
// counts as 0.
void Scene::invoke(Component& owner, std::string_view op, float delay, float period) {
  const ComponentType* t = componentRegistry().typeOf(owner);
  if (!t || !t->operation(op)) {
    logError("cannot invoke '", op, "' on '", objectPath(owner.gameObject()),
             "': the component has no such operation");
    return;
  }
  if (period >= 0 && period < 1e-5f) {
    logWarning("invokeRepeating '", op, "' with period ", period, " runs once");
    period = -1;
  }
  double now = time().time;
  invocations_.push_back({Ref<Component>(&owner), std::string(op), now + std::max(0.0f, delay), now,
                          period, time().frameCount});
}

// Entries are released, not erased, because an operation may cancel while runTimers() is looping
// by index. An empty op matches all of the owner's invokes.
void Scene::cancelInvoke(const Component& owner, std::string_view op) {
  for (auto& v : invocations_)
    if (v.owner.handle() == owner.handle() && (op.empty() || v.op == op)) v.owner.reset();
}

bool Scene::isInvoking(const Component& owner, std::string_view op) const {
  for (auto& v : invocations_)
    if (v.owner.handle() == owner.handle() && v.owner.assigned() && (op.empty() || v.op == op))
      return true;
  return false;
}

// ---- destruction ----

void Scene::destroy(GameObject& obj) {
  if (obj.destroyQueued_) return;
  if (!activated_ || isTemplateStore_) {
    destroyNow(obj);
    return;
  }
  obj.destroyQueued_ = true;
  doomedObjects_.emplace_back(&obj);
}

void Scene::destroy(Component& c) {
  if (c.destroyQueued_) return;
  c.destroyQueued_ = true;
  if (!activated_ || isTemplateStore_) {
    destroyComponentNow(c);
    return;
  }
  doomedComponents_.emplace_back(&c);
}

void Scene::processDestroys() {
  // onDestroy handlers may request more destruction, which the next round takes up; anything left
  // after 16 rounds waits for the next call.
  for (int round = 0; round < 16 && (!doomedObjects_.empty() || !doomedComponents_.empty());
       ++round) {
    std::vector<Ref<Component>> comps;
    comps.swap(doomedComponents_);
    for (auto& r : comps)
      if (Component* c = r.get()) destroyComponentNow(*c);
    std::vector<Ref<GameObject>> objs;
    objs.swap(doomedObjects_);
    std::vector<GameObject*> alive;
    for (auto& r : objs)
      if (GameObject* o = r.get()) alive.push_back(o);
    destroyAllNow(alive);
  }
}

// Work that could call the component is stopped first, then come onDisable and onDestroy, the
// latter only if onCreate ran. The ref is tested after the handlers because they may have removed
// the component themselves.
void Scene::destroyComponentNow(Component& c) {
  Ref<Component> ref(&c);
  stopRoutinesOf(c);
  cancelInvoke(c, "");
  if (c.enabledCalled_) disableComponent(c);
  if (ref && c.created_) guarded(c, "destroy", [&] { c.onDestroy(); });
  if (!ref) return;
  for (auto* list : {&updaters_, &fixedUpdaters_, &guiers_})
    std::replace(list->begin(), list->end(), &c, static_cast<Component*>(nullptr));
  for (auto* list : {&updaters_, &fixedUpdaters_, &guiers_}) compactNulls(*list);
  auto& comps = c.gameObject().components_;
  // Frees the component, so c must not be used after this.
  comps.erase(std::remove_if(comps.begin(), comps.end(),
                             [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
              comps.end());
}

void Scene::destroyNow(GameObject& root) {
  destroyAllNow({&root});
}

// Works in passes over the whole set: stop routines and invokes, disable every component, run
// onDestroy and the systems' beforeDestroy, then unlink and free. An onDestroy handler can
// therefore still reach the other doomed objects, which are disabled but not yet freed.
void Scene::destroyAllNow(const std::vector<GameObject*>& roots) {
  // Every object once, though a root may lie in another root's tree.
  std::vector<GameObject*> subtree;
  std::unordered_set<GameObject*> seen;
  std::vector<GameObject*> tops;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    if (!seen.insert(&o).second) return;
    subtree.push_back(&o);
    for (Transform* t : o.transform().children()) collect(t->gameObject());
  };
  for (GameObject* r : roots) {
    // With roots {B, A}, where B is a child of A, both become tops, but collect(A) skips B, so B
    // is handled once. With {A, B}, B is already seen and is passed over.
    if (!r || seen.count(r)) continue;
    tops.push_back(r);
    collect(*r);
  }
  if (subtree.empty()) return;
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  std::vector<Ref<GameObject>> topRefs(tops.begin(), tops.end());
  auto doomedComponents = [&] {
    std::unordered_set<Component*> out;
    for (auto& r : refs)
      if (GameObject* o = r.get())
        for (auto& c : o->components_) out.insert(c.get());
    return out;
  };
  std::unordered_set<Component*> doomedComps = doomedComponents();
  for (auto& e : routines_)
    if (Component* owner = e.owner.get(); owner && doomedComps.count(owner)) killRoutine(e);
  for (auto& v : invocations_)
    if (Component* owner = v.owner.get(); owner && doomedComps.count(owner)) v.owner.reset();
  for (auto& r : refs) {
    GameObject* o = r.get();
    if (!o) continue;
    // Marked here too, since objects below a root were never queued themselves. The mark stops
    // bringToLife() from reviving them while the handlers run.
    o->destroyQueued_ = true;
    for (auto& c : o->components_)
      if (c->enabledCalled_) disableComponent(*c);
  }
  for (auto& r : refs) {
    GameObject* o = r.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.created_) guarded(c, "destroy", [&] { c.onDestroy(); });
    }
    for (SceneSystem* s : systemOrder_) s->beforeDestroy(*o);
  }
  // Handlers may have added components or routines of their own: gather again.
  doomedComps = doomedComponents();
  for (auto& e : routines_)
    if (Component* owner = e.owner.get(); owner && doomedComps.count(owner)) killRoutine(e);
  std::unordered_set<GameObject*> doomedObjs;
  for (auto& r : refs)
    if (GameObject* o = r.get()) doomedObjs.insert(o);
  for (auto* list : {&updaters_, &fixedUpdaters_, &guiers_})
    std::erase_if(*list, [&](Component* c) { return c && doomedComps.count(c); });
  for (auto& t : topRefs) {
    GameObject* top = t.get();
    if (!top) continue;
    Transform* parent = top->transform().parent();
    // Only a surviving parent needs unlinking, or it would keep a pointer to a freed child. Links
    // inside the doomed set vanish with it.
    if (parent && !doomedObjs.count(&parent->gameObject())) top->transform().detachFromParent();
  }
  // roots_ holds plain pointers, so it is cleaned before objects_ frees what they point to.
  std::erase_if(roots_, [&](GameObject* o) { return doomedObjs.count(o); });
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) {
    return doomedObjs.count(o.get()) != 0;
  });
}

void Scene::shutdown() {
  if (!activated_) return;
  // A copy is passed because destroyAllNow() erases from roots_. activated_ stays true meanwhile,
  // so destroy() calls made by handlers are queued instead of cutting into the running pass.
  destroyAllNow(std::vector<GameObject*>(roots_.begin(), roots_.end()));
  activated_ = false;
}

// ---- finding ----

void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    fn(o);
    for (Transform* t : o.transform().children()) walk(t->gameObject());
  };
  std::vector<GameObject*> rootsCopy = roots_;
  for (GameObject* r : rootsCopy) walk(*r);
}

GameObject* Scene::find(std::string_view nameOrPath) const {
  // The first part must name a root and the rest is looked up below it: "Track/Start/Gate"
  // searches root Track for "Start/Gate". Every active root of that name is tried in turn.
  if (nameOrPath.find('/') != std::string_view::npos) {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (GameObject* r : roots_)
      if (r->name == first && r->activeInHierarchy())
        if (Transform* t = r->transform().find(nameOrPath.substr(slash + 1)))
          if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    return nullptr;
  }
  GameObject* found = nullptr;
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    // Nothing below an inactive object can be active, so the whole branch is skipped.
    if (!o.activeInHierarchy()) return false;
    if (o.name == nameOrPath) {
      found = &o;
      return true;
    }
    for (Transform* t : o.transform().children())
      if (walk(t->gameObject())) return true;
    return false;
  };
  for (GameObject* r : roots_)
    if (walk(*r)) break;
  return found;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  auto all = findGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && !o.destroyQueued_ && o.tag == tag) out.push_back(&o);
  });
  return out;
}

// ---- instantiation ----

void Scene::copyTree(const GameObject& src, Transform* parent,
                     std::unordered_map<uint32_t, Object*>& map, std::vector<GameObject*>& made,
                     bool root) {
  GameObject& dst = createObject(src.name, nullptr);
  made.push_back(&dst);
  map[src.handle().index] = &dst;
  dst.tag = src.tag;
  dst.activeSelf_ = src.activeSelf_;
  const Transform& st = src.transform();
  dst.transform().setLocalScale(st.localScale());
  if (parent) dst.transform().setParent(parent, false);
  if (root && !parent) {
    // A copied root keeps the original's world placement.
    dst.transform().setLocalPosition(st.position());
    dst.transform().setLocalRotation(st.rotation());
    // World values replace the local ones because the original's parent no longer applies. An
    // unrotated original of local scale 1 under a parent of scale 2 gives a copy of scale 2.
    dst.transform().setLocalScale(st.lossyScale());
  } else {
    dst.transform().setLocalPosition(st.localPosition());
    dst.transform().setLocalRotation(st.localRotation());
  }
  // activeSelf_ was written directly, so the cached hierarchy state must be recomputed before
  // componentAttached() and the children rely on it.
  dst.refreshActiveInHierarchy();
  for (auto& c : src.components_) {
    if (c->destroyQueued_) continue;
    const ComponentType* type = componentRegistry().typeOf(*c);
    if (!type) {
      logError("cannot copy an unregistered component on '", objectPath(src), "'");
      continue;
    }
    auto copy = type->create();
    Component* p = copy.get();
    p->gameObject_ = &dst;
    ComponentAccess::setTypeIndex(*p);
    copyComponentFields(*type, *p, *c);
    dst.components_.push_back(std::move(copy));
    map[c->handle().index] = p;
    // During instantiate() the batch is open, so this only notes the object; onCreate runs after
    // the references have been redirected.
    componentAttached(*p);
  }
  for (Transform* t : st.children()) copyTree(t->gameObject(), &dst.transform(), map, made, false);
}

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
  Batch batch(*this);
  std::unordered_map<uint32_t, Object*> map;
  std::unordered_map<uint32_t, uint32_t> generations;
  std::vector<GameObject*> made;
  // Remember the originals' generations so that a stale handle with a reused slot is not
  // mistaken for a reference into the original tree.
  std::function<void(const GameObject&)> note = [&](const GameObject& o) {
    generations[o.handle().index] = o.handle().generation;
    for (auto& c : o.components_) generations[c->handle().index] = c->handle().generation;
    for (Transform* t : o.transform().children()) note(t->gameObject());
  };
  note(original);
  copyTree(original, parent, map, made, true);
  // Done after the full copy, so that a reference to an object copied later also finds its
  // counterpart.
  for (GameObject* o : made) {
    for (auto& c : o->components_) {
      const ComponentType* type = componentRegistry().typeOf(*c);
      void* base = type->cast(c.get());
      for (auto& f : type->fields) {
        forEachRef(*f.type, f.address(base), [&](RefBase& r) {
          Handle h = r.handle();
          auto it = map.find(h.index);
          // Only references into the original tree are redirected; those to outside objects keep
          // their target. If slot 7 was noted with generation 4, a stale handle of slot 7,
          // generation 3, is left as it is.
          if (it != map.end() && generations[h.index] == h.generation)
            r.setHandle(it->second->handle());
        });
      }
    }
  }
  // copyTree() records each object before its children, so the first one is the root's copy.
  return *made.front();
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
  // This outer batch keeps the inner one from bringing the copy to life, so its creation handlers
  // already see the requested position and rotation.
  Batch batch(*this);
  GameObject& g = instantiate(original, parent);
  g.transform().setPosition(position);
  g.transform().setRotation(rotation);
  return g;
}

}  // namespace sk
