/*
 * Turns text into a JSON tree in two passes. The first feeds parser events to a checker that keeps
 * a stack of open objects and lists, counts values and stops at the first broken limit or repeated
 * key; the second builds the tree. The caller's result is assigned only after the first pass
 * succeeds, and either pass reports failure as false with a message.
 */
#include "platform/io/json_guard.h"

#include <unordered_set>
#include <vector>

namespace sk {
namespace {

// A first pass over the text that checks the limits before any value is built. nlohmann's
// SAX parser is iterative, so a deeply nested file cannot overflow the stack here.
class LimitCheck {
 public:
  explicit LimitCheck(const FileLimits& l) : limits_(l) {}

  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(Json::number_integer_t) { return scalar(); }
  bool number_unsigned(Json::number_unsigned_t) { return scalar(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return scalar(); }
  bool string(Json::string_t& s) {
    if (s.size() > limits_.maxStringBytes)
      return fail("a string is longer than " + std::to_string(limits_.maxStringBytes) + " bytes");
    return scalar();
  }
  bool binary(Json::binary_t&) { return fail("binary data is not JSON"); }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  // The stored copy is cut to the limit first, so an oversized key does not swell the error path.
  // The set belongs to one object, so the same key may occur again in another; a repeat within one
  // would otherwise be dropped without notice when the tree is built.
  bool key(Json::string_t& k) {
    Frame& f = frames_.back();
    f.key = k.substr(0, limits_.maxKeyBytes);
    if (k.size() > limits_.maxKeyBytes)
      return fail("a key is longer than " + std::to_string(limits_.maxKeyBytes) + " bytes");
    if (!f.keys.insert(k).second)
      return fail("the key '" + f.key + "' appears twice in one object");
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 2, column 3: ..." -> from "parse".
    std::string what = e.what();
    size_t p = what.find("] ");
    error_ = "malformed JSON: " + (p == std::string::npos ? what : what.substr(p + 2));
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  struct Frame {
    bool object = false;
    size_t count = 0;  // list elements so far
    std::string key;
    std::unordered_set<std::string> keys;
  };

  // Containers count as values too: [1, 2] makes three. The list limit applies only directly
  // inside a list; members of an object count towards the total alone.
  bool value() {
    if (++values_ > limits_.maxValues)
      return fail("the file holds more than " + std::to_string(limits_.maxValues) + " values");
    if (!frames_.empty() && !frames_.back().object && ++frames_.back().count > limits_.maxListSize)
      return fail("a list is longer than " + std::to_string(limits_.maxListSize));
    return true;
  }
  bool scalar() { return value(); }
  bool open(bool object) {
    // The container is counted in its parent before its own frame is pushed. With maxDepth 2,
    // [[1]] passes and the third bracket of [[[1]]] fails.
    if (!value()) return false;
    if (frames_.size() >= limits_.maxDepth)
      return fail("values nest deeper than " + std::to_string(limits_.maxDepth) + " levels");
    frames_.emplace_back();
    frames_.back().object = object;
    return true;
  }
  bool close() {
    frames_.pop_back();
    return true;
  }
  // The false result travels back through the callback and makes the parser stop, so the first
  // message is the one kept.
  bool fail(const std::string& what) {
    std::string at;
    for (auto& f : frames_) at += "/" + (f.object ? f.key : std::to_string(f.count - 1));
    if (at.size() > 160) at = at.substr(0, 157) + "...";
    error_ = what + (at.empty() ? "" : " (at " + at + ")");
    return false;
  }

  const FileLimits& limits_;
  std::vector<Frame> frames_;
  size_t values_ = 0;
  std::string error_;
};

}  // namespace

bool parseJsonWithin(std::string_view text, const FileLimits& limits, Json& out, std::string& err) {
  if (text.size() > limits.maxFileBytes) {
    err = "the file is larger than " + std::to_string(limits.maxFileBytes) + " bytes";
    return false;
  }
  LimitCheck check(limits);
  if (!Json::sax_parse(text.begin(), text.end(), &check)) {
    err = check.error().empty() ? "malformed JSON" : check.error();
    return false;
  }
  try {
    // Parses the same text again, now that its size, depth and number of values are known to be
    // within the limits.
    out = Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    err = std::string("malformed JSON: ") + e.what();
    return false;
  }
  return true;
}

std::string describeJson(const Json& j) {
  if (j.is_object()) return "an object";
  if (j.is_array()) return "a list";
  // Invalid UTF-8 is replaced, because dump() throws on it by default and the message being built
  // would be lost.
  std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

}  // namespace sk
