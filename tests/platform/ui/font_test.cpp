// Fonts: the DejaVu faces at the sizes asked, and a missing or broken file falling back to
// another face or to ImGui's own font with a log line, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/font_file.h"
#include "platform/ui/gui.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace sk::test {
namespace {

namespace fs = std::filesystem;
// The tests need the real faces in this system folder. Without them
// BrokenFilesAreRefusedWithTheReason stops at its first assertion.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu";

// Draws bold text from onGui(), without a canvas or a widget, so a face is also asked for through
// the immediate-mode path.
class Labels : public Component {
 public:
  void onGui() override {
    GuiStyle s;
    s.fontSize = 72;
    s.fontStyle = FontStyle::Bold;
    s.alignment = TextAnchor::UpperRight;
    gui::label({0, 0, 1920, 72}, "16.6 ms (60 fps)", &s);
  }
};

// A temporary font folder, removed afterwards.
struct FontDir {
  // The process id keeps test processes running side by side apart. Two FontDirs alive in one
  // process would share the folder, and the first destroyed would delete it for both.
  fs::path path = fs::temp_directory_path() / ("skidline_fonts_" + std::to_string(::getpid()));
  FontDir() { fs::create_directories(path); }
  ~FontDir() { fs::remove_all(path); }
  void write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // reader opens the file.
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  // A keep beyond the file's size copies the whole file. A source that cannot be opened gives an
  // empty copy, not an error.
  void copyTruncated(const std::string& name, size_t keep) {
    std::ifstream in(kDejaVu + "/" + name, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    write(name, all.substr(0, std::min(keep, all.size())));
  }
};

TEST(FontFile, BrokenFilesAreRefusedWithTheReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* why;
  };
  std::vector<uint8_t> real;
  std::string why;
  ASSERT_TRUE(readFontFile(kDejaVu + "/DejaVuSans.ttf", real, why)) << why;
  // 4000 bytes keep the header, but the font's tables reach past the cut. The real file must be at
  // least this long for the iterators to stay in range.
  std::vector<uint8_t> truncated(real.begin(), real.begin() + 4000);
  // The first 12 bytes are a TrueType file's header, and bytes 4 and 5 hold its table count.
  // Zeroing them leaves a valid signature with no tables, so the check gets as far as the
  // directory.
  std::vector<uint8_t> noTables(real.begin(), real.begin() + 12);
  noTables[4] = noTables[5] = 0;
  std::vector<Case> cases = {
      {{'h', 'e', 'l', 'l', 'o'}, "too short"},
      {std::vector<uint8_t>(64, 0x41), "not a TrueType font"},
      {noTables, "table directory"},
      {truncated, "truncated"},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(checkFontData(c.bytes, why));
    // Only a part of the message is matched, so the wording around it can change.
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  EXPECT_FALSE(readFontFile("/nonexistent/DejaVuSans.ttf", real, why));
}

TEST(FontAtlasSizes, SizesAreBakedWhenFirstAskedAndScaledMeanwhile) {
  ImGuiContext* ctx = ImGui::CreateContext();
  {
    // The inner scope ends the FontAtlas before the ImGui context whose atlas it fills is
    // destroyed.
    FontAtlas fonts(kDejaVu);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    EXPECT_TRUE(fonts.refresh(atlas));
    EXPECT_FALSE(fonts.usingFallback());
    ImFont* first = fonts.font(FontStyle::Italic, 72);  // not baked yet: a stand-in
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(fonts.refresh(atlas));
    // 70 shares the step of 72, so it gets the font baked for the earlier request and leaves
    // nothing new for the next refresh.
    ImFont* baked = fonts.font(FontStyle::Italic, 70);
    EXPECT_FLOAT_EQ(baked->FontSize, 72);
    EXPECT_FALSE(fonts.refresh(atlas));  // nothing new asked
    // 500 comes down to 128, so huge text does not get a bake of its own size.
    EXPECT_EQ(FontAtlas::sizeStep(500), 128);
  }
  ImGui::DestroyContext(ctx);
}

// Headless, nothing shows the glyphs: new sizes are drawn from the one baked size instead of
// rebuilding the atlas each time a text of another size appears.
TEST(FontAtlasSizes, HeadlessBakesOnceWhateverSizesAppear) {
  Engine engine;
  GuiDeviceOptions o;
  o.drawWithoutScreen = true;
  GuiDevice gui(engine, o);
  GameObject& c = engine.scene().createObject("canvas");
  c.addComponent<Canvas>();
  int drawnBefore = 0;
  for (float size : {24.0f, 72.0f, 160.0f}) {
    GameObject& t = engine.scene().createObject("text", &c.transform());
    t.addComponent<RectTransform>().sizeDelta = {800, 200};
    Text& text = t.addComponent<Text>();
    text.text = "3/8";
    text.fontSize = size;
    engine.frame(1.0f / 60);
    // Earlier texts stay on the canvas, so the count must grow on each pass: one text, then two,
    // then three.
    EXPECT_GT(gui.stats().vertices, drawnBefore) << size;  // the new text is drawn all the same
    drawnBefore = gui.stats().vertices;
  }
  EXPECT_EQ(gui.stats().fontBuilds, 1);
}

TEST(FontFallback, BrokenOrMissingFacesFallBackWithALogLine) {
  FontDir dir;
  // 5000 bytes are enough to pass the length check, so this file is refused for its signature.
  dir.write("DejaVuSans.ttf", std::string(5000, 'x'));  // corrupt regular face
  dir.copyTruncated("DejaVuSans-Bold.ttf", 30000);      // cut short
  // italic and bold italic missing
  std::vector<std::string> lines;
  // The sink holds a reference to lines, so it must be removed before lines goes out of scope.
  int sink = addLogSink([&](LogLevel l, const std::string& s) {
    if (l >= LogLevel::Warning) lines.push_back(s);
  });
  {
    Engine engine;
    GuiDeviceOptions o;
    o.width = 1920;
    o.height = 1080;
    o.fontDir = dir.path.string();
    o.drawWithoutScreen = true;
    GuiDevice gui(engine, o);
    engine.scene().createObject("fps").addComponent<Labels>();
    GameObject& c = engine.scene().createObject("canvas");
    c.addComponent<Canvas>();
    GameObject& t = engine.scene().createObject("title", &c.transform());
    t.addComponent<RectTransform>().sizeDelta = {800, 100};
    t.addComponent<Text>().text = "Garage";
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(gui.stats().fallbackFont);
    EXPECT_GT(gui.stats().vertices, 0);  // the text is still drawn, in ImGui's font
    // Only the Text counts as a widget; the label drawn from onGui() does not.
    EXPECT_EQ(gui.stats().widgetsDrawn, 1);
  }
  removeLogSink(sink);
  // Two frames ran, so four lines in all also show that the warnings are not repeated each frame.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("DejaVuSans.ttf' is not a TrueType font"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("truncated"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("cannot open"), std::string::npos) << lines[2];
}

TEST(FontFallback, BoldItalicFallsBackToBold) {
  FontDir dir;
  // 1 << 30 is far more than the file holds, so this is a full, valid copy.
  dir.copyTruncated("DejaVuSans-Bold.ttf", 1 << 30);
  dir.copyTruncated("DejaVuSans.ttf", 1 << 30);
  int sink = addLogSink([](LogLevel, const std::string&) {});
  FontAtlas fonts(dir.path.string());
  removeLogSink(sink);
  // Face 0 is the regular one and 1 the bold. Without italic files, bold italic keeps its weight
  // and loses its slant, while plain italic ends at the regular face.
  EXPECT_EQ(fonts.faceFor(FontStyle::BoldAndItalic), 1);
  EXPECT_EQ(fonts.faceFor(FontStyle::Italic), 0);
  EXPECT_EQ(fonts.faceFor(FontStyle::Bold), 1);
}

}  // namespace
}  // namespace sk::test
