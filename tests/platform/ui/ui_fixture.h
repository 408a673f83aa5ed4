// A headless GUI on a 1920x1080 screen (the canvas reference, so one unit is one pixel and
// the canvas origin is the screen centre) and helpers that build widgets under a canvas.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/rect_transform.h"

namespace sk::test {

class UiTest : public ::testing::Test {
 protected:
  // Drawing too, so that the painters run under the tests as they do in a window.
  static GuiDeviceOptions drawingOptions() {
    GuiDeviceOptions o;
    o.width = 1920;
    o.height = 1080;
    o.drawWithoutScreen = true;
    return o;
  }
  Engine engine;
  GuiDevice gui{engine, drawingOptions()};

  Scene& scene() { return engine.scene(); }

  GameObject& makeCanvas(const std::string& name = "canvas") {
    GameObject& c = scene().createObject(name);
    c.addComponent<Canvas>();
    return c;
  }
  // A centred rectangle at pos (canvas units, y up) of the given size.
  GameObject& makeRect(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject& o = scene().createObject(name, &parent.transform());
    auto& rt = o.addComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.setAnchoredPosition(pos);
    return o;
  }
  // The screen pixel of a canvas point on the 1920x1080 screen.
  static Vec2 px(Vec2 canvas) { return {960 + canvas.x, 540 - canvas.y}; }

  void frame() { engine.frame(1.0f / 60); }
  void tapAt(Vec2 screen) {
    gui.pointerDown(screen);
    gui.pointerUp(screen);
    frame();
  }
};

}  // namespace sk::test
