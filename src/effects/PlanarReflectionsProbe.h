// A flat mirror (wet road, polished floor, water) through its object's position. For every
// camera about to render, a hidden reflection camera renders the scene from that camera's mirror
// image, clipped at the plane, into a texture published to every shader as
// "_PlanarReflectionsTex" + targetTextureID; after the camera has rendered the texture is
// released. Surfaces whose material samples that name (the "Reflective" shader, with a matching
// "_ReflectionID") show the reflection.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace sk {
class Camera;
class GameObject;
class Scene;
class Skybox;
}  // namespace sk

namespace sk {
class MeshRenderer;
}

namespace game {

// The reflection in the plane through point with unit normal n, as a matrix on world points.
sk::Mat4 mirrorMatrix(sk::Vec3 n, sk::Vec3 point);

// Where the reflection camera sits and looks for a camera at c with forward f and up u.
struct MirrorPose {
  sk::Vec3 position, forward, up;
};
MirrorPose mirrorPose(sk::Vec3 n, sk::Vec3 point, sk::Vec3 c, sk::Vec3 f, sk::Vec3 u);

// The reflection plane in the camera space of worldToCamera: (m, -(p . m)).
sk::Vec4 cameraSpacePlane(const sk::Mat4& worldToCamera, sk::Vec3 n, sk::Vec3 point);

class PlanarReflectionsProbe : public sk::Component {
 public:
  int targetTextureID = 1;  // 1..4: the number appended to the texture name
  bool useCustomNormal = false;
  sk::Vec3 customNormal{0, 0, 0};  // world space, used when useCustomNormal
  float reflectionsQuality = 1;    // 0.01..1: texture size relative to the reflected camera
  float farClipPlane = 1000;       // m, of the reflection camera
  bool renderBackground = true;    // false: the reflection camera does not clear at all
  bool renderInEditor = false;     // also reflect for scene-view cameras

  void IgnoreCamera(sk::Camera* cam);
  void UnignoreCamera(sk::Camera* cam);
  void ClearIgnoredList();
  bool IsIgnoring(sk::Camera* cam) const;

  // Active probes of the scene numbered id, in scene order.
  static std::vector<PlanarReflectionsProbe*> FindProbesRenderingTo(sk::Scene& s, int id);
  static PlanarReflectionsProbe* FindProbeRenderingTo(sk::Scene& s, int id);

  // "_PlanarReflectionsTex" + targetTextureID.
  std::string textureName() const;
  // The reflection camera, or nullptr before the first pre-render after enabling.
  sk::Camera* reflectionCamera() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(sk::ComponentBuilder<PlanarReflectionsProbe>& b) {
    b.field("targetTextureID", &PlanarReflectionsProbe::targetTextureID)
        .field("useCustomNormal", &PlanarReflectionsProbe::useCustomNormal)
        .field("customNormal", &PlanarReflectionsProbe::customNormal)
        .field("reflectionsQuality", &PlanarReflectionsProbe::reflectionsQuality)
        .field("farClipPlane", &PlanarReflectionsProbe::farClipPlane)
        .field("renderBackground", &PlanarReflectionsProbe::renderBackground)
        .field("renderInEditor", &PlanarReflectionsProbe::renderInEditor);
  }

  // Exposed for tests: the skip rule and the plane normal.
  bool CheckCamera(sk::Camera& cam) const;
  sk::Vec3 GetNormal() const;

 private:
  void registerListeners();
  void unregisterListeners();
  void InitializeProbe();
  void FinalizeProbe();
  void PreRenderRoutine(sk::Camera& cam);
  void PostRenderRoutine(sk::Camera& cam);
  void UpdateProbeSettings(sk::Camera& cam);
  bool CreateRenderTexture(sk::Camera& cam);
  void UpdateProbeTransform(sk::Camera& cam, sk::Vec3 normal);
  void CalculateObliqueProjection(sk::Vec3 normal);
  std::optional<sk::Vec4> receiversInView(sk::Camera& cam);
  static sk::Vec4 screenRect(const sk::Mat4& viewProj, sk::Vec3 mn, sk::Vec3 mx);

  sk::Ref<sk::GameObject> _probeGO;
  sk::Ref<sk::Camera> _probe;
  sk::Ref<sk::Skybox> _probeSkybox;
  std::vector<sk::Ref<sk::Camera>> _ignoredCameras;
  bool registered_ = false;
  bool warnedEmpty_ = false;
  // The surfaces whose material shows this probe's texture, looked up again now and then.
  std::vector<sk::Ref<sk::MeshRenderer>> receivers_;
  uint64_t receiversFrame_ = ~0ull;
};

}  // namespace game
