// The game's assets folder and the scene and template files in it:
// assets/scenes/NAME.json and assets/templates/NAME.json, NAME a plain identifier.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets_folder.h"
#include "platform/core/engine.h"
#include "platform/io/scene_file.h"

namespace sk {

// Segments of letters, digits, '_', '-' and '.' joined by '/', none empty or starting with '.',
// at most 128 characters: a name that cannot leave the folder it is looked up in.
bool isAssetName(std::string_view name);

// "assets/scenes/NAME.json": how messages name a file, wherever the folder is.
std::string assetFileLabel(std::string_view kind, std::string_view name);

// Reads folder/kind/NAME.json into text. NotFound if there is no such file; Failed for a name
// that is not a plain identifier, a path that leads outside folder, a file that is too large
// or unreadable. Loaded means the text was read.
LoadResult readAssetFile(const std::string& folder, std::string_view kind, const std::string& name,
                         std::string& text, const FileLimits& limits = {});

// The names of the scene files of folder, sorted, for messages that say what there is.
std::vector<std::string> sceneNames(const std::string& folder = assetsFolder());

// Adds the scene source and the template source of folder to the engine.
void installAssetFiles(Engine& engine, const std::string& folder = assetsFolder(),
                       const FileLimits& limits = {});

// Loads every scene and template file of folder in an engine of its own and writes each error
// as a line to report, then a summary. Returns the number of errors.
int checkAssetFiles(const std::string& folder, std::ostream& report);

}  // namespace sk
