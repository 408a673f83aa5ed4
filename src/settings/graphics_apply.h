// The steps that put one stored graphics setting into the running scene, shared by the settings
// screen (when the player changes a control) and by the scene start.
#pragma once

#include <vector>

namespace sk {
class Camera;
class PostProcessVolume;
class PreferencesStore;
class Scene;
class Engine;
}  // namespace sk

namespace game::settings {

sk::PreferencesStore& store(sk::Engine& engine);

// Bloom of the volume's shared profile active exactly when value is 1; no volume or no bloom
// settings: nothing.
void applyBloom(sk::PostProcessVolume* volume, int value);
// The first active post-processing volume of the scene, or nullptr.
sk::PostProcessVolume* firstActiveVolume(sk::Scene& s);
// Each camera's post-processing layer (where it has one) enabled exactly when value is 1.
void applyPostEffects(const std::vector<sk::Camera*>& cameras, int value);
// Each camera's post-processing layer: temporal anti-aliasing when value is 1, none otherwise.
void applyTemporalAA(const std::vector<sk::Camera*>& cameras, int value);
void applyDynamicResolution(const std::vector<sk::Camera*>& cameras, int value);
// 1 allows HDR, 0 forbids it, anything else leaves the camera as it is.
void applyHdr(const std::vector<sk::Camera*>& cameras, int value);
void applyFog(sk::Engine& engine, int value);
void applyVSync(sk::Engine& engine, int value);

// Samples of the anti-aliasing table for index 0..3; -1 for any other index.
int antiAliasingSamples(int index);
// "OriginalX"/"OriginalY" scaled by the resolution quality table's factor, truncated; false for
// an index outside 0..2.
bool resolutionQualitySize(int index, int originalW, int originalH, int& w, int& h);
// Requests the resolution quality row (full screen); nothing for an index outside 0..2.
void requestResolutionQuality(const sk::PreferencesStore& store, int index);

}  // namespace game::settings
