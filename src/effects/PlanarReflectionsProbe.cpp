#include "effects/PlanarReflectionsProbe.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/skybox.h"
#include "platform/render/texture.h"

namespace game {

using sk::Vec3;
using sk::Vec4;

// Needs a unit normal. With n = (0,1,0) and point = (0,2,0) the offset t is (0,4,0), so a world
// point at height 5 lands at -5 + 4 = -1.
sk::Mat4 mirrorMatrix(Vec3 n, Vec3 point) {
  // Householder reflection I - 2 n n^T, moved so that the plane passes through point.
  sk::Mat4 m(1);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) m[col][row] -= 2 * n[row] * n[col];
  Vec3 t = 2 * glm::dot(n, point) * n;
  m[3] = Vec4(t, 1);
  return m;
}

// d is the signed distance of the camera from the plane, so going back 2d along n puts it equally
// far on the other side: height 5 over a plane at 2 gives d = 3 and height -1. Forward and up are
// directions, so they are reflected without regard to point. n must have unit length.
MirrorPose mirrorPose(Vec3 n, Vec3 point, Vec3 c, Vec3 f, Vec3 u) {
  float d = glm::dot(n, c - point);
  return {c - 2 * d * n, f - 2 * glm::dot(n, f) * n, u - 2 * glm::dot(n, u) * n};
}

// A camera-space point x lies on the plane when dot(m, x) + w is 0, and on the normal's side when
// it is positive. With an identity matrix, n = (0,1,0) and point = (0,2,0) the result is
// (0,1,0,-2). Turning n by the upper 3x3 part is right only while that matrix holds no scale.
Vec4 cameraSpacePlane(const sk::Mat4& worldToCamera, Vec3 n, Vec3 point) {
  Vec3 p = Vec3(worldToCamera * Vec4(point, 1));
  Vec3 m = sk::Mat3(worldToCamera) * n;
  return Vec4(m, -glm::dot(p, m));
}

namespace {
// No editor in this engine: the reflection camera always goes at the end of the frame.
constexpr bool kInEditor = false;
// Listeners are removed by owner and name, so adding and removing must use the same constants.
const char* const kPreOp = "PreRenderRoutine";
const char* const kPostOp = "PostRenderRoutine";
}  // namespace

// Null and duplicates are not stored, which is why UnignoreCamera need erase only one entry.
void PlanarReflectionsProbe::IgnoreCamera(sk::Camera* cam) {
  if (cam && !IsIgnoring(cam)) _ignoredCameras.emplace_back(cam);
}

void PlanarReflectionsProbe::UnignoreCamera(sk::Camera* cam) {
  auto it = std::find(_ignoredCameras.begin(), _ignoredCameras.end(), sk::Ref<sk::Camera>(cam));
  if (cam && it != _ignoredCameras.end()) _ignoredCameras.erase(it);
}

void PlanarReflectionsProbe::ClearIgnoredList() {
  _ignoredCameras.clear();
}

bool PlanarReflectionsProbe::IsIgnoring(sk::Camera* cam) const {
  return cam && std::find(_ignoredCameras.begin(), _ignoredCameras.end(),
                          sk::Ref<sk::Camera>(cam)) != _ignoredCameras.end();
}

std::vector<PlanarReflectionsProbe*> PlanarReflectionsProbe::FindProbesRenderingTo(sk::Scene& s,
                                                                                   int id) {
  std::vector<PlanarReflectionsProbe*> out;
  for (PlanarReflectionsProbe* p : s.findObjectsOfType<PlanarReflectionsProbe>())
    if (p->isActiveAndEnabled() && p->targetTextureID == id) out.push_back(p);
  return out;
}

// If several active probes share the id, the first in scene order wins; nullptr if there is none.
PlanarReflectionsProbe* PlanarReflectionsProbe::FindProbeRenderingTo(sk::Scene& s, int id) {
  auto all = FindProbesRenderingTo(s, id);
  return all.empty() ? nullptr : all.front();
}

std::string PlanarReflectionsProbe::textureName() const {
  return "_PlanarReflectionsTex" + std::to_string(targetTextureID);
}

sk::Camera* PlanarReflectionsProbe::reflectionCamera() const {
  return _probe.get();
}

void PlanarReflectionsProbe::onEnable() {
  registerListeners();
}

void PlanarReflectionsProbe::onDisable() {
  FinalizeProbe();
  unregisterListeners();
}

// Repeats the work of onDisable. Both steps do nothing the second time, so the two may run one
// after the other.
void PlanarReflectionsProbe::onDestroy() {
  FinalizeProbe();
  unregisterListeners();
}

// The flag keeps a repeated call from hooking the routines in twice, which would render the mirror
// twice per camera.
void PlanarReflectionsProbe::registerListeners() {
  if (registered_) return;
  registered_ = true;
  // The listeners outlive no component: they go in onDisable/onDestroy, so `this` is safe.
  sk::Camera::addBeforeRender(this, kPreOp, [this](sk::Camera& c) { PreRenderRoutine(c); });
  sk::Camera::addAfterRender(this, kPostOp, [this](sk::Camera& c) { PostRenderRoutine(c); });
}

void PlanarReflectionsProbe::unregisterListeners() {
  if (!registered_) return;
  registered_ = false;
  sk::Camera::removeBeforeRender(this, kPreOp);
  sk::Camera::removeAfterRender(this, kPostOp);
}

void PlanarReflectionsProbe::InitializeProbe() {
  sk::GameObject& go = scene().createObject("PRCamera");
  go.name = "PRCamera" + std::to_string(go.handle().index);
  auto& cam = go.addComponent<sk::Camera>();
  // Kept disabled: this camera draws only through the explicit render() call in PreRenderRoutine.
  cam.setEnabled(false);
  cam.cameraType = sk::CameraType::Reflection;
  auto& sky = go.addComponent<sk::Skybox>();
  sky.setEnabled(false);
  sky.material = {};
  _probeGO = &go;
  _probe = &cam;
  _probeSkybox = &sky;
}

// Also releases a texture that is still held because the probe was disabled between the two render
// routines. Clearing the references makes a second call harmless and lets PreRenderRoutine build a
// new camera later.
void PlanarReflectionsProbe::FinalizeProbe() {
  if (sk::GameObject* go = _probeGO.get()) {
    if (sk::Camera* cam = _probe.get(); cam && cam->targetTexture) {
      cam->targetTexture->release();
      cam->targetTexture = {};
    }
    // Destroying during the scene's own tear-down is the scene's job.
    if (scene().running() || kInEditor) scene().destroy(*go);
  }
  _probeGO.reset();
  _probe.reset();
  _probeSkybox.reset();
}

// True means the camera gets no reflection. Skipping reflection cameras keeps this probe's own
// camera, and those of other probes, from asking for mirrors within mirrors.
bool PlanarReflectionsProbe::CheckCamera(sk::Camera& cam) const {
  if (cam.cameraType == sk::CameraType::Reflection) return true;
  if (!renderInEditor && cam.cameraType == sk::CameraType::SceneView) return true;
  return IsIgnoring(&cam);
}

// The part of cam's picture (x0, y0, x1, y1 from -1 to 1) where the surfaces that show this
// texture lie, which is all its mirror's picture shows; none when no such surface is in view
// (a race's wet stretch seen from the far end of the track). With no such surface known (a
// custom shader may read the texture) the whole picture.
std::optional<Vec4> PlanarReflectionsProbe::receiversInView(sk::Camera& cam) {
  uint64_t frame = time().frameCount;
  if (receiversFrame_ == ~0ull || frame - receiversFrame_ >= 60) {
    receiversFrame_ = frame;
    receivers_.clear();
    for (sk::MeshRenderer* r : scene().findObjectsOfType<sk::MeshRenderer>())
      for (const auto& m : r->materials)
        if (m && m->shader() == "Reflective" &&
            (m->hasProperty("_ReflectionID") ? m->getInt("_ReflectionID") : 1) == targetTextureID) {
          receivers_.emplace_back(r);
          break;
        }
  }
  const Vec4 whole(-1, -1, 1, 1);
  if (receivers_.empty()) return whole;
  sk::Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
  sk::render::Frustum view(viewProj);
  std::optional<Vec4> shown;
  for (const auto& ref : receivers_) {
    sk::MeshRenderer* r = ref.get();
    if (!r || !r->isActiveAndEnabled() || !r->mesh) continue;
    sk::Vec3 mn, mx;
    sk::render::worldBounds(r->transform().localToWorldMatrix(), r->mesh->boundsMin(),
                            r->mesh->boundsMax(), mn, mx);
    if (!view.visible(mn, mx)) continue;
    Vec4 rect = screenRect(viewProj, mn, mx);
    shown = shown ? Vec4(std::min(shown->x, rect.x), std::min(shown->y, rect.y),
                         std::max(shown->z, rect.z), std::max(shown->w, rect.w))
                  : rect;
  }
  return shown;
}

// Where a box falls on the screen (x0, y0, x1, y1 from -1 to 1). The part behind the eye is cut
// off at a plane just in front of it: the box's corners in front and where its edges cross that
// plane bound what shows.
Vec4 PlanarReflectionsProbe::screenRect(const sk::Mat4& viewProj, Vec3 mn, Vec3 mx) {
  constexpr float kNear = 1e-3f;
  Vec4 corner[8];
  for (int k = 0; k < 8; ++k)
    corner[k] = viewProj * Vec4(k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z, 1);
  Vec4 r(1, 1, -1, -1);
  auto add = [&r](Vec4 p) {
    float x = p.x / p.w, y = p.y / p.w;
    r = Vec4(std::min(r.x, x), std::min(r.y, y), std::max(r.z, x), std::max(r.w, y));
  };
  for (int k = 0; k < 8; ++k) {
    if (corner[k].w > kNear) add(corner[k]);
    // The edges to the corners that differ in one axis.
    for (int axis = 1; axis < 8; axis <<= 1) {
      int j = k | axis;
      if (j == k) continue;
      Vec4 a = corner[k], b = corner[j];
      if ((a.w > kNear) == (b.w > kNear)) continue;
      add(a + (b - a) * ((kNear - a.w) / (b.w - a.w)));
    }
  }
  return glm::clamp(r, Vec4(-1), Vec4(1));
}

void PlanarReflectionsProbe::PreRenderRoutine(sk::Camera& cam) {
  if (CheckCamera(cam)) return;
  // The cheapest level draws no mirrors: the surfaces reflect their surroundings instead.
  if (!sk::quality(engine()).current().planarReflections) return;
  // Cameras of other scenes (a loading screen) have nothing to do with this plane.
  if (&cam.scene() != &scene()) return;
  std::optional<Vec4> shown = receiversInView(cam);
  if (!shown) return;
  if (!_probe) InitializeProbe();
  Vec3 n = GetNormal();
  UpdateProbeSettings(cam);
  // The surfaces read the mirror's picture where they lie on the screen, across (x flips, by
  // their _FlipX or not): it draws only what falls there.
  float x = std::max(std::abs(shown->x), std::abs(shown->z));
  _probe->shownRect = Vec4(-x, shown->y, x, shown->w);
  if (!CreateRenderTexture(cam)) return;
  UpdateProbeTransform(cam, n);
  CalculateObliqueProjection(n);
  _probe->render();
  sk::graphics::setGlobalTexture(engine(), textureName(), _probe->targetTexture.ptr);
}

void PlanarReflectionsProbe::PostRenderRoutine(sk::Camera& cam) {
  if (CheckCamera(cam) || !_probe) return;
  if (&cam.scene() != &scene()) return;
  if (_probe->targetTexture) {
    _probe->targetTexture->release();
    // Surfaces drawn by later cameras that get no reflection fall back to the sky.
    if (sk::graphics::globalTexture(engine(), textureName()) == _probe->targetTexture.ptr)
      sk::graphics::setGlobalTexture(engine(), textureName(), nullptr);
  }
  _probe->targetTexture = {};
}

// The result has to be of unit length, as the mirror formulas assume it: a customNormal of (0,2,0)
// becomes (0,1,0). A customNormal left at exactly zero means straight up.
Vec3 PlanarReflectionsProbe::GetNormal() const {
  if (!useCustomNormal) return transform().forward();
  if (customNormal == Vec3(0)) return Vec3(0, 1, 0);
  float len = glm::length(customNormal);
  if (!(len > 0.00001f)) return Vec3(0);
  return customNormal / len;
}

// copyFrom overwrites the probe's settings, so everything that sets it apart is assigned
// afterwards. The Reflection type in particular must be restored, since CheckCamera relies on it.
void PlanarReflectionsProbe::UpdateProbeSettings(sk::Camera& cam) {
  sk::Camera& probe = *_probe;
  probe.copyFrom(cam);
  probe.setEnabled(false);
  probe.cameraType = sk::CameraType::Reflection;
  probe.usePhysicalProperties = false;
  probe.farClipPlane = farClipPlane;
  sk::Skybox& sky = *_probeSkybox;
  // The hidden camera serves several cameras in turn, so the sky of the previous one is removed
  // first.
  sky.material = {};
  sky.setEnabled(false);
  if (!renderBackground) {
    probe.clearMode = sk::ClearMode::Nothing;
    return;
  }
  probe.clearMode = cam.clearMode;
  if (auto* camSky = cam.gameObject().getComponent<sk::Skybox>()) {
    sky.material = camSky->material;
    sky.setEnabled(camSky->enabled());
  }
}

bool PlanarReflectionsProbe::CreateRenderTexture(sk::Camera& cam) {
  float share = reflectionsQuality * sk::quality(engine()).current().mirrorScale;
  int w = static_cast<int>(static_cast<float>(cam.pixelWidth()) * share);
  int h = static_cast<int>(static_cast<float>(cam.pixelHeight()) * share);
  if (w <= 0 || h <= 0) {
    if (!warnedEmpty_)
      sk::logWarning("PlanarReflectionsProbe '", gameObject().name, "': a ", w, "x", h,
                     " reflection texture draws nothing (reflectionsQuality ", reflectionsQuality,
                     ")");
    warnedEmpty_ = true;
    _probe->targetTexture = {};
    return false;
  }
  auto rt = std::make_shared<sk::RenderTexture>(w, h, 24);
  rt->name = textureName();
  rt->wrap = sk::TextureWrap::Clamp;
  rt->mipmaps = false;
  _probe->targetTexture = sk::AssetRef<sk::RenderTexture>(rt);
  rt->create();
  return true;
}

// lookAt builds a plain rotation from the mirrored forward and up, so the camera's handedness is
// not flipped as it would be by applying mirrorMatrix to the view.
void PlanarReflectionsProbe::UpdateProbeTransform(sk::Camera& cam, Vec3 n) {
  const sk::Transform& c = cam.transform();
  MirrorPose m = mirrorPose(n, transform().position(), c.position(), c.forward(), c.up());
  sk::Transform& t = _probe->transform();
  t.setPosition(m.position);
  t.lookAt(m.position + m.forward, m.up);
}

// Replaces the near plane by the mirror plane. The mirrored camera sits behind the mirror, and
// whatever lies between it and the plane would otherwise cover the reflection.
void PlanarReflectionsProbe::CalculateObliqueProjection(Vec3 n) {
  sk::Camera& probe = *_probe;
  Vec4 plane = cameraSpacePlane(probe.worldToCameraMatrix(), n, transform().position());
  probe.setProjectionMatrix(probe.calculateObliqueMatrix(plane));
}

}  // namespace game

SK_REGISTER_COMPONENT(game::PlanarReflectionsProbe)
