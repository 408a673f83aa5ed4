/*
 * Turns the command line into an AppConfig and keeps the lists of options, commands and devices
 * that other code registers. Parsing and the usage text read the lists as they stand at that
 * moment, so registration has to come first. The parser looks a name up among the built-ins and
 * the registered entries, and the argName found there decides how many words it takes as the
 * value. Built-ins end up in their own fields, registered names as text in cfg.options. The first
 * mistake ends the parse with a message in the result.
 */
#include "platform/host/app_config.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/io/asset_files.h"

namespace sk {
namespace {

// The lists are static inside functions, so each is built on first use and a registration made
// while another file's statics are initialised still finds it ready.
std::vector<OptionInfo>& options() {
  static std::vector<OptionInfo> o;
  return o;
}
std::map<std::string, OptionCheck>& optionChecks() {
  static std::map<std::string, OptionCheck> c;
  return c;
}
std::vector<RegisteredCommand>& commands() {
  static std::vector<RegisteredCommand> c;
  return c;
}
std::vector<RegisteredDevice>& devices() {
  static std::vector<RegisteredDevice> d;
  return d;
}

// An empty argName marks a flag that takes no value. An entry added here also needs its own branch
// in parseCommandLine(), or it falls through to the registered names and lands in cfg.options.
const OptionInfo kBuiltins[] = {
    {"--headless", "", "run without window, GPU or sound card, with a fixed frame duration"},
    {"--frame-time", "S",
     "frame duration of a headless run in seconds (default 1/60); given in a window, its frames "
     "step by it too (pictures that do not depend on the machine's speed)"},
    {"--frames", "N", "stop after N frames"},
    {"--seconds", "S", "stop after S seconds (simulated seconds when headless)"},
    {"--scene", "NAME", "start in scene NAME (default awakeScene)"},
    {"--data-dir", "DIR", "keep saved data in DIR (also $SKIDLINE_DATA_DIR)"},
    {"--size", "WxH", "window size (default 1280x720)"},
    {"--fullscreen", "", "start full screen"},
    {"--autoplay", "", "play by itself: menus pressed in order, the car on the waypoint follower"},
    {"--report", "FILE", "write a JSON report of the run to FILE"},
    {"--seed", "N", "seed of the random numbers"},
    {"--stats", "", "print start-up time and peak resident memory at exit"},
    {"--store-wait", "S",
     "headless: wait S real seconds for saved progress another program holds (default 30)"},
    {"--help", "", "show this help"},
};

// The whole string has to be a number: "1.5x" stops strtod at the x and fails. The finite test
// turns away "nan", which would slip through the callers' range comparisons, and "1e999", which
// overflows to infinity.
bool parseFloat(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// Base 10 is fixed, so "010" is ten and "0x10" fails at the x.
bool parseLong(const std::string& s, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0';
}

}  // namespace

std::string sceneList() {
  std::string list;
  for (const std::string& n : sceneNames()) list += " " + n;
  return list.empty() ? " none found in " + assetsFolder() : list;
}

// A reference to the live list: a later registerCommand() may move its elements, so don't hold on
// to pointers into it.
const std::vector<RegisteredCommand>& registeredCommands() {
  return commands();
}

const std::vector<RegisteredDevice>& registeredDevices() {
  return devices();
}

void registerOption(OptionInfo option) {
  options().push_back(std::move(option));
}

void registerOption(OptionInfo option, OptionCheck check) {
  // The name is used as the key before the next line moves the option away. A second check under
  // the same name replaces the first.
  optionChecks()[option.name] = std::move(check);
  registerOption(std::move(option));
}

void registerCommand(OptionInfo option, AppCommand run) {
  commands().push_back({std::move(option), std::move(run)});
}

void registerDevice(std::string name, int order, DeviceFactory make) {
  devices().push_back({std::move(name), order, std::move(make)});
  // Stable, so devices of equal order stay in the sequence they were registered: orders 10, 0, 10
  // become 0, first 10, second 10.
  std::stable_sort(
      devices().begin(), devices().end(),
      [](const RegisteredDevice& a, const RegisteredDevice& b) { return a.order < b.order; });
}

// Empty items are dropped: "a,,b," gives a and b, and an empty value gives an empty list.
std::vector<std::string> optionItems(const std::string& value) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(',', start);
    if (end == std::string::npos) end = value.size();
    if (end > start) items.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::string usageText() {
  std::ostringstream s;
  s << "usage: skidline [options]\n\nPlays Skidline, starting in the garage.\n\noptions:\n";
  auto line = [&](const OptionInfo& o) {
    std::string left = o.name + (o.argName.empty() ? "" : " " + o.argName);
    // Help texts line up after 26 characters: "--frame-time S" has 14 and gets 12 spaces. A longer
    // left side gets a single space.
    s << "  " << left << std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') << o.help
      << "\n";
  };
  for (auto& o : kBuiltins) line(o);
  for (auto& o : options()) line(o);
  for (auto& c : commands()) line(c.option);
  s << "\nscenes (--scene):" << sceneList() << "\n";
  return s.str();
}

// On failure cfg keeps what the arguments before the bad one have already set. An option given
// again overwrites its earlier value.
ParseResult parseCommandLine(int argc, const char* const* argv, AppConfig& cfg) {
  ParseResult r;
  auto fail = [&](std::string msg) {
    r.ok = false;
    r.error = std::move(msg);
    return r;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string value;
    size_t eq = a.find('=');
    // Splits at the first '=' only, so "--report=a=b.json" gives the value "a=b.json".
    bool inlineValue = a.rfind("--", 0) == 0 && eq != std::string::npos;
    if (inlineValue) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
    }
    // Built-ins are searched first, so a registered entry of the same name cannot replace one.
    auto takesArg = [&](const std::string& name) -> const OptionInfo* {
      for (auto& o : kBuiltins)
        if (o.name == name) return &o;
      for (auto& o : options())
        if (o.name == name) return &o;
      for (auto& c : commands())
        if (c.option.name == name) return &c.option;
      return nullptr;
    };
    const OptionInfo* option = takesArg(a);
    if (!option) return fail("unknown option '" + a + "' (see --help)");
    if (!option->argName.empty() && !inlineValue) {
      // An argName of several words ("N FILE") takes that many values, joined by newlines.
      int words =
          1 + static_cast<int>(std::count(option->argName.begin(), option->argName.end(), ' '));
      // With "N FILE" words is 2, so an option at i = 1 needs argc of at least 4. The words are
      // taken even when they start with "--": in "--frames --headless" the second becomes the
      // value and fails as a number.
      if (i + words >= argc) return fail("option " + a + " needs " + option->argName);
      value = argv[++i];
      for (int k = 1; k < words; ++k) value += std::string("\n") + argv[++i];
    } else if (option->argName.empty() && inlineValue) {
      return fail("option " + a + " takes no value");
    }
    double f;
    long n;
    if (a == "--help") {
      // Parsing goes on, so a mistake further along still makes the result an error.
      r.wantHelp = true;
    } else if (a == "--headless") {
      cfg.headless = true;
    } else if (a == "--frame-time") {
      if (!parseFloat(value, f) || f <= 0 || f > 1)
        return fail("--frame-time wants seconds in (0, 1], got '" + value + "'");
      cfg.frameTime = static_cast<float>(f);
      // Tells a duration that was asked for from the default, even when the two are equal.
      cfg.frameTimeGiven = true;
    } else if (a == "--frames") {
      if (!parseLong(value, n) || n < 0)
        return fail("--frames wants a whole number, got '" + value + "'");
      cfg.frames = n;
    } else if (a == "--seconds") {
      if (!parseFloat(value, f) || f < 0)
        return fail("--seconds wants a number of seconds, got '" + value + "'");
      cfg.seconds = f;
    } else if (a == "--store-wait") {
      if (!parseFloat(value, f) || f < 0 || f > 86400)
        return fail("--store-wait wants seconds from 0 to 86400, got '" + value + "'");
      cfg.storeWait = f;
    } else if (a == "--scene") {
      if (!isPlainIdentifier(value))
        return fail("--scene wants a scene name (letters, digits, _), got '" + value + "'");
      cfg.scene = value;
      cfg.sceneGiven = true;
    } else if (a == "--data-dir") {
      if (value.empty()) return fail("--data-dir wants a folder");
      cfg.dataDir = value;
    } else if (a == "--size") {
      int w = 0, h = 0;
      char x = 0;
      std::istringstream is(value);
      // "800x600" reads as 800, 'x', 600; "800" alone fails because nothing is left for the
      // separator. Both sides must lie within 16 to 16384.
      if (!(is >> w >> x >> h) || x != 'x' || w < 16 || h < 16 || w > 16384 || h > 16384)
        return fail("--size wants WIDTHxHEIGHT, got '" + value + "'");
      cfg.width = w;
      cfg.height = h;
    } else if (a == "--fullscreen") {
      cfg.fullscreen = true;
    } else if (a == "--autoplay") {
      cfg.autoplay = true;
    } else if (a == "--report") {
      if (value.empty()) return fail("--report wants a file name");
      cfg.reportFile = value;
    } else if (a == "--stats") {
      cfg.stats = true;
    } else if (a == "--seed") {
      if (!parseLong(value, n)) return fail("--seed wants a whole number, got '" + value + "'");
      // A negative seed is accepted and wraps modulo 2^64: -1 becomes 18446744073709551615.
      cfg.seed = static_cast<uint64_t>(n);
      cfg.seedGiven = true;
    } else {
      bool isCommand = false;
      for (auto& c : commands())
        if (c.option.name == a) isCommand = true;
      if (isCommand) {
        // One command per run; naming the same one twice fails too.
        if (!r.command.empty()) return fail("only one of " + r.command + " and " + a);
        r.command = a;
      }
      // The check returns an empty string to accept the value, otherwise the error text. It runs
      // before the value is stored, so a refused one never reaches cfg.options; a flag's check
      // receives an empty value.
      if (auto check = optionChecks().find(a); check != optionChecks().end())
        if (std::string why = check->second(value); !why.empty()) return fail(why);
      cfg.options[a] = value;
    }
  }
  return r;
}

}  // namespace sk
