// Platform-internal: what the immediate-mode GUI calls see during one GUI pass: where to draw,
// and the pointers (presses released this frame, presses still held, the mouse).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/draw_kit.h"
#include "platform/ui/gui_items.h"

namespace sk {

struct ImmediateFrame {
  struct Tap {
    Vec2 down, up;
    bool used = false;  // a button took it
  };
  struct Held {
    Vec2 down, now;
  };
  DrawKit kit;
  std::vector<Tap> taps;
  std::vector<Held> held;
  Vec2 mouse{-1e9f, -1e9f};
  Color background{1, 1, 1, 1};
  std::function<void()> clicked;  // a button took a press: the click sound
  // When a layout check asks: every call of the pass, by the component drawing (owner).
  std::vector<GuiItem>* items = nullptr;
  std::string owner;
  // The component whose onGui() runs: each of its calls is an item of its own, so that what
  // it draws the same from frame to frame is drawn once.
  const void* drawer = nullptr;
  int call = 0;
  void endCall() { kit.endItem(drawer, call++); }
};

// Set by the GUI device around scene.gui(); nullptr outside the pass.
ImmediateFrame* currentImmediateFrame();
void setCurrentImmediateFrame(ImmediateFrame* f);
// The screen the GUI last laid out for, which gui::screenWidth() gives outside the pass.
void setLastGuiScreen(Vec2 screen);

}  // namespace sk
