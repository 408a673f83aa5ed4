/*
 * Finds the assets folder by trying candidate places in order and keeps the answer for the life of
 * the process. The search depends only on the clues it is given and on the file system, while
 * processAssetsClues gathers the real clues from the environment, the /proc link and compile-time
 * macros. assetsFolder joins the two, and assetPath builds on its answer.
 */
#include "platform/core/assets_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

#ifndef SKIDLINE_INSTALL_DATA_SUBFOLDER
#define SKIDLINE_INSTALL_DATA_SUBFOLDER "share/skidline"
#endif

namespace sk {
namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& p) {
  // The error_code overload reports trouble as false instead of throwing, so an unreadable path
  // counts as no folder.
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

bool holdsAssets(const fs::path& p) {
  return isFolder(p / "scenes");
}

}  // namespace

AssetsFolderChoice locateAssetsFolder(const AssetsFolderClues& clues) {
  AssetsFolderChoice c;
  auto tryPlace = [&](const fs::path& p, std::string_view from, bool needScenes) {
    if (p.empty()) return false;
    // Noted before the test, so that the list also holds the places that are turned down.
    c.looked += (c.looked.empty() ? "" : ", ") + p.string();
    if (needScenes ? !holdsAssets(p) : !isFolder(p)) return false;
    c.path = p.lexically_normal().string();
    // lexically_normal keeps a trailing slash, so "/opt/game/" is cut to "/opt/game"; the size
    // check leaves the root "/" whole.
    if (c.path.size() > 1 && c.path.back() == '/') c.path.pop_back();
    c.from = from;
    return true;
  };
  if (!clues.fromEnvironment.empty()) {
    if (tryPlace(clues.fromEnvironment, "environment", false)) return c;
    logWarning("SKIDLINE_ASSETS='", clues.fromEnvironment, "' is not a folder; looking elsewhere");
  }
  if (!clues.executable.empty()) {
    fs::path bin = fs::path(clues.executable).parent_path();
    // For /usr/bin/skidline, bin is /usr/bin and the place tried is /usr/share/skidline.
    if (!clues.dataSubfolder.empty() &&
        tryPlace(bin.parent_path() / clues.dataSubfolder, "installed", true))
      return c;
    if (tryPlace(bin / "assets", "beside the executable", true)) return c;
    // A build folder inside the tree: build/skidline next to assets/.
    if (tryPlace(bin.parent_path() / "assets", "beside the executable", true)) return c;
  }
  if (!clues.sourceTree.empty() &&
      tryPlace(fs::path(clues.sourceTree) / "assets", "source tree", true))
    return c;
  return c;
}

AssetsFolderClues processAssetsClues() {
  AssetsFolderClues clues;
  // A variable set to the empty string counts as unset.
  if (const char* e = std::getenv("SKIDLINE_ASSETS"); e && *e) clues.fromEnvironment = e;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) clues.executable = exe.string();
  clues.dataSubfolder = SKIDLINE_INSTALL_DATA_SUBFOLDER;
#ifdef SKIDLINE_SOURCE_DIR
  clues.sourceTree = SKIDLINE_SOURCE_DIR;
#endif
  return clues;
}

const std::string& assetsFolder() {
  // The static is filled on the first call, so a later change of the environment has no effect.
  static const std::string folder = [] {
    AssetsFolderClues clues = processAssetsClues();
    AssetsFolderChoice c = locateAssetsFolder(clues);
    if (!c.path.empty()) return c.path;
    logError("no assets folder found (looked in ", c.looked,
             "); set SKIDLINE_ASSETS to the folder that holds scenes/");
    return (clues.sourceTree.empty() ? std::string(".") : clues.sourceTree) + "/assets";
  }();
  return folder;
}

std::string assetPath(std::string_view relative) {
  return assetsFolder() + "/" + std::string(relative);
}

}  // namespace sk
