// How many computer-driven cars a race map fields: its whole grid, unless the command line asks
// for fewer (--opponents N), for instance to measure how a race's cost grows with its cars.
#pragma once

#include <optional>
#include <string>

namespace sk {
class Engine;
}

namespace game {

// The most computer-driven cars any race map's grid holds (superMarioMap's).
inline constexpr int kLargestGrid = 7;

// What is wrong with a value of --opponents (empty if nothing): a whole number from 0 up to
// kLargestGrid.
std::string opponentsProblem(const std::string& value);
// The number the command line asks for, if it asks.
std::optional<int> opponentsAsked(const sk::Engine& engine);

}  // namespace game
