#include "platform/app/app.h"

#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/heap.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"
#include "platform/prefs/preferences.h"

namespace sk {
namespace {

#if defined(__EMSCRIPTEN__)
// In a page: since the page began to load (the download and the compile count).
double msSinceProcessStart() {
  return emscripten_get_now();
}

double peakResidentMb() {
  return static_cast<double>(emscripten_get_heap_size()) / (1024.0 * 1024.0);
}
#else
// Milliseconds since the kernel started this process (so the loader and static set-up count).
double msSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && rest >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  rest >> startTicks;
  std::ifstream up("/proc/uptime");
  double uptime = 0;
  up >> uptime;
  double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (uptime - static_cast<double>(startTicks) / ticks) * 1000.0;
}

double peakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}
#endif

volatile std::sig_atomic_t stopSignal = 0;

// Only sets the flag, since little else is allowed in a signal handler. The main loop looks at it
// between frames.
void onStopSignal(int sig) {
  stopSignal = sig;
}

// SIGTERM (a phone or a desktop ending the game) and SIGINT (Ctrl+C) end the main loop, so
// that the game shuts down as on quit and saves what is pending. A second signal ends the
// process at once. Installed before the devices, so SDL leaves them be.
void catchStopSignals() {
  stopSignal = 0;
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  // Puts the default action back once the handler has been entered, which is what lets a repeat of
  // the same signal end the process even if the loop hangs.
  sa.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

// The scene shown while the saved progress is held by another program at start.
constexpr const char* kProgressWaitScene = "progressWait";

bool sceneExists(const std::string& name) {
  auto names = sceneNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A headless run has no one to ask: it waits for the busy file on the real clock.
bool waitForSavedProgress(PreferencesStore& prefs, double seconds) {
  using Clock = std::chrono::steady_clock;
  logWarning("the saved progress in '", prefs.path(),
             "' is in use by another program; waiting up to ", seconds, " s for it");
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (prefs.waitingForFile() && !stopSignal && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    prefs.retryRead();
  }
  return !prefs.waitingForFile();
}

// Another seed every launch, unless the command line asked for one run again.
uint64_t shuffleSeed(const AppConfig& cfg) {
  if (cfg.seedGiven) return cfg.seed ^ 0x9E3779B97F4A7C15ull;
  std::random_device device;
  uint64_t clock =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<uint64_t>(device()) << 32) ^ device() ^ clock;
}

}  // namespace

struct AppRun::State {
  AppConfig cfg;
  Engine engine;
  PreferencesStore prefs;
  std::unique_ptr<PreferencesModule> prefsModule;
  AppConfig run;  // cfg, headless where the build has no window
  std::vector<std::unique_ptr<EngineModule>> modules;
  bool over = false;
  int exitCode = 0;
  std::chrono::steady_clock::time_point start, last;
  long frame = 0;
  double simulated = 0;
  double firstFrameMs = 0;
};

AppRun::AppRun(const AppConfig& cfg, const std::string& command) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.cfg = cfg;
  Engine& engine = s.engine;
  engine.random().setSeed(cfg.seed);
  engine.shuffle().setSeed(shuffleSeed(cfg));
  engine.setService<const AppConfig>(&s.cfg);
  installAssetFiles(engine);

  std::string dataDir = cfg.dataDir.empty() ? defaultDataDir() : cfg.dataDir;
  s.prefs.open(dataDir + "/preferences.sqlite");
  engine.setService(&s.prefs);
  s.prefsModule = std::make_unique<PreferencesModule>(s.prefs);
  engine.addModule(s.prefsModule.get());
  catchStopSignals();

  if (!command.empty()) {
    for (auto& c : registeredCommands())
      if (c.option.name == command) {
        // Shut down while the modules above still exist.
        s.exitCode = c.run(s.cfg, engine);
        engine.shutdown();
        s.over = true;
        return;
      }
  }
  startDevices();
}

AppRun::~AppRun() = default;

void AppRun::startDevices() {
  State& s = *s_;
  Engine& engine = s.engine;
  bool hasWindow = std::any_of(registeredDevices().begin(), registeredDevices().end(),
                               [](const RegisteredDevice& d) { return d.name == "window"; });
  s.run = s.cfg;
  if (!s.cfg.headless && !hasWindow) {
    logWarning("this build has no window device; running headless");
    s.run.headless = true;
  }
  engine.setService<const AppConfig>(&s.run);

  // A headless run has no one to ask, and ends before its devices start (nothing to report).
  if (s.prefs.waitingForFile() && s.run.headless &&
      !waitForSavedProgress(s.prefs, s.run.storeWait)) {
    s.prefs.stopSaving();
    std::fprintf(stderr,
                 "skidline: '%s' is still in use by another program; nothing was played, so "
                 "that the saved progress stays as it is\n",
                 s.prefs.path().c_str());
    engine.shutdown();
    s.exitCode = 1;
    s.over = true;
    return;
  }

  for (auto& d : registeredDevices()) {
    auto m = d.make(s.run, engine);
    if (m) {
      engine.addModule(m.get());
      s.modules.push_back(std::move(m));
    }
  }

  // No scene plays on a profile that could not be read: it would show $0 and no cars, and its
  // saves would overwrite the player's progress. A window waits with the player.
  std::string first = s.cfg.scene;
  if (s.prefs.waitingForFile() && !s.run.headless && sceneExists(s.cfg.scene) &&
      sceneExists(kProgressWaitScene))
    first = kProgressWaitScene;

  std::string error;
  if (!engine.loadSceneNow(first, &error)) {
    std::fprintf(stderr, "skidline: cannot start in scene '%s': %s\nscenes:%s\n",
                 s.cfg.scene.c_str(), error.c_str(), sceneList().c_str());
    engine.shutdown();
    s.exitCode = 2;
    s.over = true;
    return;
  }
  s.start = s.last = std::chrono::steady_clock::now();
}

bool AppRun::headless() const {
  return s_->run.headless;
}

int AppRun::exitCode() const {
  return s_->exitCode;
}

bool AppRun::step() {
  State& s = *s_;
  if (s.over) return false;
  if (!frameDue()) {
    finish();
    return false;
  }
  using Clock = std::chrono::steady_clock;
  float dt;
  if (s.run.headless || s.run.frameTimeGiven) {
    dt = s.run.frameTime;
  } else {
    auto now = Clock::now();
    dt = std::chrono::duration<float>(now - s.last).count();
    s.last = now;
  }
  s.engine.frame(dt);
  s.simulated += dt;
  if (++s.frame == 1) s.firstFrameMs = msSinceProcessStart();
  return true;
}

// Whether the run goes on for another frame: not once the game quits, a stop signal came or
// the command line's limit is reached.
bool AppRun::frameDue() const {
  const State& s = *s_;
  if (s.engine.quitRequested()) return false;
  if (stopSignal) {
    logInfo("skidline: ", stopSignal == SIGTERM ? "SIGTERM" : "SIGINT", ", saving and quitting");
    return false;
  }
  if (s.cfg.frames && s.frame >= *s.cfg.frames) return false;
  if (s.cfg.seconds) {
    double elapsed =
        s.run.headless
            ? s.simulated
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    if (elapsed >= *s.cfg.seconds) return false;
  }
  return true;
}

void AppRun::finish() {
  State& s = *s_;
  s.over = true;
  s.engine.shutdown();
  if (s.cfg.stats)
    std::printf("skidline stats: first_frame_ms=%.1f peak_rss_mb=%.1f frames=%ld\n", s.firstFrameMs,
                peakResidentMb(), s.frame);
  for (auto it = s.modules.rbegin(); it != s.modules.rend(); ++it) s.engine.removeModule(it->get());
  s.exitCode = s.engine.exitStatus();
}

int runApp(const AppConfig& cfg, const std::string& command) {
  AppRun run(cfg, command);
  while (run.step()) {
  }
  return run.exitCode();
}

}  // namespace sk
