// The engine: the current scene, the template store, game time, random numbers, the device
// modules and the frame loop in its fixed order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace sk {

// A device end or service that takes part in the frame (input, renderer, GUI, audio, store).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // Poll input and the OS (the frame's time is already set).
  virtual void beginFrame(Engine& e) { (void)e; }
  // Render every camera and post-processing.
  virtual void render(Scene& s) { (void)s; }
  // A module that owns the GUI frame calls scene.gui() inside it.
  virtual bool ownsGui() const { return false; }
  virtual void gui(Scene& s) { (void)s; }
  // Present the frame.
  virtual void endFrame(Engine& e) { (void)e; }
  virtual void sceneChanging(Engine& e) { (void)e; }
  virtual void sceneChanged(Scene& s) { (void)s; }
  virtual void applicationPause(bool paused) { (void)paused; }
  virtual void shutdown(Engine& e) { (void)e; }
};

enum class LoadStatus { NotFound, Loaded, Failed };
struct LoadResult {
  LoadStatus status = LoadStatus::NotFound;
  std::string error;
};
// Fills an empty scene (or the template store) with what is stored under name.
using SceneSource = std::function<LoadResult(const std::string& name, Scene& into)>;
// Creates a template's root object in the template store.
using TemplateSource =
    std::function<LoadResult(const std::string& name, Scene& store, GameObject*& root)>;

// Letters, digits and underscores, not starting with a digit, at most 64 characters.
bool isPlainIdentifier(std::string_view name);

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  // A stream of its own for what should differ from one launch to the next (the music's first
  // song): the application seeds it per launch, or from --seed; nothing a race or a run report
  // depends on draws from it, so those stay as reproducible as random() makes them.
  Random& shuffle() { return shuffle_; }

  Scene& scene() { return *scene_; }
  const std::string& activeSceneName() const { return scene_->name(); }

  // Scenes built in code; sources (scene files) are asked after them, in the order added.
  void registerScene(const std::string& name, std::function<void(Scene&)> build);
  void addSceneSource(SceneSource source);
  // Registered in code (sources are not asked).
  bool hasScene(const std::string& name) const;
  // Replaces the current scene at the end of this frame. A name that is not a plain
  // identifier or that nothing provides is refused with a log line: the current scene stays.
  bool loadScene(const std::string& name);
  // The same, at once (start-up and tests); false and the current scene stays on failure.
  bool loadSceneNow(const std::string& name, std::string* error = nullptr);
  // Builds a scene without making it current (asset checks).
  LoadResult buildScene(const std::string& name, std::unique_ptr<Scene>& out);
  const std::string& pendingScene() const { return pendingScene_; }

  // Templates: stored object trees, never run, loaded once by name.
  void registerTemplate(const std::string& name, std::function<void(GameObject&)> build);
  void addTemplateSource(TemplateSource source);
  GameObject* findTemplate(const std::string& name, std::string* error = nullptr);
  Scene& templateStore() { return *templates_; }

  // Progress of a scene load, 0..1, for a loading screen: the engine reports the stages, and
  // a scene source may report more in between.
  using LoadProgressHandler = std::function<void(const std::string& scene, float fraction)>;
  void setLoadProgressHandler(LoadProgressHandler h) { loadProgress_ = std::move(h); }
  void reportLoadProgress(float fraction);
  // The display name of the scene being loaded, once its source knows it (empty until then
  // and between loads), for the loading screen.
  void setLoadingTitle(std::string title);
  const std::string& loadingTitle() const { return loadingTitle_; }

  void addModule(EngineModule* m);
  void removeModule(EngineModule* m);

  // Services by type, not owned (the preferences store, the input system, ...).
  template <class T>
  void setService(T* s) {
    services_[std::type_index(typeid(T))] = const_cast<void*>(static_cast<const void*>(s));
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // A service the engine owns: made with its default constructor on first use and dropped with
  // the engine (the picture quality, the scene's sky, the frame's immediate draws, ...), so that
  // two engines in one process, or two tests, share none of it.
  template <class T>
  T& owned() {
    auto key = std::type_index(typeid(T));
    auto it = owned_.find(key);
    if (it == owned_.end()) it = owned_.emplace(key, std::make_shared<T>()).first;
    return *static_cast<T*>(it->second.get());
  }

  // One frame of realSeconds (capped, then scaled) in the order of the frame loop.
  void frame(float realSeconds);
  // Whether frame() is running (what is done between frames is for the next one).
  bool inFrame() const { return inFrame_; }
  void setApplicationPaused(bool paused);
  bool applicationPaused() const { return appPaused_; }
  void quit() { quitRequested_ = true; }
  // Quits with a process exit status (non-zero: the run did not do what it was asked).
  void quit(int status) {
    exitStatus_ = status;
    quitRequested_ = true;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitStatus() const { return exitStatus_; }
  // Ends the current scene's objects and tells the modules; called once before exit.
  void shutdown();

 private:
  void switchScene(std::unique_ptr<Scene> next);

  // First, so that it goes last: the scenes' components may still use an owned service as
  // they end.
  std::unordered_map<std::type_index, std::shared_ptr<void>> owned_;
  Time time_;
  Random random_;
  Random shuffle_;
  std::unique_ptr<Scene> templates_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  std::unique_ptr<Scene> pendingBuilt_;
  std::unordered_map<std::string, std::function<void(Scene&)>> builders_;
  std::vector<SceneSource> sources_;
  std::unordered_map<std::string, std::function<void(GameObject&)>> templateBuilders_;
  std::vector<TemplateSource> templateSources_;
  std::unordered_map<std::string, GameObject*> templateCache_;
  std::vector<EngineModule*> modules_;
  std::unordered_map<std::type_index, void*> services_;
  LoadProgressHandler loadProgress_;
  std::string loading_;  // the scene being loaded, for progress reports
  std::string loadingTitle_;
  double accumulator_ = 0;
  bool inFrame_ = false;
  bool appPaused_ = false;
  bool quitRequested_ = false;
  int exitStatus_ = 0;
  bool shutDown_ = false;
};

}  // namespace sk
