// Puts the stored graphics settings into the scene before its first frame: the first-run
// defaults when there are none yet, then fog, bloom, post effects, dynamic resolution, temporal
// anti-aliasing, vertical sync, HDR and the frame-rate read-out; resolution, multisampling and
// quality level only in the game's first scene (isFirstScene).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/post_process.h"
#include "platform/ui/text_style.h"

namespace game {

class Load_Settings : public sk::Component {
 public:
  bool isFirstScene = true;
  sk::Color fpsColor{1, 0.92156863f, 0.015686275f, 1};
  sk::TextAnchor alignment = sk::TextAnchor::UpperRight;
  sk::FontStyle fontStyle = sk::FontStyle::Bold;
  sk::Ref<sk::PostProcessVolume> globalVolume;  // optional

  void onStart() override;

  // Applies "Display FPS" as at scene start.
  void Update_DisplayFPS();
  void Enable_Object(sk::Ref<sk::GameObject> target);
  void Disable_Object(sk::Ref<sk::GameObject> target);
  void Toggle_Object(sk::Ref<sk::GameObject> target);

  static void describe(sk::ComponentBuilder<Load_Settings>& b) {
    b.field("isFirstScene", &Load_Settings::isFirstScene)
        .field("fpsColor", &Load_Settings::fpsColor)
        .field("alignment", &Load_Settings::alignment)
        .field("fontStyle", &Load_Settings::fontStyle)
        .field("globalVolume", &Load_Settings::globalVolume)
        .op("Update_DisplayFPS", &Load_Settings::Update_DisplayFPS)
        .op("Enable_Object", &Load_Settings::Enable_Object)
        .op("Disable_Object", &Load_Settings::Disable_Object)
        .op("Toggle_Object", &Load_Settings::Toggle_Object);
  }

 private:
  void writeFirstRunDefaults();
  void keepABaseSize();
  void applyFirstSceneSettings();
};

}  // namespace game
