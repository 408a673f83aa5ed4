// skidline --check-assets: every scene and template file loaded, every error reported.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"

namespace sk {
namespace fs = std::filesystem;

// Lists the .json files under templates and scenes in the asset folder, then loads them one by one
// through an Engine of its own. A failure is written to the report and counted, and the walk goes
// on to the next file. The command registered below turns that count into an exit code.
int checkAssetFiles(const std::string& folder, std::ostream& report) {
  Engine engine;
  installAssetFiles(engine, folder);
  int errors = 0;
  auto error = [&](const std::string& msg) {
    report << "error: " << msg << "\n";
    ++errors;
  };
  auto namesIn = [&](const char* kind) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(fs::path(folder) / kind, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
      fs::path p = it->path();
      if (p.extension() != ".json") continue;
      std::string name = p.stem().string();
      // A badly named file is counted as an error but left out of the list, so the summary's
      // totals do not include it.
      if (isPlainIdentifier(name))
        names.push_back(name);
      else
        error(assetFileLabel(kind, name) + ": the file name is not a plain identifier");
    }
    // Directory order is unspecified; sorting keeps the report in a steady order.
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> templates = namesIn("templates"), scenes = namesIn("scenes");
  for (auto& name : templates) {
    std::string err;
    if (!engine.findTemplate(name, &err)) error(err);
  }
  for (auto& name : scenes) {
    std::unique_ptr<Scene> scene;
    LoadResult r = engine.buildScene(name, scene);
    if (r.status != LoadStatus::Loaded) error(r.error);
  }
  report << "checked " << scenes.size() << " scenes and " << templates.size() << " templates in "
         << folder << ": " << errors << (errors == 1 ? " error" : " errors") << "\n";
  return errors;
}

namespace {

[[maybe_unused]] const bool registered = [] {
  registerCommand(
      {"--check-assets", "", "load every scene and template in assets/ and report every error"},
      [](const AppConfig&, Engine&) {
        // The count itself would not do as an exit status: POSIX keeps the low 8 bits, so 256
        // errors would read as 0.
        return checkAssetFiles(assetsFolder(), std::cerr) == 0 ? 0 : 1;
      });
  return true;
}();

}  // namespace
}  // namespace sk
