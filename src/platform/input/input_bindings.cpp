/*
 * Builds the built-in axis and key tables and lays a player's JSON file over them.
 * loadBindingsFile starts from defaults(), reads the whole file and gives the text to
 * parseBindings, which edits a working copy and hands it back only once every entry has been
 * understood. A file is therefore applied whole or not at all. It can change which keys drive an
 * existing axis and which key acts as which; pad, mouse and ramp settings keep what defaults()
 * gave them.
 */
#include "platform/input/input_bindings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace sk {

InputBindings InputBindings::defaults() {
  InputBindings b;
  // Each key starts out acting as itself. Without this loop the value-initialised array would map
  // every key to the same zero enumerator.
  for (size_t i = 0; i < b.keyMap.size(); ++i) b.keyMap[i] = static_cast<Key>(i);

  AxisBinding h;
  h.name = "Horizontal";
  h.positive = {Key::D, Key::Right};
  h.negative = {Key::A, Key::Left};
  h.padAxes = {{GamepadAxis::LeftX, 1}};
  h.padButtons = {{GamepadButton::DpadRight, 1}, {GamepadButton::DpadLeft, -1}};

  AxisBinding v;
  v.name = "Vertical";
  v.positive = {Key::W, Key::Up};
  v.negative = {Key::S, Key::Down};
  v.padAxes = {
      {GamepadAxis::RightTrigger, 1}, {GamepadAxis::LeftTrigger, -1}, {GamepadAxis::LeftY, -1}};
  v.padButtons = {{GamepadButton::DpadUp, 1}, {GamepadButton::DpadDown, -1}};

  // A button, not a lever: it reads 1 while held and 0 at once when released.
  AxisBinding jump;
  jump.name = "Jump";
  jump.positive = {Key::Space};
  // At 1000 units per second the way from 0 to 1 takes 1 ms, far less than a 60 Hz frame of about
  // 16.7 ms.
  jump.sensitivity = jump.gravity = 1000;
  jump.padButtons = {{GamepadButton::South, 1}};

  AxisBinding mx;
  mx.name = "Mouse X";
  mx.mouse = MouseAxis::X;
  AxisBinding my;
  my.name = "Mouse Y";
  my.mouse = MouseAxis::Y;

  b.axes = {h, v, jump, mx, my};
  return b;
}

// The name must match exactly, case included. The pointer leads into axes, so it is good only
// until that vector is changed or replaced.
const AxisBinding* InputBindings::axis(std::string_view name) const {
  for (auto& a : axes)
    if (a.name == name) return &a;
  return nullptr;
}

namespace {

bool readKeyList(const nlohmann::json& j, const std::string& where, std::vector<Key>& out,
                 std::string& err) {
  if (!j.is_array()) {
    err = where + " must be a list of key names";
    return false;
  }
  // The new list replaces the old keys rather than adding to them, and an empty list leaves that
  // direction without keys. A bad name further on leaves out half filled, which is harmless as the
  // caller passes its working copy.
  out.clear();
  for (auto& k : j) {
    Key key = k.is_string() ? keyFromName(k.get<std::string>()) : Key::None;
    if (key == Key::None) {
      err = where + ": unknown key " + k.dump();
      return false;
    }
    out.push_back(key);
  }
  return true;
}

}  // namespace

bool parseBindings(const std::string& text, InputBindings& out, std::string& err) {
  // The false turns exceptions off: bad text gives a discarded value, tested next, instead of a
  // throw.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    err = "not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    err = "the top level must be an object";
    return false;
  }
  // Keys and axes that the file does not mention keep the values the caller passed in.
  InputBindings b = out;
  for (auto& [section, value] : j.items()) {
    if (section == "keys") {
      if (!value.is_object()) {
        err = "\"keys\" must map game keys to keys";
        return false;
      }
      std::vector<std::pair<Key, Key>> moves;
      for (auto& [game, phys] : value.items()) {
        Key g = keyFromName(game);
        Key p = phys.is_string() ? keyFromName(phys.get<std::string>()) : Key::None;
        if (g == Key::None || p == Key::None) {
          err = "\"keys\": cannot map \"" + game + "\" to " + phys.dump();
          return false;
        }
        moves.emplace_back(g, p);
      }
      // A moved game key stops acting from its own key, unless some entry lands on that key.
      for (auto& [g, p] : moves) b.keyMap[static_cast<size_t>(g)] = Key::None;
      // A second pass lets two keys swap. With x on c and c on x, the first pass blanks both, then
      // C acts as X and X as C. In a single pass, blanking for the later entry would wipe the
      // mapping just made.
      for (auto& [g, p] : moves) b.keyMap[static_cast<size_t>(p)] = g;
    } else if (section == "axes") {
      if (!value.is_object()) {
        err = "\"axes\" must map axis names to their keys";
        return false;
      }
      for (auto& [name, def] : value.items()) {
        const std::string& axis = name;  // a lambda may not capture a structured binding
        auto it = std::find_if(b.axes.begin(), b.axes.end(),
                               [&](const AxisBinding& a) { return a.name == axis; });
        if (it == b.axes.end()) {
          err = "\"axes\": no axis named \"" + name + "\"";
          return false;
        }
        if (!def.is_object()) {
          err = "\"axes\".\"" + name + "\" must be an object";
          return false;
        }
        for (auto& [field, keys] : def.items()) {
          std::string where = "\"axes\".\"" + name + "\".\"" + field + "\"";
          if (field == "positive") {
            if (!readKeyList(keys, where, it->positive, err)) return false;
          } else if (field == "negative") {
            if (!readKeyList(keys, where, it->negative, err)) return false;
          } else {
            err = where + " is not a field of an axis (positive, negative)";
            return false;
          }
        }
      }
    } else {
      err = "unknown section \"" + section + "\" (keys, axes)";
      return false;
    }
  }
  out = std::move(b);
  return true;
}

InputBindings loadBindingsFile(const std::string& path) {
  InputBindings b = InputBindings::defaults();
  std::ifstream f(path, std::ios::binary);
  if (!f) return b;
  std::stringstream ss;
  ss << f.rdbuf();
  std::string err;
  // A failed parse leaves b as it was, so the return below still hands out the defaults.
  if (!parseBindings(ss.str(), b, err))
    logError("input: bindings file '", path, "' is malformed (", err, "); using the default keys");
  return b;
}

}  // namespace sk
