// Post-processing: volumes carry a profile asset shared by every volume that uses it (asset kind
// "postprofile", assets/postprocess/NAME.json: { "bloom": { "active": true, "intensity": 1,
// "threshold": 1 } }); a PostProcessLayer on a camera turns post-processing on for it and
// chooses its anti-aliasing.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace sk {

struct BloomSettings {
  bool active = true;
  float intensity = 1;  // share of the blurred bright light added back
  float threshold = 1;  // brightness (linear) from which light blooms
  float softKnee = 0.5f;
  float diffusion = 7;  // how far it spreads: number of blur levels (1..8)
};

class PostProcessProfile : public Asset {
 public:
  static constexpr const char* kAssetKind = "postprofile";
  // nullptr when the profile has no bloom settings.
  BloomSettings* bloom() { return bloom_ ? &*bloom_ : nullptr; }
  BloomSettings& addBloom() {
    if (!bloom_) bloom_.emplace();
    return *bloom_;
  }
  void removeBloom() { bloom_.reset(); }

 private:
  std::optional<BloomSettings> bloom_;
};

std::shared_ptr<PostProcessProfile> parsePostProfile(const std::string& json, std::string& err);

class PostProcessVolume : public Component {
 public:
  static constexpr const char* kTypeName = "PostProcessVolume";
  AssetRef<PostProcessProfile> sharedProfile;
  bool isGlobal = true;
  float priority = 0;
  float weight = 1;
  void onEnable() override;
  void onDisable() override;
  // The enabled global volume of highest priority, or nullptr.
  static PostProcessVolume* active(Scene& s);
  static void describe(ComponentBuilder<PostProcessVolume>& b);
};

enum class Antialiasing { None, Temporal };
SK_ENUM_NAMES(Antialiasing, "none", "temporal")

class PostProcessLayer : public Component {
 public:
  static constexpr const char* kTypeName = "PostProcessLayer";
  Antialiasing antialiasingMode = Antialiasing::None;
  float taaSharpness = 0.25f;
  float taaBlend = 0.9f;  // share of the history kept each frame
  static void describe(ComponentBuilder<PostProcessLayer>& b);
};

}  // namespace sk
