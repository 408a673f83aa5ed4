#include "platform/app/app.h"

#include <unistd.h>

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

volatile std::sig_atomic_t stopSignal = 0;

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

int runApp(const AppConfig& cfg, const std::string& command) {
  Engine engine;
  engine.random().setSeed(cfg.seed);
  engine.shuffle().setSeed(shuffleSeed(cfg));
  engine.setService<const AppConfig>(&cfg);
  installAssetFiles(engine);

  PreferencesStore prefs;
  std::string dataDir = cfg.dataDir.empty() ? defaultDataDir() : cfg.dataDir;
  prefs.open(dataDir + "/preferences.sqlite");
  engine.setService(&prefs);
  PreferencesModule prefsModule(prefs);
  engine.addModule(&prefsModule);
  catchStopSignals();

  if (!command.empty()) {
    for (auto& c : registeredCommands())
      if (c.option.name == command) {
        // Shut down while the modules above still exist.
        int code = c.run(cfg, engine);
        engine.shutdown();
        return code;
      }
  }

  bool hasWindow = std::any_of(registeredDevices().begin(), registeredDevices().end(),
                               [](const RegisteredDevice& d) { return d.name == "window"; });
  AppConfig effective = cfg;
  if (!cfg.headless && !hasWindow) {
    logWarning("this build has no window device; running headless");
    effective.headless = true;
  }
  const AppConfig& run = effective;
  engine.setService<const AppConfig>(&run);

  // A headless run has no one to ask, and ends before its devices start (nothing to report).
  if (prefs.waitingForFile() && run.headless && !waitForSavedProgress(prefs, run.storeWait)) {
    prefs.stopSaving();
    std::fprintf(stderr,
                 "skidline: '%s' is still in use by another program; nothing was played, so "
                 "that the saved progress stays as it is\n",
                 prefs.path().c_str());
    engine.shutdown();
    return 1;
  }

  std::vector<std::unique_ptr<EngineModule>> modules;
  for (auto& d : registeredDevices()) {
    auto m = d.make(run, engine);
    if (m) {
      engine.addModule(m.get());
      modules.push_back(std::move(m));
    }
  }

  // No scene plays on a profile that could not be read: it would show $0 and no cars, and its
  // saves would overwrite the player's progress. A window waits with the player.
  std::string first = cfg.scene;
  if (prefs.waitingForFile() && !run.headless && sceneExists(cfg.scene) &&
      sceneExists(kProgressWaitScene))
    first = kProgressWaitScene;

  std::string error;
  if (!engine.loadSceneNow(first, &error)) {
    std::fprintf(stderr, "skidline: cannot start in scene '%s': %s\nscenes:%s\n", cfg.scene.c_str(),
                 error.c_str(), sceneList().c_str());
    engine.shutdown();
    return 2;
  }

  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  auto last = start;
  long frame = 0;
  double simulated = 0;
  double firstFrameMs = 0;
  while (!engine.quitRequested()) {
    if (stopSignal) {
      logInfo("skidline: ", stopSignal == SIGTERM ? "SIGTERM" : "SIGINT", ", saving and quitting");
      break;
    }
    if (cfg.frames && frame >= *cfg.frames) break;
    float dt;
    if (run.headless) {
      dt = run.frameTime;
    } else {
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    if (cfg.seconds) {
      double elapsed =
          run.headless ? simulated : std::chrono::duration<double>(Clock::now() - start).count();
      if (elapsed >= *cfg.seconds) break;
    }
    engine.frame(dt);
    simulated += dt;
    if (++frame == 1) firstFrameMs = msSinceProcessStart();
  }
  engine.shutdown();
  if (cfg.stats)
    std::printf("skidline stats: first_frame_ms=%.1f peak_rss_mb=%.1f frames=%ld\n", firstFrameMs,
                peakResidentMb(), frame);
  for (auto it = modules.rbegin(); it != modules.rend(); ++it) engine.removeModule(it->get());
  return engine.exitStatus();
}

}  // namespace sk
