/*
 * Carries changes from the screen's controls to the store and the running scene. Toggle operations
 * start a routine that waits for the end of the frame, stores the state through storeState and
 * then applies it; drop-down operations do this at once. onCreate fills an empty quality list
 * before onStart selects the stored index in it. While onStart sets the lists, showingStored_
 * keeps the resolution list from being recorded as the player's latest choice.
 */
#include "settings/Settings_Menu.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"
#include "platform/render/quality.h"
#include "settings/Load_Settings.h"
#include "settings/graphics_apply.h"
#include "settings/graphics_keys.h"
#include "settings/resolution_choice.h"

namespace game {

using namespace settings;

void Settings_Menu::describe(sk::ComponentBuilder<Settings_Menu>& b) {
  b.field("fpsColor", &Settings_Menu::fpsColor)
      .field("alignment", &Settings_Menu::alignment)
      .field("fontStyle", &Settings_Menu::fontStyle)
      .field("displayFPS", &Settings_Menu::displayFPS)
      .field("bloomEffect", &Settings_Menu::bloomEffect)
      .field("postEffects", &Settings_Menu::postEffects)
      .field("fogEffect", &Settings_Menu::fogEffect)
      .field("dynamicResolution", &Settings_Menu::dynamicResolution)
      .field("temporalAntiAliasing", &Settings_Menu::temporalAntiAliasing)
      .field("vSync", &Settings_Menu::vSync)
      .field("HDR", &Settings_Menu::HDR)
      .field("qualityLevel", &Settings_Menu::qualityLevel)
      .field("resolutionQuality", &Settings_Menu::resolutionQuality)
      .field("antiAliasing", &Settings_Menu::antiAliasing)
      .field("globalVolume", &Settings_Menu::globalVolume)
      .op("Set_Quality_Level", &Settings_Menu::Set_Quality_Level)
      .op("Set_Resolution_Quality", &Settings_Menu::Set_Resolution_Quality)
      .op("Set_Anti_Aliasing", &Settings_Menu::Set_Anti_Aliasing)
      .op("Set_Display_FPS", &Settings_Menu::Set_Display_FPS)
      .op("Set_Bloom_Effect", &Settings_Menu::Set_Bloom_Effect)
      .op("Set_Post_Effects", &Settings_Menu::Set_Post_Effects)
      .op("Set_Dynamic_Resolution", &Settings_Menu::Set_Dynamic_Resolution)
      .op("Set_Temporal_AA", &Settings_Menu::Set_Temporal_AA)
      .op("Set_Fog_Effect", &Settings_Menu::Set_Fog_Effect)
      .op("Set_vSync", &Settings_Menu::Set_vSync)
      .op("Set_HDR", &Settings_Menu::Set_HDR)
      .op("Disable_Object", &Settings_Menu::Disable_Object);
}

void Settings_Menu::onCreate() {
  // The quality drop-down lists the renderer's levels in index order, since its index is the
  // level; a scene may give its own labels instead.
  if (sk::Dropdown* d = qualityLevel.get(); d && d->options.empty())
    d->options = sk::quality(engine()).names();
}

void Settings_Menu::onStart() {
  const sk::PreferencesStore& p = store(engine());
  const std::pair<sk::Ref<sk::Toggle>*, const char*> toggles[] = {
      {&displayFPS, kDisplayFps},
      {&bloomEffect, kBloom},
      {&postEffects, kPostEffects},
      {&fogEffect, kFog},
      {&vSync, kVSync},
      {&HDR, kHdr},
      {&dynamicResolution, kDynamicResolution},
      {&temporalAntiAliasing, kTaa}};
  // The first star follows the pointer in the pair, the second the reference it points to. Only a
  // stored 1 shows as on.
  for (auto& [toggle, key] : toggles) (**toggle).setIsOn(p.getInt(key) == 1);
  // Raised after the toggles, since only the resolution list's operation reads it.
  showingStored_ = true;
  // Lowers the flag on every way out of onStart, also when one of the calls below throws; a flag
  // left up would keep later picks from being recorded.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{showingStored_};
  (*qualityLevel).setValue(p.getInt(kQualityLevel));
  (*resolutionQuality).setValue(p.getInt(kResolutionQuality));
  (*antiAliasing).setValue(p.getInt(kAntiAliasing));
}

// The stored index is applied again at the next first-scene start, unless a level asked for at
// launch takes its place there.
void Settings_Menu::Set_Quality_Level() {
  sk::PreferencesStore& p = store(engine());
  p.setInt(kQualityLevel, (*qualityLevel).value());
  sk::quality(engine()).setLevel(p.getInt(kQualityLevel), false);
}

void Settings_Menu::Set_Resolution_Quality() {
  sk::PreferencesStore& p = store(engine());
  // Opening the screen shows the stored list again; that must not undo a later render scale.
  if (!showingStored_) noteResolutionChoice(p, kResolutionQuality);
  // A player's pick has just been recorded, so it passes. While the stored state is being shown,
  // this passes only if the list was already the latest choice or no usable choice is recorded.
  if (resolutionChoiceIs(p, kResolutionQuality))
    requestResolutionQuality(p, (*resolutionQuality).value());
  // Stored even when nothing was requested, so the list keeps its selection while another control
  // decides the size.
  p.setInt(kResolutionQuality, (*resolutionQuality).value());
}

// An index outside the table is still stored, but the renderer's sample count then stays as it
// was; index 2 asks for 4 samples.
void Settings_Menu::Set_Anti_Aliasing() {
  sk::PreferencesStore& p = store(engine());
  p.setInt(kAntiAliasing, (*antiAliasing).value());
  if (int samples = antiAliasingSamples(p.getInt(kAntiAliasing)); samples >= 0)
    sk::quality(engine()).setMsaa(samples);
}

// The routines behind the toggles read their toggle after the wait, not when started, so a toggle
// flipped twice in one frame is stored in its final state.
void Settings_Menu::Set_Display_FPS() {
  startRoutine(Display_FPS());
}
void Settings_Menu::Set_Bloom_Effect() {
  startRoutine(Bloom_Effect());
}
void Settings_Menu::Set_Post_Effects() {
  startRoutine(Post_Effects_Save());
}
void Settings_Menu::Set_Dynamic_Resolution() {
  startRoutine(Dynamic_Resolution());
}
void Settings_Menu::Set_Temporal_AA() {
  startRoutine(Temporal_AA());
}
void Settings_Menu::Set_Fog_Effect() {
  startRoutine(Fog_Effect());
}
void Settings_Menu::Set_vSync() {
  startRoutine(v_Sync());
}
void Settings_Menu::Set_HDR() {
  startRoutine(Toggle_HDR());
}

void Settings_Menu::Disable_Object(sk::Ref<sk::GameObject> target) {
  target->setActive(false);
}

// Reads the toggle at the moment of the call, so routines call it after their wait. The keys are
// the ones Load_Settings reads at a scene start.
int Settings_Menu::storeState(const sk::Ref<sk::Toggle>& toggle, const char* key) {
  sk::PreferencesStore& p = store(engine());
  p.setInt(key, (*toggle).isOn() ? 1 : 0);
  return p.getInt(key);
}

// Hands the change to a Load_Settings, which owns the read-out's colour, style and alignment. If
// the scene has no active one, the state is stored and takes effect at a later scene start.
sk::Routine Settings_Menu::Display_FPS() {
  co_await sk::waitEndOfFrame();
  storeState(displayFPS, kDisplayFps);
  for (Load_Settings* l : scene().findObjectsOfType<Load_Settings>())
    if (l->isActiveAndEnabled()) {
      l->Update_DisplayFPS();
      // One is enough: each Load_Settings puts the read-out on its own object, so going on could
      // create a second one.
      break;
    }
}

// The state is stored while the arguments are evaluated, so it is kept even if there is no active
// volume to change.
sk::Routine Settings_Menu::Bloom_Effect() {
  co_await sk::waitEndOfFrame();
  applyBloom(firstActiveVolume(scene()), storeState(bloomEffect, kBloom));
}

sk::Routine Settings_Menu::Post_Effects_Save() {
  // The cameras of the moment of the change: one made later in the frame is left alone.
  std::vector<sk::Ref<sk::Camera>> cameras;
  // Held as references rather than raw pointers, because a camera may be destroyed during the
  // wait.
  for (sk::Camera* c : sk::Camera::allCameras(scene())) cameras.emplace_back(c);
  co_await sk::waitEndOfFrame();
  int value = storeState(postEffects, kPostEffects);
  std::vector<sk::Camera*> alive;
  // Drops the cameras that went away in the meantime.
  for (auto& c : cameras)
    if (sk::Camera* cam = c.get()) alive.push_back(cam);
  applyPostEffects(alive, value);
}

// Collects the cameras after the wait, unlike Post_Effects_Save, so those created during the frame
// are included and no pointer has to last across the wait.
sk::Routine Settings_Menu::Dynamic_Resolution() {
  co_await sk::waitEndOfFrame();
  int value = storeState(dynamicResolution, kDynamicResolution);
  applyDynamicResolution(sk::Camera::allCameras(scene()), value);
}

sk::Routine Settings_Menu::Temporal_AA() {
  co_await sk::waitEndOfFrame();
  int value = storeState(temporalAntiAliasing, kTaa);
  applyTemporalAA(sk::Camera::allCameras(scene()), value);
}

// Fog is switched in the engine's quality settings, so no camera list is needed; the same goes for
// vertical sync.
sk::Routine Settings_Menu::Fog_Effect() {
  co_await sk::waitEndOfFrame();
  applyFog(engine(), storeState(fogEffect, kFog));
}

sk::Routine Settings_Menu::v_Sync() {
  co_await sk::waitEndOfFrame();
  applyVSync(engine(), storeState(vSync, kVSync));
}

// storeState writes 1 or 0, the two values applyHdr acts on.
sk::Routine Settings_Menu::Toggle_HDR() {
  co_await sk::waitEndOfFrame();
  storeState(HDR, kHdr);
  // Read per camera, as the scene start does.
  for (sk::Camera* c : sk::Camera::allCameras(scene())) applyHdr({c}, store(engine()).getInt(kHdr));
}

}  // namespace game

SK_REGISTER_COMPONENT(game::Settings_Menu)
