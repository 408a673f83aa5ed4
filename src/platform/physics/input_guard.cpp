/*
 * Builds log text that names a component by its hierarchy path, and limits how often non-finite
 * input is reported.
 */
#include "platform/physics/input_guard.h"

#include <cstdint>
#include <map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace sk {

std::string describeOwner(const Component& c) {
  std::string path = c.gameObject().name;
  for (const Transform* t = c.gameObject().transform().parent(); t; t = t->parent())
    path = t->gameObject().name + "/" + path;
  std::string type = c.typeName().empty() ? std::string("physics component") : c.typeName();
  return type + " on '" + path + "'";
}

void reportNonFinite(const Component& c, const char* what) {
  // Keyed by the what text alone, so all components share one count: calls 1, 2, 3, 1000 and 2000
  // log.
  static std::map<std::string, uint64_t> counts;
  uint64_t n = ++counts[what];
  if (n <= 3 || n % 1000 == 0)
    logError(describeOwner(c), ": ", what, " is not a finite number; ignored",
             n > 3 ? concat(" (", n, " times)") : std::string());
}

}  // namespace sk
