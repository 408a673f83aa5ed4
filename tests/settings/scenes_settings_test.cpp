// Every shipped scene that draws honours the graphics settings: it holds one Load_Settings, and
// only the garage, the game's first scene, applies resolution, multisampling and quality level.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/io/asset_files.h"
#include "platform/render/camera.h"
#include "platform/render/post_process.h"
#include "settings/Load_Settings.h"
#include "support/prefs_dir.h"

namespace game::test {
namespace {

TEST(ShippedScenes, EachSceneThatDrawsHoldsOneLoadSettingsAndOnlyTheGarageIsFirst) {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  engine.setService(&prefs.store);
  sk::installAssetFiles(engine);
  int drawing = 0;
  for (auto& f : std::filesystem::directory_iterator(sk::assetsFolder() + "/scenes")) {
    if (f.path().extension() != ".json") continue;
    std::string name = f.path().stem().string();
    SCOPED_TRACE(name);
    ASSERT_TRUE(engine.loadSceneNow(name));
    sk::Scene& s = engine.scene();
    if (s.findObjectsOfType<sk::Camera>(true).empty()) continue;
    // The screen shown while the saved progress (the settings with it) cannot be read yet.
    if (name == "progressWait") continue;
    ++drawing;
    auto loaders = s.findObjectsOfType<Load_Settings>(true);
    ASSERT_EQ(loaders.size(), 1u) << "a scene that draws holds one Load_Settings";
    EXPECT_EQ(loaders[0]->isFirstScene, name == "awakeScene");
    sk::Camera* main = sk::Camera::main(s);
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->gameObject().getComponent<sk::PostProcessLayer>(), nullptr)
        << "the post effects and TAA switches need a layer on the main camera";
  }
  EXPECT_GE(drawing, 3);
}

}  // namespace
}  // namespace game::test
