// The graphics settings screen: eight toggles and three drop-downs, each bound to one operation
// here. Drop-downs act at once; toggles store and apply their state at the end of the frame in
// which they change. Before its first frame the screen shows what is stored.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/post_process.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/text_style.h"
#include "platform/ui/toggle.h"

namespace game {

class Settings_Menu : public sk::Component {
 public:
  // Kept for the scene author; the read-out takes its look from Load_Settings.
  sk::Color fpsColor{1, 0.92156863f, 0.015686275f, 1};
  sk::TextAnchor alignment = sk::TextAnchor::UpperRight;
  sk::FontStyle fontStyle = sk::FontStyle::Bold;
  sk::Ref<sk::Toggle> displayFPS, bloomEffect, postEffects, fogEffect, dynamicResolution,
      temporalAntiAliasing, vSync, HDR;
  sk::Ref<sk::Dropdown> qualityLevel, resolutionQuality, antiAliasing;
  sk::Ref<sk::PostProcessVolume> globalVolume;  // not read by the operations

  void onCreate() override;
  void onStart() override;

  void Set_Quality_Level();
  void Set_Resolution_Quality();
  void Set_Anti_Aliasing();
  void Set_Display_FPS();
  void Set_Bloom_Effect();
  void Set_Post_Effects();
  void Set_Dynamic_Resolution();
  void Set_Temporal_AA();
  void Set_Fog_Effect();
  void Set_vSync();
  void Set_HDR();
  void Disable_Object(sk::Ref<sk::GameObject> target);

  static void describe(sk::ComponentBuilder<Settings_Menu>& b);

 private:
  sk::Routine Display_FPS();
  sk::Routine Bloom_Effect();
  sk::Routine Post_Effects_Save();
  sk::Routine Dynamic_Resolution();
  sk::Routine Temporal_AA();
  sk::Routine Fog_Effect();
  sk::Routine v_Sync();
  sk::Routine Toggle_HDR();
  // Stores the toggle's state (1 or 0) under key and reads it back.
  int storeState(const sk::Ref<sk::Toggle>& toggle, const char* key);

  // True while the start shows the stored state: a list set then is no choice of the player's.
  bool showingStored_ = false;
};

}  // namespace game
