#include "platform/render/reflection_probe.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/quality.h"
#include "platform/render/reflection_probe_gpu.h"

namespace sk {
namespace {

// Each face's camera: the world direction it looks along and its up. The lit shader samples
// with z negated (the cube map's faces are laid out for a right-handed world), so world +z is
// stored in the cube's -z face and the ups are those of the cube map's face layout.
struct Face {
  Vec3 forward, up;
  int glFace;  // +x, -x, +y, -y, +z, -z
};
const Face kFaces[6] = {
    {{1, 0, 0}, {0, -1, 0}, 0}, {{-1, 0, 0}, {0, -1, 0}, 1}, {{0, 1, 0}, {0, 0, -1}, 2},
    {{0, -1, 0}, {0, 0, 1}, 3}, {{0, 0, -1}, {0, -1, 0}, 4}, {{0, 0, 1}, {0, -1, 0}, 5},
};

const char* const kListenerOp = "renderPendingFaces";

std::vector<ReflectionProbe*>& enabledProbes() {
  static std::vector<ReflectionProbe*> v;
  return v;
}

}  // namespace

int ReflectionProbe::facesPerFrame(int level) {
  // A face costs a whole scene's draws: even the top level renews the cube over six frames.
  static const int kFaces[] = {1, 1, 1, 1, 1, 1};
  return kFaces[std::clamp(level, 0, 5)];
}

int ReflectionProbe::framesPerFace(int level) {
  // The cheap levels spread a round over more frames: a face costs a whole scene's draws. The
  // top levels renew it as High does, with finer faces: a face every frame cost Ultra 2 ms on a
  // software rasteriser, for a cube renewed in 6 frames instead of 12 (a fifth of a second).
  static const int kFrames[] = {4, 4, 3, 2, 2, 2};
  return kFrames[std::clamp(level, 0, 5)];
}

int ReflectionProbe::faceResolution(int level) {
  static const int kSize[] = {32, 64, 64, 128, 128, 256};
  return kSize[std::clamp(level, 0, 5)];
}

int ReflectionProbe::faceSize() const {
  return resolution > 0 ? std::clamp(resolution, 8, 2048)
                        : faceResolution(quality(engine()).level());
}

void ReflectionProbe::RenderProbe() {
  pending_ = 6;
}

ReflectionProbe* ReflectionProbe::nearest(Scene& s, Vec3 p) {
  ReflectionProbe* best = nullptr;
  float bestD = 0;
  for (ReflectionProbe* r : enabledProbes()) {
    if (&r->scene() != &s || !r->isActiveAndEnabled() || !r->cube_) continue;
    float d = glm::length(r->transform().position() - p);
    if (d > r->radius || (best && d >= bestD)) continue;
    best = r;
    bestD = d;
  }
  return best;
}

void ReflectionProbe::onEnable() {
  auto& v = enabledProbes();
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
  if (!registered_)
    Camera::addBeforeRender(this, kListenerOp, [this](Camera& c) { beforeCamera(c); });
  registered_ = true;
}

void ReflectionProbe::onDisable() {
  std::erase(enabledProbes(), this);
  if (registered_) Camera::removeBeforeRender(this, kListenerOp);
  registered_ = false;
}

void ReflectionProbe::onDestroy() {
  onDisable();
  releaseGpu();
  if (GameObject* go = cameraObject_.get(); go && scene().running()) scene().destroy(*go);
  cameraObject_.reset();
}

void ReflectionProbe::releaseGpu() {
  gpu::deleteCubeMap(cube_, cubeGen_);
  cube_ = 0;
  cubeSize_ = 0;
  filled_ = 0;
  if (faceTarget_) faceTarget_->release();
  faceTarget_.reset();
}

void ReflectionProbe::beforeCamera(Camera& cam) {
  // Once a frame, ahead of the first game camera of this probe's scene.
  if (pending_ <= 0 || cam.cameraType != CameraType::Game || &cam.scene() != &scene()) return;
  uint64_t frame = scene().time().frameCount;
  if (frame == lastFrame_) return;
  if (lastFrame_ != ~0ull &&
      frame - lastFrame_ < static_cast<uint64_t>(framesPerFace(quality(engine()).level())))
    return;
  lastFrame_ = frame;
  int budget = std::min(pending_, facesPerFrame(quality(engine()).level()));
  for (int i = 0; i < budget; ++i) {
    --pending_;
    // The mips once a round: rebuilding them after every face made a software GPU wait for
    // each face before the paint that samples the cube could draw.
    renderFace(nextFace_, nextFace_ == 5 || pending_ == 0);
    nextFace_ = (nextFace_ + 1) % 6;
  }
}

void ReflectionProbe::renderFace(int face, bool refreshMips) {
  int size = faceSize();
  uint32_t cube = gpu::ensureCubeMap(cube_, cubeGen_, cubeSize_, size);
  if (cube != cube_) filled_ = 0;
  cube_ = cube;
  if (!cameraObject_) {
    GameObject& go = scene().createObject("ReflectionProbeCamera");
    auto& c = go.addComponent<Camera>();
    c.setEnabled(false);
    cameraObject_ = &go;
  }
  if (!faceTarget_ || faceTarget_->width != size) {
    faceTarget_ = std::make_shared<RenderTexture>(size, size, 24);
    faceTarget_->name = "ReflectionProbeFace";
    faceTarget_->wrap = TextureWrap::Clamp;
    faceTarget_->mipmaps = false;
  }
  Camera& c = *cameraObject_->getComponent<Camera>();
  c.cameraType = CameraType::Reflection;  // planar mirrors and probes skip it
  c.fieldOfView = 90;
  c.nearClipPlane = nearClipPlane;
  c.farClipPlane = farClipPlane;
  c.clearMode = ClearMode::Skybox;
  c.backgroundColor = backgroundColor;
  c.allowHDR = false;
  c.allowMSAA = false;
  c.allowDynamicResolution = false;
  c.resetProjectionMatrix();
  c.targetTexture = AssetRef<RenderTexture>(faceTarget_);
  faceTarget_->create();
  const Face& f = kFaces[face];
  Transform& t = c.transform();
  t.setPosition(transform().position());
  t.setRotation(lookRotation(f.forward, f.up));
  c.render();
  if (cube_) {
    bool wasComplete = complete();
    filled_ |= 1 << face;
    // Nothing samples the cube before it is complete.
    gpu::copyToCubeFace(*faceTarget_, cube_, f.glFace, complete() && (refreshMips || !wasComplete));
  }
  ++rendered_;
}

void ReflectionProbe::describe(ComponentBuilder<ReflectionProbe>& b) {
  b.field("radius", &ReflectionProbe::radius)
      .field("nearClipPlane", &ReflectionProbe::nearClipPlane)
      .field("farClipPlane", &ReflectionProbe::farClipPlane)
      .field("resolution", &ReflectionProbe::resolution)
      .field("intensity", &ReflectionProbe::intensity)
      .field("backgroundColor", &ReflectionProbe::backgroundColor)
      .op("RenderProbe", &ReflectionProbe::RenderProbe);
}

SK_REGISTER_COMPONENT(ReflectionProbe)

}  // namespace sk
