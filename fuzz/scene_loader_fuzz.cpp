// libFuzzer target: any bytes as a scene file and as a template file. The loader must refuse
// what it cannot read with a message; it must never crash, hang or leak. What it accepts is
// brought to life, its bindings are pressed and it is instantiated, so that a file the loader
// lets through cannot leave the scene inconsistent either.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/scene.h"
#include "platform/io/asset_files.h"
#include "support/field_zoo.h"

namespace {

sk::Engine& fuzzEngine() {
  // Reachable until exit, so not a leak. Templates named by inputs come from the game's assets
  // and the test fixtures, and stay cached like in the game.
  static sk::Engine* engine = [] {
    auto* e = new sk::Engine;
    sk::installAssetFiles(*e, SKIDLINE_SOURCE_DIR "/tests/platform/io/fixtures");
    sk::installAssetFiles(*e, SKIDLINE_SOURCE_DIR "/assets");
    return e;
  }();
  return *engine;
}

void pressBindings(sk::Scene& scene) {
  for (auto* zoo : scene.findObjectsOfType<sk::test::FieldZoo>(true))
    for (auto& b : zoo->onClick) b.invoke();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sk::Engine& engine = fuzzEngine();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  sk::test::journal().clear();
  {
    sk::Scene scene(engine, "fuzz");
    if (sk::loadSceneText(text, "fuzz.json", scene).status == sk::LoadStatus::Loaded) {
      scene.activate();
      pressBindings(scene);
      scene.shutdown();
    }
  }
  {
    sk::Scene store(engine, "fuzz templates", true);
    sk::Scene scene(engine, "fuzz");
    scene.activate();
    sk::GameObject* root = nullptr;
    if (sk::loadTemplateText(text, "fuzz.json", store, root).status == sk::LoadStatus::Loaded) {
      scene.instantiate(*root);
      pressBindings(scene);
    }
    scene.shutdown();
  }
  return 0;
}
