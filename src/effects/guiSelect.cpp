/*
 * Handles car switching from two sides: onUpdate reads keys and pad, onGui reads the on-screen
 * buttons, and both store in idx what the orbit camera's switchCar returns. idx then selects the
 * slider through sliderFor, and the slider's value is read from and written back to the material
 * on each GUI pass. The layout is computed from the screen height alone, apart from horizontal
 * centring.
 */
#include "effects/guiSelect.h"

#include <cmath>

#include "effects/CarOrbitCamera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace game {

void guiSelect::describe(sk::ComponentBuilder<guiSelect>& b) {
  b.field("title", &guiSelect::title)
      .field("buttonW", &guiSelect::buttonW)
      .field("buttonH", &guiSelect::buttonH)
      .field("bl", &guiSelect::bl)
      .field("br", &guiSelect::br)
      .field("mat0", &guiSelect::mat0)
      .field("mat2", &guiSelect::mat2)
      .field("mat5", &guiSelect::mat5)
      .field("mat8", &guiSelect::mat8)
      .field("mat9", &guiSelect::mat9)
      .field("guiStyle", &guiSelect::guiStyle)
      .field("guiStyleSlider", &guiSelect::guiStyleSlider)
      .field("guiStyleThumb", &guiSelect::guiStyleThumb)
      .field("idx", &guiSelect::idx);
}

// Looked up on each call and never null: a missing camera throws, first of all in onStart.
CarOrbitCamera* guiSelect::orbit() const {
  auto* o = gameObject().getComponent<CarOrbitCamera>();
  if (!o) throw sk::MissingReference("guiSelect needs a CarOrbitCamera on its object");
  return o;
}

void guiSelect::onStart() {
  // Replaces any title set through the described field.
  title = orbit()->titleOf(0);
}

// True only in the frame a button goes down, found by comparing with its bit in padHeld_. As all
// bits start set, a button already held when the component starts counts only after a release.
// Call it once per button and frame, since a second call would see the press as old.
bool guiSelect::padPressed(int b) {
  sk::Input* in = engine().service<sk::Input>();
  bool held = in && in->gamepadButton(0, static_cast<sk::GamepadButton>(b));
  unsigned bit = 1u << b;
  bool was = (padHeld_ & bit) != 0;
  padHeld_ = held ? (padHeld_ | bit) : (padHeld_ & ~bit);
  return held && !was;
}

void guiSelect::onUpdate() {
  sk::Input* in = engine().service<sk::Input>();
  if (!in) return;
  bool prev = padPressed(static_cast<int>(sk::GamepadButton::DpadLeft));
  // Uses |= because || would skip the call after a d-pad press and leave the shoulder's bit out of
  // date.
  prev |= padPressed(static_cast<int>(sk::GamepadButton::LeftShoulder));
  bool next = padPressed(static_cast<int>(sk::GamepadButton::DpadRight));
  next |= padPressed(static_cast<int>(sk::GamepadButton::RightShoulder));
  if (in->getKeyDown(sk::Key::Left) || prev) idx = orbit()->switchCar(false);
  if (in->getKeyDown(sk::Key::Right) || next) idx = orbit()->switchCar(true);
}

TuningSlider guiSelect::sliderFor(int i) const {
  switch (i) {
    case 0:
      // The ends run from 10 down to 0, so dragging right lowers the value.
      return {mat0.get(), "_RimAmt", 10, 0};
    case 2:
      return {mat2.get(), "_RimAmt", 10, 0};
    case 5:
      return {mat5.get(), "_RimPwr", 0, 10};
    case 8:
      return {mat8.get(), "_DecAmt", 0, 1};
    case 9:
      return {mat9.get(), "_DecAmt", 0, 1};
    default:
      // A null property tells onGui that this car has no slider, so no warning is logged.
      return {};
  }
}

// The rectangles follow the screen's height as every other screen does (a fixed 40 pixels is
// too small for a thumb on a phone, and the two hints ran off its bottom edge); the texts and
// their order are the same. buttonW and buttonH are the buttons' size at 360 lines.
void guiSelect::onGui() {
  const int W = sk::gui::screenWidth(), H = sk::gui::screenHeight();
  const float cx = static_cast<float>(W / 2), h = static_cast<float>(H);
  // At 1080 lines u is 1 and k is 3, so a 72 by 56 button becomes 216 by 168 with its top at 812.
  const float u = h / 1080.0f, k = h / 360.0f;
  const float bw = buttonW * k, bh = buttonH * k;
  sk::gui::setBackgroundColor({1, 1, 1, 1});
  // Cleared before the copy, because the previous pass left a button's background in this shared
  // style.
  guiStyle.normalBackground = {};
  sk::GuiStyle caption = guiStyle;
  caption.fontSize =
      static_cast<int>(std::lround((guiStyle.fontSize > 0 ? guiStyle.fontSize : 34) * h / 720.0f));
  sk::gui::label({cx - 600 * u, h * 0.05f, 1200 * u, 120 * u}, title, &caption);

  const float buttonsY = h - 100 * u - bh;
  sk::gui::setBackgroundColor({1, 1, 1, 0.8f});
  guiStyle.normalBackground = bl;
  if (sk::gui::button({cx - bw, buttonsY, bw, bh}, "", &guiStyle)) idx = orbit()->switchCar(false);
  guiStyle.normalBackground = br;
  if (sk::gui::button({cx, buttonsY, bw, bh}, "", &guiStyle)) idx = orbit()->switchCar(true);

  // Read after the buttons, so a click shows the new car's slider in the same pass.
  TuningSlider s = sliderFor(idx);
  if (s.property && !s.material && !warned_) {
    sk::logWarning("guiSelect: no material to tune for car ", idx);
    warned_ = true;
  }
  if (s.material) {
    float v = s.material->getFloat(s.property);
    const float sh = 120 * u;
    v = sk::gui::horizontalSlider({cx - bw, buttonsY - 16 * u - sh, bw * 2, sh}, v, s.left, s.right,
                                  &guiStyleSlider, &guiStyleThumb);
    s.material->setFloat(s.property, v);
  }

  sk::gui::setBackgroundColor({0, 1, 1, 1});
  sk::GuiStyle hint;
  // The floor of 12 takes effect below about 463 lines.
  hint.fontSize = static_cast<int>(std::max(12.0f, 28 * u));
  hint.alignment = sk::TextAnchor::MiddleCenter;
  sk::gui::label({cx - 300 * u, h - 90 * u, 600 * u, 40 * u}, "Mouse1: Rotate", &hint);
  sk::gui::label({cx - 300 * u, h - 50 * u, 600 * u, 40 * u}, "Mouse2: FieldOfView", &hint);
}

// Mirrors the layout in onGui and must change with it. At 1080 lines it gives 100 + 168 + 140 =
// 408, so the strip starts at 672, just above the slider's top at 676.
float guiSelect::stripHeight(float screenHeight) const {
  const float u = screenHeight / 1080.0f;
  return 100 * u + buttonH * screenHeight / 360.0f + 140 * u;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::guiSelect)
