// A cube-map reflection probe: renders the scene around its object's position into a cube map
// when asked, which the lit shader reflects on glossy surfaces within its radius (car paint,
// chrome). A request renders the six faces over the next frames, as many per frame as the
// quality level allows, at the quality level's face size, so that a probe asked every frame
// costs at most a few small renders per frame.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"

namespace sk {

class Camera;
class Scene;

class ReflectionProbe : public Component {
 public:
  static constexpr const char* kTypeName = "ReflectionProbe";

  float radius = 40;           // m: surfaces closer than this to the probe reflect its picture
  float nearClipPlane = 0.3f;  // m
  float farClipPlane = 400;    // m
  int resolution = 0;          // texels along a face; 0: by the quality level
  float intensity = 1;         // scale of the reflected light
  Color backgroundColor{0, 0, 0, 1};

  // Asks for every face to be rendered again. A request while faces are still pending keeps
  // the round going from the face it has reached, so frequent requests refresh the faces in
  // turn instead of starting over on the first.
  void RenderProbe();
  // Faces still to render for the last request.
  int pendingFaces() const { return pending_; }
  // Faces rendered since the probe was enabled (with or without a GPU).
  uint64_t facesRendered() const { return rendered_; }
  // Whether all six faces have been drawn at least once since the cube was (re)made.
  bool complete() const { return filled_ == 0x3f; }
  int faceSize() const;

  // The quality level's budget: faces rendered per frame, frames between those renders and
  // texels along a face.
  static int facesPerFrame(int qualityLevel);
  static int framesPerFace(int qualityLevel);
  static int faceResolution(int qualityLevel);
  // Whether planar mirrors are blurred by roughness (else read in one tap): on a phone's GPU
  // these texture reads cost more than the rest of the lighting. (The lit shader looks the cube
  // up at the vertices at every level.)
  static bool blurredMirrors(int qualityLevel) { return qualityLevel >= 3; }

  // The enabled probe nearest to p among those whose radius holds p; nullptr if none.
  static ReflectionProbe* nearest(Scene& s, Vec3 p);

  // GPU cube map name (0: none yet, or headless).
  uint32_t cubeTexture() const { return cube_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(ComponentBuilder<ReflectionProbe>& b);

 private:
  void beforeCamera(Camera& cam);
  void renderFace(int face, bool refreshMips);
  void releaseGpu();

  Ref<GameObject> cameraObject_;
  std::shared_ptr<RenderTexture> faceTarget_;
  uint32_t cube_ = 0;
  uint32_t cubeGen_ = 0;
  int cubeSize_ = 0;
  int pending_ = 0;
  int nextFace_ = 0;
  int filled_ = 0;  // bit per face drawn since the cube was made
  uint64_t rendered_ = 0;
  uint64_t lastFrame_ = ~0ull;
  bool registered_ = false;
};

}  // namespace sk
