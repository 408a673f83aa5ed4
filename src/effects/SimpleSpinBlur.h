// Motion blur of a spinning mesh (a wheel): keeps the object's last few world rotations and,
// while it turns fast enough, draws translucent copies of its mesh at rotations between the
// oldest and the current one. The object's own material goes translucent with them. This
// variant measures the turn per frame and only changes the material's alpha (the material
// blends already); SimpleSpinBlur2 also switches the material between opaque and blended.
#pragma once

#include <deque>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"

namespace sk {
class MeshRenderer;
}

namespace game {

namespace spinblur {

// Drops the oldest entries (two at most) while the history holds capacity or more, then
// appends current: the last `capacity` rotations, current last, in steady state.
void pushRotation(std::deque<sk::Quat>& history, int capacity, sk::Quat current);
// The angle in degrees between two rotations; q and -q are the same rotation.
float turnDegrees(sk::Quat q0, sk::Quat q1);
// Normalised linear interpolation along the shorter way, t clamped to 0..1.
sk::Quat nlerp(sk::Quat a, sk::Quat b, float t);
// |alphaOffset + 2 / samples|.
float blurAlpha(float alphaOffset, int samples);
// Whether no picture is drawn this frame (headless). The history is dropped then, so that the
// blur starts afresh when something looks again instead of from a rotation long gone.
bool unseen(sk::Engine& engine, std::deque<sk::Quat>& history);

// Whether shutterSpeed and Samples allow a blur; the first time they do not, one log line
// naming the component's type and object.
bool settingsUsable(const sk::Component& owner, const char* type, int shutterSpeed, int samples,
                    bool& warned);

// The settings both variants take.
struct AdvancedSettings {
  bool enableGPUInstancing = false;  // [Optimization] Enables material's GPU Instancing property
  int subMaterialIndex = 0;          // Index for objects with multiple materials
  bool unitLocalScale = false;       // [Optimization] copies at scale 1
  // Turn below which nothing is drawn: degrees per frame for SimpleSpinBlur, per second of
  // physics time for SimpleSpinBlur2.
  float AngularVelocityCutoff = 0;
  static void describe(sk::RecordBuilder<AdvancedSettings>& b) {
    b.field("enableGPUInstancing", &AdvancedSettings::enableGPUInstancing)
        .field("subMaterialIndex", &AdvancedSettings::subMaterialIndex)
        .field("unitLocalScale", &AdvancedSettings::unitLocalScale)
        .field("AngularVelocityCutoff", &AdvancedSettings::AngularVelocityCutoff);
  }
};

// What both variants share: the mesh and material taken at start, and drawing the copies.
struct Target {
  std::shared_ptr<sk::MeshData> mesh;
  std::shared_ptr<sk::Material> material;
  const sk::MeshRenderer* source = nullptr;  // its clearOfCamera mark holds for the copies
  // Takes the renderer's mesh and its own copy of the material of slot submesh; false (with
  // one log line) if the object has no renderer or mesh.
  bool take(sk::Component& owner, int submesh, bool instancing);
  // Samples + 1 copies from q0 to q1 at the object's world position.
  void drawCopies(const sk::Transform& t, sk::Quat q0, sk::Quat q1, int samples, int submesh,
                  bool unitScale) const;
};

}  // namespace spinblur

class SimpleSpinBlur : public sk::Component {
 public:
  using AdvancedSettings = spinblur::AdvancedSettings;

  int shutterSpeed = 4;   // 1..128: frames of history (Motion Blur Amount)
  int Samples = 8;        // 1..50: steps between oldest and current (Motion Blur Samples)
  float alphaOffset = 0;  // -0.1..0.1: added to 2 / Samples (Motion Blur Opacity)
  AdvancedSettings advancedSettings;

  void onStart() override;
  void onUpdate() override;

  // The material the copies use (the object's own copy); nullptr before start.
  sk::Material* SSB_Material() const { return target_.material.get(); }
  // Copies drawn in the last frame (0 when sharp), and the speed measured.
  int lastCopies() const { return lastCopies_; }
  float lastSpeed() const { return lastSpeed_; }
  size_t historySize() const { return rotationQueue.size(); }

  static void describe(sk::ComponentBuilder<SimpleSpinBlur>& b) {
    b.field("shutterSpeed", &SimpleSpinBlur::shutterSpeed)
        .field("Samples", &SimpleSpinBlur::Samples)
        .field("alphaOffset", &SimpleSpinBlur::alphaOffset)
        .field("advancedSettings", &SimpleSpinBlur::advancedSettings);
  }

 private:
  spinblur::Target target_;
  std::deque<sk::Quat> rotationQueue;
  int lastCopies_ = 0;
  float lastSpeed_ = 0;
  bool ready_ = false;
  bool warned_ = false;
};

}  // namespace game
