// A camera renders the scene from its object's placement, left-handed: x right, y up, z forward.
// Cameras render in order of depth every frame (a disabled camera only when told to render);
// the main camera is the enabled camera tagged "MainCamera", else the first enabled one.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"

namespace sk {

enum class ClearMode { Skybox, SolidColor, DepthOnly, Nothing };
SK_ENUM_NAMES(ClearMode, "skybox", "color", "depth", "nothing")
enum class CameraType { Game, SceneView, Reflection };
SK_ENUM_NAMES(CameraType, "game", "sceneView", "reflection")

class Camera;
// Called with the camera just before it renders, or just after.
using CameraListener = std::function<void(Camera&)>;

class Camera : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  ClearMode clearMode = ClearMode::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool allowHDR = true;
  // Lets the render scale follow the frame's cost (see dynamic_resolution.h) while this is the
  // main camera; every camera drawing to the screen follows the scale either way.
  bool allowDynamicResolution = false;
  bool allowMSAA = true;
  // Draws into this texture instead of the screen (created on first use if it is not).
  AssetRef<RenderTexture> targetTexture;
  float depth = 0;  // cameras render in increasing depth
  CameraType cameraType = CameraType::Game;
  bool usePhysicalProperties = false;  // kept for copies; no effect
  // m: renderers marked clearOfCamera whose bounds come this near the lens are not drawn, so a
  // car passing the camera does not fill the screen; 0 draws them all.
  float clearRadius = 0;
  // The part of its picture that is shown (x0, y0, x1, y1 from -1 to 1): what falls wholly
  // outside it is not drawn (a mirror seen only through a puddle).
  Vec4 shownRect{-1, -1, 1, 1};

  void onEnable() override;
  void onDisable() override;

  static Camera* main(Scene& s);
  // Enabled cameras on active objects, in render order.
  static std::vector<Camera*> allCameras(Scene& s);

  // Size of what it draws into: its target texture, else the screen times the render scale.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Mat4 worldToCameraMatrix() const;
  // The replaced projection, or the perspective one from fov, aspect and the clip planes.
  Mat4 projectionMatrix() const;
  void setProjectionMatrix(const Mat4& m);
  void resetProjectionMatrix() { customProjection_ = false; }
  bool hasCustomProjection() const { return customProjection_; }
  // The current projection with its near plane replaced by clipPlane (camera space,
  // (nx, ny, nz, d) with n.p + d = 0 on the plane): nothing on the camera's side of it is drawn.
  Mat4 calculateObliqueMatrix(Vec4 clipPlane) const;

  // Copies every setting of other (not the enabled flag or the placement).
  void copyFrom(const Camera& other);

  // Renders this camera once, now (listeners included). No-op without a GPU.
  void render();

  // Global listeners for every camera of every scene, known by their identity: the owner
  // and an operation name. Adding an identity twice calls it twice; removing takes one away.
  static void addBeforeRender(const void* owner, const char* op, CameraListener fn);
  static void addAfterRender(const void* owner, const char* op, CameraListener fn);
  static void removeBeforeRender(const void* owner, const char* op);
  static void removeAfterRender(const void* owner, const char* op);
  static void notifyBeforeRender(Camera& c);
  static void notifyAfterRender(Camera& c);

  static void describe(ComponentBuilder<Camera>& b);

  // Render state kept between frames by the renderer (TAA history and the like).
  std::shared_ptr<void> renderState;

 private:
  Mat4 projection_{1};
  bool customProjection_ = false;
};

// Perspective projection, left-handed, depth -1..1.
Mat4 perspectiveLH(float fovYDegrees, float aspect, float nearZ, float farZ);

}  // namespace sk
