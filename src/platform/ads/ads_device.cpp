// The ad provider of a run of the game, and the command-line options that shape it. A headless
// run shows no ads unless it asks (--autoplay does), so that tools and benchmarks are not held.
#include <cmath>
#include <cstdlib>

#include "platform/ads/local_provider.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"

namespace sk::ads {
namespace {

// Accepts a value only if strtod uses it up to the last character and the result is finite: "0.15"
// passes, while "", "0.3x", "nan" and "1e400" fail. out may be overwritten even on failure, so
// callers test the result before using it.
bool parseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// Starts from the ProviderConfig defaults and replaces a value only when its option is given and
// within range. A bad value logs a warning and leaves that default standing.
ProviderConfig configOf(const AppConfig& cfg) {
  ProviderConfig c;
  // --no-ads wins over everything else, --ads included. Without it a windowed run has ads, and a
  // headless one needs --autoplay or --ads.
  c.enabled = !cfg.has("--no-ads") && (!cfg.headless || cfg.autoplay || cfg.has("--ads"));
  double v = 0;
  if (cfg.has("--ad-fail-rate")) {
    if (parseNumber(cfg.option("--ad-fail-rate"), v) && v >= 0 && v <= 1)
      c.failRate = static_cast<float>(v);
    else
      logWarning("ads: --ad-fail-rate wants a share from 0 to 1; keeping ", c.failRate);
  }
  if (cfg.has("--ad-latency")) {
    std::string s = cfg.option("--ad-latency");
    double lo = 0, hi = 0;
    size_t comma = s.find(',');
    // "0.3,1.2" splits at the first comma into 0.3 and 1.2. A lone "0.3" has no comma, and in
    // "1,2,3" the second part "2,3" is not a number, so both are refused.
    if (comma != std::string::npos && parseNumber(s.substr(0, comma), lo) &&
        parseNumber(s.substr(comma + 1), hi) && lo >= 0 && hi >= lo && hi <= 60) {
      c.minLatency = lo;
      c.maxLatency = hi;
    } else {
      logWarning("ads: --ad-latency wants MIN,MAX seconds (0 <= MIN <= MAX <= 60); keeping ",
                 c.minLatency, ",", c.maxLatency);
    }
  }
  if (cfg.has("--ad-seed")) {
    if (parseNumber(cfg.option("--ad-seed"), v) && v >= 0)
      c.seed = static_cast<uint64_t>(v);
    else
      logWarning("ads: --ad-seed wants a whole number; keeping the default");
  }
  return c;
}

// The command line's checks: what is wrong with the value, empty if nothing.
std::string failRateProblem(const std::string& s) {
  double v = 0;
  if (parseNumber(s, v) && v >= 0 && v <= 1) return "";
  return "--ad-fail-rate wants a share from 0 to 1, got '" + s + "'";
}

// Applies the same conditions as configOf, so the two must change together, or a value passing
// here would be dropped there with a warning.
std::string latencyProblem(const std::string& s) {
  double lo = 0, hi = 0;
  size_t comma = s.find(',');
  if (comma != std::string::npos && parseNumber(s.substr(0, comma), lo) &&
      parseNumber(s.substr(comma + 1), hi) && lo >= 0 && hi >= lo && hi <= 60)
    return "";
  return "--ad-latency wants MIN,MAX seconds (0 <= MIN <= MAX <= 60), got '" + s + "'";
}

std::string seedProblem(const std::string& s) {
  double v = 0;
  if (parseNumber(s, v) && v >= 0 && v == std::floor(v)) return "";
  return "--ad-seed wants a whole number from 0, got '" + s + "'";
}

// The initialiser runs during static set-up, which puts the options and the device in their
// registries. Nothing reads the constant; it exists so that the lambda runs.
[[maybe_unused]] const bool registered = [] {
  registerOption({"--no-ads", "", "show no ads"});
  registerOption({"--ads", "", "show ads in a headless run too"});
  registerOption({"--ad-fail-rate", "P", "share of ad loads that fail, 0..1 (default 0.15)"},
                 failRateProblem);
  registerOption({"--ad-latency", "MIN,MAX", "seconds an ad load takes (default 0.3,1.2)"},
                 latencyProblem);
  registerOption({"--ad-seed", "N", "seed of the ad loads' latency and failures"}, seedProblem);
  // The provider is built when the device list is walked, after the command line is known, so
  // configOf sees the settings of the actual run.
  registerDevice("ads", 25, [](const AppConfig& cfg, Engine& engine) {
    return std::unique_ptr<EngineModule>(std::make_unique<AdProvider>(engine, configOf(cfg)));
  });
  return true;
}();

}  // namespace
}  // namespace sk::ads
