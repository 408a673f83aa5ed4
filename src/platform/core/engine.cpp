/*
 * Builds scenes and templates by name and runs one game frame at a time over the current scene and
 * the registered modules. Scene builders registered in code are tried first, then the sources in
 * order; the result either waits in pendingBuilt_ until the frame ends or goes straight to
 * switchScene(). Templates take a similar path but stay in their own store and are cached by name.
 * The loading_ name ties the parts together: progress and titles are accepted only while it is
 * set.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"

namespace sk {

bool isPlainIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  // The casts matter: the <cctype> functions are undefined for negative char values, which
  // non-ASCII bytes can be.
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

Engine::Engine()
    : templates_(std::make_unique<Scene>(*this, "(templates)", true)),
      scene_(std::make_unique<Scene>(*this, "")) {
  // Activated here rather than in the initialiser list, since the members declared after scene_ do
  // not exist until the body runs.
  scene_->activate();
}

Engine::~Engine() {
  shutdown();
}

void Engine::shutdown() {
  if (shutDown_) return;
  // Set before anything is told to end, so a nested call, or the destructor's after an explicit
  // shutdown, does nothing.
  shutDown_ = true;
  scene_->shutdown();
  // Walks a copy, so a module may remove itself from modules_ in its shutdown.
  for (EngineModule* m : std::vector<EngineModule*>(modules_)) m->shutdown(*this);
}

void Engine::registerScene(const std::string& name, std::function<void(Scene&)> build) {
  builders_[name] = std::move(build);
}

void Engine::addSceneSource(SceneSource source) {
  sources_.push_back(std::move(source));
}

bool Engine::hasScene(const std::string& name) const {
  return builders_.count(name) != 0;
}

void Engine::reportLoadProgress(float fraction) {
  if (loadProgress_ && !loading_.empty()) loadProgress_(loading_, std::clamp(fraction, 0.0f, 1.0f));
}

void Engine::setLoadingTitle(std::string title) {
  if (!loading_.empty()) loadingTitle_ = std::move(title);
}

LoadResult Engine::buildScene(const std::string& name, std::unique_ptr<Scene>& out) {
  if (!isPlainIdentifier(name))
    return {LoadStatus::Failed, "scene name '" + name + "' is not a plain identifier"};
  // Holds the loading state for the length of the build; its destructor clears it on every return
  // path.
  struct Loading {
    Engine& e;
    Loading(Engine& en, const std::string& n) : e(en) {
      e.loading_ = n;
      e.reportLoadProgress(0);
    }
    ~Loading() {
      e.loading_.clear();
      e.loadingTitle_.clear();
    }
  } loading(*this, name);
  auto next = std::make_unique<Scene>(*this, name);
  if (auto it = builders_.find(name); it != builders_.end()) {
    try {
      Scene::Batch batch(*next);
      it->second(*next);
    } catch (const std::exception& e) {
      return {LoadStatus::Failed, "building scene '" + name + "' failed: " + e.what()};
    }
    out = std::move(next);
    reportLoadProgress(0.6f);
    return {LoadStatus::Loaded, {}};
  }
  for (auto& src : sources_) {
    // Each source is handed the same scene, so one that answers NotFound must leave it empty for
    // the next. Failed ends the search.
    LoadResult r = src(name, *next);
    if (r.status == LoadStatus::NotFound) continue;
    if (r.status == LoadStatus::Loaded) {
      out = std::move(next);
      reportLoadProgress(0.6f);
    }
    return r;
  }
  return {LoadStatus::NotFound, "no scene named '" + name + "'"};
}

bool Engine::loadScene(const std::string& name) {
  // Built at once so that a broken or missing scene is refused at the call; it replaces the
  // current one at the end of the frame.
  std::unique_ptr<Scene> next;
  LoadResult r = buildScene(name, next);
  if (r.status != LoadStatus::Loaded) {
    logError("cannot load scene '", name, "': ", r.error, "; the current scene stays");
    return false;
  }
  pendingScene_ = name;
  // A second call in the same frame replaces the scene waiting here: the last successful one wins.
  pendingBuilt_ = std::move(next);
  return true;
}

bool Engine::loadSceneNow(const std::string& name, std::string* error) {
  std::unique_ptr<Scene> next;
  LoadResult r = buildScene(name, next);
  if (r.status != LoadStatus::Loaded) {
    std::string msg = r.error.empty() ? "no scene named '" + name + "'" : r.error;
    logError("cannot load scene '", name, "': ", msg, "; the current scene stays");
    if (error) *error = msg;
    return false;
  }
  switchScene(std::move(next));
  return true;
}

void Engine::switchScene(std::unique_ptr<Scene> next) {
  // Set again because buildScene() cleared it on return; without it the reports below would be
  // dropped.
  loading_ = next->name();
  loadingTitle_ = next->title();
  reportLoadProgress(0.8f);
  for (EngineModule* m : modules_) m->sceneChanging(*this);
  scene_->shutdown();
  scene_ = std::move(next);
  // Time left over from the old scene must not become fixed steps in the new one.
  accumulator_ = 0;
  reportLoadProgress(0.9f);
  scene_->activate();
  reportLoadProgress(1.0f);
  loading_.clear();
  loadingTitle_.clear();
  for (EngineModule* m : modules_) m->sceneChanged(*scene_);
}

void Engine::registerTemplate(const std::string& name, std::function<void(GameObject&)> build) {
  templateBuilders_[name] = std::move(build);
}

void Engine::addTemplateSource(TemplateSource source) {
  templateSources_.push_back(std::move(source));
}

GameObject* Engine::findTemplate(const std::string& name, std::string* error) {
  // Only successes are cached, so a failed name is tried again on the next call.
  if (auto it = templateCache_.find(name); it != templateCache_.end()) return it->second;
  auto fail = [&](const std::string& msg) -> GameObject* {
    if (error) *error = msg;
    return nullptr;
  };
  if (!isPlainIdentifier(name))
    return fail("template name '" + name + "' is not a plain identifier");
  GameObject* root = nullptr;
  if (auto it = templateBuilders_.find(name); it != templateBuilders_.end()) {
    root = &templates_->createObject(name);
    try {
      it->second(*root);
    } catch (const std::exception& e) {
      // Removes the half-built tree from the store.
      templates_->destroy(*root);
      return fail("building template '" + name + "' failed: " + e.what());
    }
  } else {
    for (auto& src : templateSources_) {
      LoadResult r = src(name, *templates_, root);
      if (r.status == LoadStatus::NotFound) continue;
      if (r.status == LoadStatus::Failed || !root) return fail(r.error);
      break;
    }
  }
  if (!root) return fail("no template named '" + name + "'");
  templateCache_[name] = root;
  return root;
}

void Engine::addModule(EngineModule* m) {
  // Modules are called in the order added, and adding one twice has no effect. The pointer is not
  // owned, so a module must be removed before it dies.
  if (std::find(modules_.begin(), modules_.end(), m) == modules_.end()) modules_.push_back(m);
}

void Engine::removeModule(EngineModule* m) {
  std::erase(modules_, m);
}

void Engine::setApplicationPaused(bool paused) {
  // Only changes are passed on; frame() itself does not look at this flag.
  if (appPaused_ == paused) return;
  appPaused_ = paused;
  for (EngineModule* m : modules_) m->applicationPause(paused);
  scene_->applicationPause(paused);
}

void Engine::frame(float realSeconds) {
  Time& t = time_;
  ++t.frameCount;
  inFrame_ = true;
  // The frame's duration is known before polling, so that input can ramp its axes by it.
  float real = std::clamp(realSeconds, 0.0f, t.maximumDeltaTime);
  t.unscaledDeltaTime = real;
  t.unscaledTime += real;
  t.frameDeltaTime = real * std::max(0.0f, t.timeScale);
  t.deltaTime = t.frameDeltaTime;
  t.time += t.frameDeltaTime;

  for (EngineModule* m : modules_) m->beginFrame(*this);

  // This reference is used until the destroys are done, so the scene must not be replaced before
  // then; loadScene() defers its switch for that.
  Scene& s = *scene_;
  s.runStarts();

  accumulator_ += t.frameDeltaTime;
  // Float rounding must not drop a step that the accumulated time covers.
  const double eps = 1e-6;
  // With a step of 0.02, a frame of 0.05 from an empty accumulator runs two steps and carries 0.01
  // over. The time scale is read again each round, so a step that sets it to 0 stops the rest.
  while (t.timeScale > 0 && accumulator_ + eps >= t.fixedDeltaTime) {
    accumulator_ -= t.fixedDeltaTime;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    s.fixedUpdate();
    s.runPhysicsSystems(t.fixedDeltaTime);
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = false;
  }
  // The tolerance can run a step slightly early: 0.0199995 less 0.02 would leave a small debt.
  if (accumulator_ < 0) accumulator_ = 0;
  t.deltaTime = t.frameDeltaTime;

  s.update();
  s.runTimers();
  s.lateSystems();

  for (EngineModule* m : modules_) m->render(s);
  bool guiOwned = false;
  for (EngineModule* m : modules_)
    if (m->ownsGui()) {
      m->gui(s);
      guiOwned = true;
    }
  if (!guiOwned) s.gui();

  s.runEndOfFrame();
  s.processDestroys();

  if (pendingBuilt_) {
    // Both pending members are emptied before the switch does its work, so a loadScene() made
    // while the new scene activates is kept for the end of the next frame.
    pendingScene_.clear();
    switchScene(std::move(pendingBuilt_));
  }
  for (EngineModule* m : modules_) m->endFrame(*this);
  inFrame_ = false;
}

}  // namespace sk
