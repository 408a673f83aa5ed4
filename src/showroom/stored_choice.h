// Stored choices of the showroom: reads and writes through the engine's preferences store (a
// run without one reads defaults and keeps nothing), and one rule for an index that a shortened
// array no longer holds: entry 0 with a log line, the stored value left as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sk {
class Engine;
}

namespace game {

// index if it lies inside an array of this size, else 0 (logged, naming what and who).
int choiceOrFirst(int index, size_t size, std::string_view what, std::string_view owner);

int storedInt(sk::Engine& e, const std::string& key, int def = 0);
void storeInt(sk::Engine& e, const std::string& key, int value);

}  // namespace game
