/*
 * Replays the stored graphics settings when a scene starts. The store is made usable first:
 * first-run defaults, then a positive base size, then a settled resolution choice, because the
 * first-scene resolution request relies on all three. Only then do the shared apply functions read
 * their keys. Settings_Menu calls Update_DisplayFPS again later, after storing its toggle.
 */
#include "settings/Load_Settings.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"
#include "platform/render/quality.h"
#include "platform/render/screen.h"
#include "settings/Display_FPS.h"
#include "settings/graphics_apply.h"
#include "settings/graphics_keys.h"
#include "settings/resolution_choice.h"

namespace game {

using namespace settings;

void Load_Settings::onStart() {
  sk::PreferencesStore& p = store(engine());
  // Any value but 1 counts as a first run, and the defaults then overwrite what those keys held.
  if (p.getInt(kFirstRun) != 1) writeFirstRunDefaults();
  keepABaseSize();
  settleResolutionChoice(p);
  std::vector<sk::Camera*> cameras = sk::Camera::allCameras(scene());
  Update_DisplayFPS();
  // An assigned volume wins; the scene is searched only without one.
  applyBloom(globalVolume ? globalVolume.get() : firstActiveVolume(scene()), p.getInt(kBloom));
  applyPostEffects(cameras, p.getInt(kPostEffects));
  applyFog(engine(), p.getInt(kFog));
  applyDynamicResolution(cameras, p.getInt(kDynamicResolution));
  if (isFirstScene) applyFirstSceneSettings();
  applyTemporalAA(cameras, p.getInt(kTaa));
  applyVSync(engine(), p.getInt(kVSync));
  applyHdr(cameras, p.getInt(kHdr));
}

void Load_Settings::writeFirstRunDefaults() {
  sk::PreferencesStore& p = store(engine());
  for (const char* key : {kDisplayFps, kBloom, kPostEffects, kFog, kDynamicResolution, kVSync, kTaa,
                          kHdr, kQualityLevel})
    p.setInt(key, 0);
  p.setInt(kOriginalX, sk::screen::width());
  p.setInt(kOriginalY, sk::screen::height());
  p.setInt(kFirstRun, 1);
}

void Load_Settings::keepABaseSize() {
  sk::PreferencesStore& p = store(engine());
  // One side that is not positive replaces both, so width and height stay a pair from one
  // measurement.
  if (p.getInt(kOriginalX) > 0 && p.getInt(kOriginalY) > 0) return;
  // A store that lost its base size would ask for 0 x 0; the screen's size is what the first run
  // would have stored.
  sk::logWarning("Load_Settings: stored \"", kOriginalX, "\" x \"", kOriginalY, "\" ",
                 p.getInt(kOriginalX), "x", p.getInt(kOriginalY),
                 " is no size; using the screen's ", sk::screen::width(), "x",
                 sk::screen::height());
  p.setInt(kOriginalX, sk::screen::width());
  p.setInt(kOriginalY, sk::screen::height());
}

void Load_Settings::applyFirstSceneSettings() {
  sk::PreferencesStore& p = store(engine());
  // The choice was settled in onStart, so this holds only when the list really is the latest
  // choice.
  if (resolutionChoiceIs(p, kResolutionQuality))
    requestResolutionQuality(p, p.getInt(kResolutionQuality));
  // An unknown index gives -1 and leaves multisampling as it is, while 0 is a valid count and is
  // applied.
  if (int samples = antiAliasingSamples(p.getInt(kAntiAliasing)); samples >= 0)
    sk::quality(engine()).setMsaa(samples);
  // A level asked for at launch wins over the stored one (benches, screenshots, a tester).
  sk::quality(engine()).setLevel(
      sk::quality(engine()).launchLevel().value_or(p.getInt(kQualityLevel)), false);
}

void Load_Settings::Update_DisplayFPS() {
  if (store(engine()).getInt(kDisplayFps) == 1) {
    Display_FPS* d = gameObject().getComponent<Display_FPS>();
    // Reusing the component keeps repeated calls from stacking read-outs on this object; the look
    // is copied anew each time.
    if (!d) d = &gameObject().addComponent<Display_FPS>();
    d->color = fpsColor;
    d->fontStyle = fontStyle;
    d->alignment = alignment;
    return;
  }
  // Any stored value but 1 clears read-outs across the scene, not just the one on this object.
  for (Display_FPS* d : scene().findObjectsOfType<Display_FPS>(true)) scene().destroy(*d);
}

void Load_Settings::Enable_Object(sk::Ref<sk::GameObject> target) {
  target->setActive(true);
}

void Load_Settings::Disable_Object(sk::Ref<sk::GameObject> target) {
  target->setActive(false);
}

void Load_Settings::Toggle_Object(sk::Ref<sk::GameObject> target) {
  sk::GameObject* o = &*target;
  o->setActive(!o->activeSelf());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::Load_Settings)
