// The preferences keys of the graphics settings and of the resolution scaling controls.
#pragma once

namespace game::settings {

// These strings identify the saved values: changing one makes the value stored under the old name
// unreachable.
inline constexpr const char* kFirstRun = "The First Run";
inline constexpr const char* kDisplayFps = "Display FPS";
inline constexpr const char* kBloom = "Bloom Effect";
inline constexpr const char* kPostEffects = "Post Effects";
inline constexpr const char* kFog = "Fog Effect";
inline constexpr const char* kDynamicResolution = "Dynamic Resolution";
inline constexpr const char* kVSync = "vSync";
inline constexpr const char* kTaa = "TAA";
inline constexpr const char* kHdr = "HDR";
inline constexpr const char* kQualityLevel = "Quality Level";
inline constexpr const char* kResolutionQuality = "Resolution Quality";
inline constexpr const char* kAntiAliasing = "Anti Aliasing";
// The size that the resolution quality rows scale, so both must be stored before a row is
// requested.
inline constexpr const char* kOriginalX = "OriginalX";
inline constexpr const char* kOriginalY = "OriginalY";

// These three hold floats. Each scaling control has its own key, so it does not restore another's
// choice.
inline constexpr const char* kResolutionScale = "resolutionScale";
inline constexpr const char* kResolutionPercentage = "resolutionPercentage";
inline constexpr const char* kResolutionSliderValue = "resolutionSliderValue";

}  // namespace game::settings
