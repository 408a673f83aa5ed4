// Parses JSON text within FileLimits, so that the code walking the result may recurse freely.
// Platform-internal: nlohmann types stay inside src/platform/io.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/io/scene_file.h"

namespace sk {

using Json = nlohmann::json;

// False with err ("malformed JSON: ...", "... at /objects/0/name") if the text is not JSON,
// breaks a limit or repeats a key in one object.
bool parseJsonWithin(std::string_view text, const FileLimits& limits, Json& out, std::string& err);

// A short rendering of a value for messages: "heavy" in quotes, numbers, "an object", "a list".
std::string describeJson(const Json& j);

}  // namespace sk
