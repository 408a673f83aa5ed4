// The GUI device: owns the frame's GUI pass. Each frame it lays out the active canvases,
// routes the pointer events (mouse and touch from the window, or injected by tests and
// autoplay) to the retained widgets, draws them in scene order, runs the components'
// immediate-mode onGui(), and renders it all over the 3D view when there is a window.
// Without a window the GUI's logic runs as ever (layout, hit-testing, events, the immediate-mode
// GUI's presses); the drawing, whose only reader is the GPU, is skipped unless asked for.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/ui/gui_items.h"

namespace sk {

struct AppConfig;

struct GuiDeviceOptions {
  int width = 1280, height = 720;  // the screen when there is no window
  std::string fontDir = "/usr/share/fonts/truetype/dejavu";
  // Without a window: draw into ImGui's lists anyway (tests and benchmarks of the drawing).
  bool drawWithoutScreen = false;
  // --leave-out hud: laid out as always, never drawn (to see what drawing it costs).
  bool leaveOutDrawing = false;
  // What stays the same from frame to frame drawn once into a texture (off: every item drawn
  // every frame, to compare the two).
  bool stillLayer = true;
};
// The options the command line asks for: the screen's size, --leave-out hud.
GuiDeviceOptions guiDeviceOptions(const AppConfig& cfg);

class GuiDevice : public EngineModule {
 public:
  // Adds itself to the engine as a module and as a service; removes itself when destroyed.
  GuiDevice(Engine& engine, GuiDeviceOptions options = {});
  ~GuiDevice() override;
  GuiDevice(const GuiDevice&) = delete;
  GuiDevice& operator=(const GuiDevice&) = delete;

  static GuiDevice* of(const Engine& e) { return e.service<GuiDevice>(); }

  // Screen pixels the GUI lays out for: the window's drawable size, else the options' size.
  Vec2 screenSize() const;
  void setScreenSize(int width, int height);  // headless only; a window decides its own

  // Pointer events at screen pixels (origin top-left), handled in the next GUI pass in the
  // order given. Pointer 0 is the mouse; fingers are 1 and up.
  void pointerDown(Vec2 screen, int pointer = 0);
  void pointerMove(Vec2 screen, int pointer = 0);
  void pointerUp(Vec2 screen, int pointer = 0);
  // Press and release at the centre of a widget's object (for autoplay and tests); false if
  // the object is not on screen this frame.
  bool tap(const GameObject& obj, int pointer = 0);
  // Puts the keyboard and pad focus, shown, on a button: a menu opening on the button to
  // press next. The arrows move on from it as from any other.
  void focusOn(GameObject& obj);
  GameObject* focused() const;
  // A widget object's rectangle on the screen in the last GUI pass (bounds, in pixels).
  bool screenRectOf(const GameObject& obj, Vec2& min, Vec2& max) const;

  // A full-screen layer over the game (an ad): while one is set, pointer and focus input reach
  // it alone, and it is drawn, with the immediate-mode GUI's calls, in place of the
  // components' own onGui().
  void setOverlay(std::function<void()> draw);
  void clearOverlay();
  bool hasOverlay() const;

  // From the next pass on, every widget and immediate-mode call is kept with its bounds (a
  // layout check's; the drawing needs fonts for the text's extent: drawWithoutScreen headless).
  void recordItems(bool on);
  const std::vector<GuiItem>& items() const;

  struct Stats {
    int widgetsDrawn = 0;       // retained widgets drawn in the last pass
    int vertices = 0;           // of the whole GUI in the last pass
    int fontBuilds = 0;         // times the font atlas was (re)built
    bool fallbackFont = false;  // a DejaVu face is missing or broken
    bool rendered = false;      // the last pass reached the GPU
    float fadeAlpha = 0;        // of the scene fade over the last pass (1: covered)
    int stillItems = 0;         // items of the last pass drawn from the still texture
    int liveItems = 0;          // items of the last pass drawn as they are
    long stillBuilds = 0;       // times the still texture was drawn
    long heldFrames = 0;        // frames drawn over the held picture of a still scene
  };
  const Stats& stats() const;

  // EngineModule
  bool ownsGui() const override { return true; }
  void gui(Scene& s) override;
  void sceneChanging(Engine& e) override;
  void sceneChanged(Scene& s) override;
  void shutdown(Engine& e) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
