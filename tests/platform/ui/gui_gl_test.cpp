// The GUI drawn by the GPU: a throwaway SDL window with an OpenGL 3.3 core (or ES 3.0) context
// (under Xvfb with Mesa), a button and a label rendered, pixels read back. Skipped without a
// display.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/native_window.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/palette.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace sk::test {
namespace {

class Caption : public Component {
 public:
  void onGui() override { gui::button({20, 20, 200, 60}, "Next"); }
};

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    // SKIDLINE_GLES=1 (CI's second GL run): OpenGL ES 3.0 through EGL, as the game asks for it.
    const char* es = std::getenv("SKIDLINE_GLES");
    const bool gles = es && std::string(es) == "1";
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, gles ? "1" : "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("gui test", 0, 0, 640, 360, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
    if (context) {
      SDL_GL_MakeCurrent(window, context);
      native::setWindow(window, context);
    }
  }
  ~GlWindow() {
    native::setWindow(nullptr, nullptr);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    // SDL's video stays up until the process ends: quitting it unloads the GL driver, and what
    // the driver keeps for the process would then reach the leak check with no library name
    // for its suppressions to match.
  }
  bool ok() const { return context != nullptr; }
};

Color pixelAt(int x, int y, int height) {
  unsigned char p[4] = {};
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

TEST(GuiOnTheGpu, WidgetsAndImmediateButtonsReachTheScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  GlWindow w;
  if (!w.ok()) GTEST_SKIP() << "no OpenGL context: " << SDL_GetError();
  {
    Engine engine;
    GuiDevice gui(engine);
    Scene& s = engine.scene();
    GameObject& canvas = s.createObject("canvas");
    canvas.addComponent<Canvas>();
    GameObject& b = s.createObject("start", &canvas.transform());
    auto& rt = b.addComponent<RectTransform>();
    rt.sizeDelta = {600, 240};
    rt.setAnchoredPosition({0, -200});
    b.addComponent<Button>().tone = ButtonTone::Accent;
    GameObject& label = s.createObject("label", &b.transform());
    label.addComponent<RectTransform>().sizeDelta = {600, 240};
    auto& t = label.addComponent<Text>();
    t.text = "START";
    t.fontSize = 90;
    t.alignment = TextAnchor::MiddleCenter;
    s.createObject("hud").addComponent<Caption>();

    for (int i = 0; i < 3; ++i) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      engine.frame(1.0f / 60);
    }
    EXPECT_TRUE(gui.stats().rendered);
    EXPECT_EQ(gui.screenSize(), Vec2(640, 360));
    // 640x360 is a third of the reference: the button spans x 220..420, y 206..286.
    Color face = pixelAt(225, 276, 360);  // near its lower left corner, clear of the text
    EXPECT_NEAR(face.g, palette::kAccent.g, 0.08f);
    EXPECT_NEAR(face.r, palette::kAccent.r, 0.08f);
    Color outside = pixelAt(600, 20, 360);
    EXPECT_LT(outside.r + outside.g + outside.b, 0.05f);
    // The text is white over the button's green.
    int white = 0;
    for (int x = 250; x < 390; ++x)
      if (pixelAt(x, 246, 360).r > 0.9f) ++white;
    EXPECT_GT(white, 5);
    // The immediate-mode button, in the palette's blue.
    Color next = pixelAt(30, 70, 360);
    EXPECT_NEAR(next.b, palette::kSecondary.b, 0.1f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// A HUD in small: a translucent rounded panel with a caption, a clock that changes every frame,
// and an immediate-mode box whose colour changes once, late.
class Pedal : public Component {
 public:
  bool held = false;
  void onGui() override {
    gui::box({440, 250, 120, 80},
             held ? Color{1, 0.8f, 0.25f, 0.7f} : Color{0.1f, 0.12f, 0.2f, 0.45f}, 16);
    gui::label({440, 250, 120, 80}, "GAS");
  }
};

struct HudFrames {
  std::vector<std::vector<unsigned char>> frames;  // the window after each frame
  GuiDevice::Stats stats;
};

HudFrames drawHud(bool stillLayer, int frames, const std::function<void(Scene&, int)>& step) {
  HudFrames out;
  Engine engine;
  GuiDeviceOptions o;
  o.stillLayer = stillLayer;
  GuiDevice gui(engine, o);
  Scene& s = engine.scene();
  GameObject& canvas = s.createObject("canvas");
  canvas.addComponent<Canvas>();
  GameObject& panel = s.createObject("panel", &canvas.transform());
  auto& rt = panel.addComponent<RectTransform>();
  rt.sizeDelta = {700, 420};
  rt.setAnchoredPosition({-400, 100});
  auto& img = panel.addComponent<Image>();
  img.color = {0.1f, 0.11f, 0.15f, 0.6f};
  img.cornerRadius = 30;
  for (const char* name : {"caption", "clock"}) {
    GameObject& t = s.createObject(name, &panel.transform());
    t.addComponent<RectTransform>().sizeDelta = {600, 150};
    t.getComponent<RectTransform>()->setAnchoredPosition({0, name[1] == 'a' ? 100.0f : -80.0f});
    auto& text = t.addComponent<Text>();
    text.text = name;
    text.fontSize = 80;
  }
  s.createObject("pedal").addComponent<Pedal>();
  for (int i = 0; i < frames; ++i) {
    step(s, i);
    // A background that is not flat, as the race behind the HUD.
    glClearColor(0.2f + 0.05f * static_cast<float>(i % 3), 0.45f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine.frame(1.0f / 60);
    std::vector<unsigned char> px(640 * 360 * 4);
    glReadPixels(0, 0, 640, 360, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    out.frames.push_back(std::move(px));
  }
  out.stats = gui.stats();
  return out;
}

int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (i % 4 != 3) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

// What stays the same is drawn once and copied; the frames are those of drawing everything,
// frame by frame, and what changes (the clock, the caption and the pedal late) shows at once.
TEST(GuiOnTheGpu, StillItemsDrawnOnceLookTheSameAndFollowChanges) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  GlWindow w;
  if (!w.ok()) GTEST_SKIP() << "no OpenGL context: " << SDL_GetError();
  const int kFrames = 24;
  auto step = [](Scene& s, int i) {
    s.find("canvas/panel/clock")->getComponent<Text>()->text = "0:0" + std::to_string(i);
    if (i == 10) s.find("canvas/panel/caption")->getComponent<Text>()->text = "LAP 2";
    if (i == 12) s.find("pedal")->getComponent<Pedal>()->held = true;
  };
  HudFrames cached = drawHud(true, kFrames, step);
  HudFrames plain = drawHud(false, kFrames, step);
  ASSERT_EQ(cached.frames.size(), plain.frames.size());
  for (int i = 0; i < kFrames; ++i)
    EXPECT_LE(largestDifference(cached.frames[i], plain.frames[i]), 2) << "frame " << i;
  // The panel, the caption and the pedal come from the texture; the clock never does.
  EXPECT_GE(cached.stats.stillItems, 3);
  EXPECT_GE(cached.stats.liveItems, 1);
  EXPECT_EQ(plain.stats.stillItems, 0);
  // Drawn when they first settled, and again each time a still item changed or came back.
  EXPECT_GE(cached.stats.stillBuilds, 1);
  EXPECT_LE(cached.stats.stillBuilds, 6);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace sk::test
