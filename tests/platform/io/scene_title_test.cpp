// A scene file's title: the name the loading screen shows, known to the engine while that
// scene loads and forgotten after; a title that is not a short text refuses the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/io/scene_file.h"
#include "platform/window/pixel_font.h"

namespace sk::test {
namespace {

TEST(SceneTitle, IsTheLoadingTitleWhileItsSceneLoadsAndNotAfter) {
  Engine engine;
  std::vector<std::string> seen;
  engine.setLoadProgressHandler(
      [&](const std::string&, float) { seen.push_back(engine.loadingTitle()); });
  engine.addSceneSource([](const std::string& name, Scene& into) -> LoadResult {
    if (name == "hills")
      return loadSceneText(R"({"format": 1, "title": "Meadow Hills", "objects": [{"name": "a"}]})",
                           "hills.json", into);
    if (name == "plain") return loadSceneText(R"({"objects": []})", "plain.json", into);
    return {};
  });
  ASSERT_TRUE(engine.loadSceneNow("hills"));
  EXPECT_EQ(engine.scene().title(), "Meadow Hills");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "");  // before the file is read
  EXPECT_EQ(seen.back(), "Meadow Hills");
  EXPECT_EQ(engine.loadingTitle(), "");
  seen.clear();
  ASSERT_TRUE(engine.loadSceneNow("plain"));
  for (const std::string& t : seen) EXPECT_EQ(t, "");
}

TEST(SceneTitle, ATitleThatIsNotAShortTextRefusesTheFile) {
  Engine engine;
  const char* bad[] = {R"({"title": 3, "objects": []})",
                       R"({"title": ")"
                       "0123456789012345678901234567890123456789012345678901234567890123456789"
                       R"(", "objects": []})"};
  for (const char* text : bad) {
    Scene s(engine, "x");
    LoadResult r = loadSceneText(text, "bad.json", s);
    EXPECT_EQ(r.status, LoadStatus::Failed) << text;
    EXPECT_NE(r.error.find("\"title\""), std::string::npos) << r.error;
  }
  // A template has no title.
  Scene store(engine, "t", true);
  GameObject* root = nullptr;
  EXPECT_EQ(
      loadTemplateText(R"({"title": "x", "root": {"name": "r"}})", "t.json", store, root).status,
      LoadStatus::Failed);
}

TEST(PixelFont, DrawsLettersInCapitalsDigitsAndLeavesGapsForTheRest) {
  auto a = render::pixelGlyph('A');
  EXPECT_EQ(a, render::pixelGlyph('a'));
  EXPECT_EQ(a[0], 0b01110);  // the top of the A
  EXPECT_EQ(a[3], 0b11111);  // its bar
  EXPECT_NE(render::pixelGlyph('7'), (std::array<unsigned char, 7>{}));
  EXPECT_EQ(render::pixelGlyph('~'), (std::array<unsigned char, 7>{}));
  EXPECT_EQ(render::pixelTextWidth("AB", 3), 11 * 3);
  EXPECT_EQ(render::pixelTextWidth("", 3), 0);
}

}  // namespace
}  // namespace sk::test
