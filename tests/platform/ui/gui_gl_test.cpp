// The GUI drawn by the GPU: a throwaway SDL window with an OpenGL 3.3 core (or ES 3.0) context
// (under Xvfb with Mesa), a button and a label rendered, pixels read back. Skipped without a
// display.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/native_window.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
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

}  // namespace
}  // namespace sk::test
