/*
 * Translates stored integers into renderer, camera and post-processing state. Apart from
 * requestResolutionQuality, which reads the base size from the store, the functions take the value
 * from their caller, so scene start and settings screen get the same result from the same number.
 * For the switches 1 means on; how other values are treated differs between them.
 */
#include "settings/graphics_apply.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"
#include "platform/render/post_process.h"
#include "platform/render/quality.h"
#include "platform/render/screen.h"
#include "settings/graphics_keys.h"

namespace game::settings {

// Throws when the engine has no preferences service, so callers can use the reference without a
// check.
sk::PreferencesStore& store(sk::Engine& engine) {
  sk::PreferencesStore* p = engine.service<sk::PreferencesStore>();
  if (!p) throw sk::MissingReference("no preferences store");
  return *p;
}

sk::PostProcessVolume* firstActiveVolume(sk::Scene& s) {
  for (sk::PostProcessVolume* v : s.findObjectsOfType<sk::PostProcessVolume>())
    if (v->isActiveAndEnabled()) return v;
  return nullptr;
}

void applyBloom(sk::PostProcessVolume* volume, int value) {
  if (!volume || !volume->sharedProfile) return;
  // The profile is shared, so the change reaches other volumes that use the same one.
  if (sk::BloomSettings* bloom = volume->sharedProfile->bloom()) bloom->active = value == 1;
}

void applyPostEffects(const std::vector<sk::Camera*>& cameras, int value) {
  for (sk::Camera* c : cameras)
    if (c)
      if (auto* layer = c->gameObject().getComponent<sk::PostProcessLayer>())
        layer->setEnabled(value == 1);
}

// Independent of applyPostEffects: disabling the layer leaves its mode alone, and setting the mode
// does not enable the layer.
void applyTemporalAA(const std::vector<sk::Camera*>& cameras, int value) {
  for (sk::Camera* c : cameras)
    if (c)
      if (auto* layer = c->gameObject().getComponent<sk::PostProcessLayer>())
        layer->antialiasingMode = value == 1 ? sk::Antialiasing::Temporal : sk::Antialiasing::None;
}

void applyDynamicResolution(const std::vector<sk::Camera*>& cameras, int value) {
  for (sk::Camera* c : cameras)
    if (c) c->allowDynamicResolution = value == 1;
}

void applyHdr(const std::vector<sk::Camera*>& cameras, int value) {
  if (value != 0 && value != 1) return;
  for (sk::Camera* c : cameras)
    if (c) c->allowHDR = value == 1;
}

void applyFog(sk::Engine& engine, int value) {
  sk::quality(engine).setFogEnabled(value == 1);
}

void applyVSync(sk::Engine& engine, int value) {
  // Any non-zero value turns vertical sync on, whereas fog and bloom need exactly 1.
  sk::quality(engine).setVSyncCount(value != 0 ? 1 : 0);
}

int antiAliasingSamples(int index) {
  switch (index) {
    case 0:
      return 0;
    case 1:
      return 2;
    case 2:
      return 4;
    case 3:
      return 8;
    default:
      // The -1 keeps an unknown index apart from 0, which is a valid sample count.
      return -1;
  }
}

bool resolutionQualitySize(int index, int originalW, int originalH, int& w, int& h) {
  static constexpr float kFactors[] = {1.0f, 0.7f, 0.5f};
  // w and h are left untouched when this returns false.
  if (index < 0 || index > 2) return false;
  float f = kFactors[index];
  // Truncated toward zero, in single precision: 334 at 0.7 gives 233.
  volatile float fw = static_cast<float>(originalW) * f;
  // volatile rounds each product to a float before the cast: 1920 at 0.7 becomes exactly 1344,
  // while extra precision would leave it just below and truncate to 1343.
  volatile float fh = static_cast<float>(originalH) * f;
  // Index 0 copies the integers without passing through float.
  w = index == 0 ? originalW : static_cast<int>(fw);
  h = index == 0 ? originalH : static_cast<int>(fh);
  return true;
}

void requestResolutionQuality(const sk::PreferencesStore& store, int index) {
  int w = 0, h = 0;
  // Scales the stored base size, not the current one, so picks do not compound: 0.7 followed by
  // 0.5 gives half the original.
  if (!resolutionQualitySize(index, store.getInt(kOriginalX), store.getInt(kOriginalY), w, h))
    return;
  sk::screen::requestResolution(w, h, true);
}

}  // namespace game::settings
