/*
 * Maps scene and template names to JSON files below an assets folder and connects them to the
 * engine as loading sources. Each source callback first reads the text with readAssetFile, which
 * checks the name, the resolved path and the size, and only then passes it to the scene or
 * template parser. Template loads can nest, so the template callback keeps a shared stack of the
 * names in progress to stop cycles and excessive depth.
 */
#include "platform/io/asset_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace sk {
namespace fs = std::filesystem;

bool isAssetName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  size_t start = 0;
  // The loop also runs with start equal to the size, so that a trailing slash is seen as an empty
  // last segment: for "a/" the second round starts at 2 and fails. For "ab" start becomes 3 and
  // the loop ends.
  while (start <= name.size()) {
    size_t end = std::min(name.find('/', start), name.size());
    std::string_view seg = name.substr(start, end - start);
    // Refusing a leading dot rules out "." and ".." as well as hidden files.
    if (seg.empty() || seg[0] == '.') return false;
    for (char c : seg)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
        return false;
    start = end + 1;
  }
  return true;
}

std::string assetFileLabel(std::string_view kind, std::string_view name) {
  return "assets/" + std::string(kind) + "/" + std::string(name) + ".json";
}

LoadResult readAssetFile(const std::string& folder, std::string_view kind, const std::string& name,
                         std::string& text, const FileLimits& limits) {
  // Only a plain identifier is ever put into a path, so no name can climb out of the folder.
  if (!isPlainIdentifier(name))
    return {LoadStatus::Failed, "'" + name + "' is not a plain identifier"};
  std::string label = assetFileLabel(kind, name);
  std::error_code ec;
  fs::path file = fs::path(folder) / kind / (name + ".json");
  fs::file_status st = fs::status(file, ec);
  // An error while asking for the status also counts as NotFound, not as Failed.
  if (ec || !fs::exists(st)) return {LoadStatus::NotFound, label + ": no such file"};
  if (!fs::is_regular_file(st)) return {LoadStatus::Failed, label + ": not a regular file"};
  // A symbolic link inside the folder must not lead out of it either.
  fs::path root = fs::canonical(folder, ec);
  // If the folder itself could not be resolved, the second call is skipped, since it would
  // overwrite ec and lose the first error.
  fs::path real = ec ? fs::path() : fs::canonical(file, ec);
  if (ec) return {LoadStatus::Failed, label + ": cannot be resolved: " + ec.message()};
  // Both paths are canonical here, so comparing them as text is enough. With root /g/assets,
  // /g/assets/scenes/a.json gives scenes/a.json, while /g/other/a.json gives ../other/a.json and
  // is refused.
  fs::path rel = real.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..")
    return {LoadStatus::Failed, label + ": leads outside the assets folder"};
  uintmax_t size = fs::file_size(real, ec);
  if (ec) return {LoadStatus::Failed, label + ": cannot be read: " + ec.message()};
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > limits.maxFileBytes)
    return {LoadStatus::Failed,
            label + ": larger than " + std::to_string(limits.maxFileBytes) + " bytes"};
  // Binary mode keeps the number of bytes read equal to the file size; newline translation could
  // make the read below come up short.
  std::ifstream in(real, std::ios::binary);
  text.assign(static_cast<size_t>(size), '\0');
  // A file that has shrunk since its size was taken fails here. text has already been overwritten
  // by then, so callers must not use it after a failure.
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(size)))
    return {LoadStatus::Failed, label + ": cannot be read"};
  return {LoadStatus::Loaded, {}};
}

void installAssetFiles(Engine& engine, const std::string& folder, const FileLimits& limits) {
  engine.addSceneSource([folder, limits](const std::string& name, Scene& into) {
    std::string text;
    LoadResult r = readAssetFile(folder, "scenes", name, text, limits);
    if (r.status != LoadStatus::Loaded) return r;
    return loadSceneText(text, assetFileLabel("scenes", name), into, limits);
  });
  // The templates being loaded, innermost last: a template that places itself, directly or
  // through others, would otherwise load forever.
  auto loading = std::make_shared<std::vector<std::string>>();
  engine.addTemplateSource(
      [folder, limits, loading](const std::string& name, Scene& store, GameObject*& root) {
        std::string text;
        LoadResult r = readAssetFile(folder, "templates", name, text, limits);
        if (r.status != LoadStatus::Loaded) return r;
        // Shows the path that led here for messages: with a and b in progress and a asked for
        // again, it gives "a > b > a".
        auto chain = [&] {
          std::string s;
          for (auto& n : *loading) s += n + " > ";
          return s + name;
        };
        if (std::find(loading->begin(), loading->end(), name) != loading->end())
          return LoadResult{LoadStatus::Failed,
                            "template '" + name + "' contains itself (" + chain() + ")"};
        // The stack holds the enclosing templates only, so with a limit of 2 the third level is
        // refused.
        if (loading->size() >= limits.maxTemplateNesting)
          return LoadResult{LoadStatus::Failed, "templates nest deeper than " +
                                                    std::to_string(limits.maxTemplateNesting) +
                                                    " (" + chain() + ")"};
        // The name must be on the stack while the text is parsed, because placing another template
        // there comes back into this callback.
        loading->push_back(name);
        r = loadTemplateText(text, assetFileLabel("templates", name), store, root, limits);
        loading->pop_back();
        return r;
      });
}

std::vector<std::string> sceneNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec given, a missing scenes folder yields an empty list instead of an exception.
  for (auto& e : fs::directory_iterator(fs::path(folder) / "scenes", ec)) {
    std::string stem = e.path().stem().string();
    // Applies the same name rule as readAssetFile, so no name is listed that it would refuse.
    if (e.path().extension() == ".json" && isPlainIdentifier(stem)) names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sk
