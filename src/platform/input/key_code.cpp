/*
 * Translates between key codes and their names in both directions through one table indexed by the
 * enum value. keyName indexes the table directly and keyFromName searches it, so a name written by
 * the first is always understood by the second.
 */
#include "platform/input/key_code.h"

#include <array>
#include <cctype>
#include <string>

namespace sk {
namespace {

// Entry i names the enumerator whose value is i, so a key inserted into the enum needs its name at
// the same position here. Too few names would still compile and leave empty ones at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "none",     "a",         "b",         "c",          "d",           "e",         "f",
    "g",        "h",         "i",         "j",          "k",           "l",         "m",
    "n",        "o",         "p",         "q",          "r",           "s",         "t",
    "u",        "v",         "w",         "x",          "y",           "z",         "0",
    "1",        "2",         "3",         "4",          "5",           "6",         "7",
    "8",        "9",         "left",      "right",      "up",          "down",      "space",
    "escape",   "return",    "tab",       "backspace",  "delete",      "insert",    "home",
    "end",      "page up",   "page down", "left shift", "right shift", "left ctrl", "right ctrl",
    "left alt", "right alt", "f1",        "f2",         "f3",          "f4",        "f5",
    "f6",       "f7",        "f8",        "f9",         "f10",         "f11",       "f12",
    "-",        "=",         "[",         "]",          "\\",          ";",         "'",
    ",",        ".",         "/",         "`",
};

}  // namespace

// Key::Count and anything above it give "none" instead of reading past the table.
std::string_view keyName(Key k) {
  auto i = static_cast<size_t>(k);
  return i < kNames.size() ? kNames[i] : "none";
}

Key keyFromName(std::string_view name) {
  std::string lower(name);
  // tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Aliases are compared after lowering, so "Enter" and "ENTER" both end up as "return".
  if (lower == "enter") lower = "return";
  if (lower == "esc") lower = "escape";
  // Index 0 is skipped because "none" ends in Key::None anyway.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == lower) return static_cast<Key>(i);
  return Key::None;
}

}  // namespace sk
