// The car viewer's on-screen controls, drawn with the immediate GUI: the caption of the car on
// show, left and right arrow buttons (and the arrow keys, a pad's d-pad or shoulders) that
// switch car through the orbit camera beside it, and for some cars a slider that tunes a
// property of their paint (rim light amount or power, decal amount).
#pragma once

#include <string>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"
#include "platform/ui/gui.h"
#include "platform/ui/sprite.h"

namespace game {

class CarOrbitCamera;

// The slider of one car: which material property it tunes and the values at its two ends.
struct TuningSlider {
  sk::Material* material = nullptr;
  const char* property = nullptr;
  float left = 0, right = 0;
};

class guiSelect : public sk::Component {
 public:
  std::string title;                 // caption of the car on show
  float buttonW = 72, buttonH = 56;  // px, each arrow button
  sk::AssetRef<sk::Sprite> bl, br;   // backgrounds of the left and right buttons
  sk::AssetRef<sk::Material> mat0, mat2, mat5, mat8, mat9;
  sk::GuiStyle guiStyle, guiStyleSlider, guiStyleThumb;
  int idx = 0;

  void onStart() override;
  void onUpdate() override;
  void onGui() override;
  // Pixels at the bottom of a screen this tall that the buttons, slider and hints take.
  float stripHeight(float screenHeight) const;

  // The slider for car i, or one with no material.
  TuningSlider sliderFor(int i) const;

  static void describe(sk::ComponentBuilder<guiSelect>& b);

 private:
  CarOrbitCamera* orbit() const;
  bool padPressed(int button);

  unsigned padHeld_ = ~0u;  // pad buttons held in the last frame, by bit
  bool warned_ = false;
};

}  // namespace game
