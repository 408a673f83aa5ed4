// What the command line asked for, and what the modules registered at start-up: their options,
// commands and devices. Modules add their own options with registerOption.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sk {

class Engine;
class EngineModule;

struct AppConfig {
  bool headless = false;
  float frameTime = 1.0f / 60.0f;  // fixed frame duration in headless runs
  bool frameTimeGiven = false;     // --frame-time: a window's frames step by it too
  std::optional<long> frames;      // stop after this many frames
  std::optional<double> seconds;   // stop after this much real (headless: simulated) time
  std::string scene = "awakeScene";
  bool sceneGiven = false;
  std::string dataDir;
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool autoplay = false;
  std::string reportFile;
  uint64_t seed = 0x5EED5EEDull;
  bool seedGiven = false;  // --seed was on the command line
  bool stats = false;      // print start-up time and peak memory at exit
  // A headless run whose saved progress another program holds waits this long for it (real
  // seconds), then ends with an error without playing.
  double storeWait = 30;
  // Values of registered options by name ("--screenshot-every" -> "2").
  std::map<std::string, std::string> options;

  bool has(const std::string& opt) const { return options.count(opt) != 0; }
  std::string option(const std::string& opt, const std::string& def = "") const {
    auto it = options.find(opt);
    return it == options.end() ? def : it->second;
  }
};

// The comma-separated items of an option's value ("sky,hud" -> {"sky", "hud"}).
std::vector<std::string> optionItems(const std::string& value);

// An option a module understands; argName empty for a flag. An argName of several words
// ("N FILE") takes as many values, stored joined by '\n'.
struct OptionInfo {
  std::string name;
  std::string argName;
  std::string help;
};
void registerOption(OptionInfo option);
// The same with a check of its value: what is wrong with it, empty if nothing. It runs while
// the command line is parsed, so that a bad value stops the game at once, as a bad built-in
// option does.
using OptionCheck = std::function<std::string(const std::string& value)>;
void registerOption(OptionInfo option, OptionCheck check);

// A command that runs instead of the game (for example --check-assets); returns the exit code.
using AppCommand = std::function<int(const AppConfig&, Engine&)>;
void registerCommand(OptionInfo option, AppCommand run);

// A device end (window and renderer, input, audio, GUI, ...) created at start-up, in order.
using DeviceFactory = std::function<std::unique_ptr<EngineModule>(const AppConfig&, Engine&)>;
void registerDevice(std::string name, int order, DeviceFactory make);

// What registerCommand and registerDevice collected, devices in their order (the main loop
// runs them).
struct RegisteredCommand {
  OptionInfo option;
  AppCommand run;
};
struct RegisteredDevice {
  std::string name;
  int order;
  DeviceFactory make;
};
const std::vector<RegisteredCommand>& registeredCommands();
const std::vector<RegisteredDevice>& registeredDevices();
// The scenes --scene takes, each after a space (or where none were found), for messages.
std::string sceneList();

// Parses argv; on error returns false with a message. --help sets wantHelp.
struct ParseResult {
  bool ok = true;
  bool wantHelp = false;
  std::string error;
  std::string command;  // a registered command to run instead of the game
};
ParseResult parseCommandLine(int argc, const char* const* argv, AppConfig& cfg);
std::string usageText();

}  // namespace sk
