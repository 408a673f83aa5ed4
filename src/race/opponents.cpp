#include "race/opponents.h"

#include <cerrno>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/host/app_config.h"

namespace game {
namespace {

// More than any grid could hold; keeps the number an int whatever is typed.
constexpr long kMaxAsked = 1000;

// Digits must run to the end: "12" gives 12, while "3x" and "1001" fail. out is overwritten even
// then, so use it only on true.
bool parseCount(const std::string& s, long& out) {
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;  // no sign, no blanks
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && out <= kMaxAsked;
}

[[maybe_unused]] const bool registered = [] {
  sk::registerOption({"--opponents", "N",
                      "race against N computer-driven cars (0 up to the map's grid; default all)"},
                     opponentsProblem);
  return true;
}();

}  // namespace

std::string opponentsProblem(const std::string& value) {
  long n = 0;
  // A map with a smaller grid refuses more when its race loads.
  if (parseCount(value, n) && n <= kLargestGrid) return {};
  return "--opponents wants a whole number of computer-driven cars from 0 up to the grid's size "
         "(at most " +
         std::to_string(kLargestGrid) + "), got '" + value + "'";
}

std::optional<int> opponentsAsked(const sk::Engine& engine) {
  const sk::AppConfig* cfg = engine.service<const sk::AppConfig>();
  long n = 0;
  if (!cfg || !cfg->has("--opponents") || !parseCount(cfg->option("--opponents"), n))
    return std::nullopt;
  // Zero is a real answer, distinct from nullopt.
  return static_cast<int>(n);
}

}  // namespace game
