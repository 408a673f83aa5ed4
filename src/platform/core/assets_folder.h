// The one place that decides where the game's assets are (scenes, templates, textures, meshes,
// sprites, sounds). Every loader asks here, so a moved or installed game finds all of them.
#pragma once

#include <string>
#include <string_view>

namespace sk {

// What the lookup sees; filled from the process by assetsFolder(), by hand in tests.
struct AssetsFolderClues {
  std::string fromEnvironment;  // $SKIDLINE_ASSETS, empty when unset
  std::string executable;       // the running executable's path, empty if unknown
  std::string dataSubfolder;    // the installed data folder below the prefix: "share/skidline"
  std::string sourceTree;       // the tree the game was built from, empty if not compiled in
};

struct AssetsFolderChoice {
  std::string path;       // empty: none of the places holds the assets
  std::string_view from;  // "environment", "installed", "beside the executable", "source tree"
  std::string looked;     // every place tried, for the error when none fits
};

// In this order: $SKIDLINE_ASSETS (any folder; one that does not exist is skipped), then the
// installed prefix (<executable>/../share/skidline), then an assets folder beside the executable
// (<executable folder>/assets, then its parent's assets), then the source tree's assets. Apart
// from the environment's, a place counts only if it holds a scenes folder, so a stray "assets"
// folder of something else is passed over.
AssetsFolderChoice locateAssetsFolder(const AssetsFolderClues& clues);

// The clues of this process.
AssetsFolderClues processAssetsClues();

// The assets folder of this process, located once. When no place holds the assets
// it logs every place tried and answers the source tree's folder, so loads fail by file name.
const std::string& assetsFolder();

// assetsFolder() + "/" + relative.
std::string assetPath(std::string_view relative);

}  // namespace sk
