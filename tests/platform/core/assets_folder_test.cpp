// Where the assets are looked up: the order of the places, and the places that do not count.
#include "platform/core/assets_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/log_capture.h"
#include "support/temp_assets.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// A file tree under one temporary root: <root>/prefix/bin/skidline with share/skidline beside
// it, a portable unpack <root>/portable/{skidline,assets}, a build tree <root>/src/{build,assets}.
struct Layout {
  test::TempAssets tmp;
  std::string root = tmp.outside() + "/t";  // beside TempAssets' own assets/
  void assetsAt(const std::string& rel) const {
    fs::create_directories(root + "/" + rel + "/scenes");
  }
  void folderAt(const std::string& rel) const { fs::create_directories(root + "/" + rel); }
  std::string at(const std::string& rel) const { return root + "/" + rel; }
};

TEST(AssetsFolder, PlacesAreTriedInOrderAndOnlyRealAssetFoldersCount) {
  struct Case {
    const char* name;
    std::vector<std::string> assets;  // folders made with a scenes/ inside
    std::vector<std::string> bare;    // folders made empty
    std::string env, exe, src;        // relative to the root; empty: not given
    std::string want;                 // relative to the root; empty: none found
    std::string from;
  };
  const std::vector<Case> cases = {
      {"environment wins over everything",
       {"elsewhere", "prefix/share/skidline", "src/assets"},
       {},
       "elsewhere",
       "prefix/bin/skidline",
       "src",
       "elsewhere",
       "environment"},
      {"environment needs no scenes folder",
       {"prefix/share/skidline"},
       {"fixtures"},
       "fixtures",
       "prefix/bin/skidline",
       "",
       "fixtures",
       "environment"},
      {"a missing environment folder is passed over",
       {"prefix/share/skidline"},
       {},
       "gone",
       "prefix/bin/skidline",
       "",
       "prefix/share/skidline",
       "installed"},
      {"installed prefix before the source tree",
       {"prefix/share/skidline", "src/assets"},
       {},
       "",
       "prefix/bin/skidline",
       "src",
       "prefix/share/skidline",
       "installed"},
      {"a folder beside the executable",
       {"portable/assets", "src/assets"},
       {},
       "",
       "portable/skidline",
       "src",
       "portable/assets",
       "beside the executable"},
      {"a build folder inside the tree",
       {"src/assets"},
       {},
       "",
       "src/build/skidline",
       "",
       "src/assets",
       "beside the executable"},
      {"a stray assets folder without scenes is skipped",
       {"src/assets"},
       {"moved/assets"},
       "",
       "moved/skidline",
       "src",
       "src/assets",
       "source tree"},
      {"unknown executable: the source tree",
       {"src/assets"},
       {},
       "",
       "",
       "src",
       "src/assets",
       "source tree"},
      {"nowhere", {}, {"moved/assets"}, "", "moved/skidline", "src", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout l;
    for (auto& a : c.assets) l.assetsAt(a);
    for (auto& b : c.bare) l.folderAt(b);
    AssetsFolderClues clues;
    if (!c.env.empty()) clues.fromEnvironment = l.at(c.env);
    if (!c.exe.empty()) clues.executable = l.at(c.exe);
    if (!c.src.empty()) clues.sourceTree = l.at(c.src);
    clues.dataSubfolder = "share/skidline";
    test::LogCapture log;
    AssetsFolderChoice got = locateAssetsFolder(clues);
    EXPECT_EQ(got.path, c.want.empty() ? "" : l.at(c.want));
    EXPECT_EQ(got.from, c.from);
    if (c.env == "gone") {
      EXPECT_EQ(log.count("is not a folder"), 1);
    }
    if (c.want.empty()) {
      EXPECT_NE(got.looked.find(l.at("moved/assets")), std::string::npos);
    }
  }
}

TEST(AssetsFolder, ThisProcessUsesTheFolderItWasPointedAt) {
  // The test runner sets SKIDLINE_ASSETS to the source tree's assets; every loader joins onto it.
  ASSERT_TRUE(fs::is_directory(assetsFolder() + "/scenes"));
  EXPECT_EQ(assetPath("sounds/x.ogg"), assetsFolder() + "/sounds/x.ogg");
  EXPECT_EQ(processAssetsClues().dataSubfolder, "share/skidline");
}

}  // namespace
}  // namespace sk
