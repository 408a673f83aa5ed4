/*
 * Derives a camera's matrices and pixel size, lists a scene's cameras and runs the callbacks
 * around their rendering. Cameras enter the scene's RenderWorld when enabled and leave it when
 * disabled, and the lookups filter that list. Matrices are computed on each call from the
 * transform and fields, unless a custom projection has been set. The before and after callbacks
 * sit in two lists shared by all scenes, and each receives the camera concerned.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/render_world.h"
#include "platform/render/screen.h"

namespace sk {
namespace {

struct Listener {
  // The owner is only compared, never dereferenced. The op text is kept as a pointer, so it must
  // outlive the entry.
  const void* owner;
  const char* op;
  std::shared_ptr<CameraListener> fn;  // shared: calling it must survive the list growing
  bool removed = false;
};
struct ListenerList {
  std::vector<Listener> items;
  // Depth of nested call() runs: a listener may render another camera. Entries are erased only at
  // depth 0, because erasing earlier would shift the indices still in use.
  int iterating = 0;
  void add(const void* owner, const char* op, CameraListener fn) {
    items.push_back({owner, op, std::make_shared<CameraListener>(std::move(fn))});
  }
  void remove(const void* owner, const char* op) {
    // Takes out one live match per call, so a pair added twice must be removed twice. The text of
    // op is compared, not its address.
    for (auto& l : items)
      if (!l.removed && l.owner == owner && std::strcmp(l.op, op) == 0) {
        l.removed = true;
        break;
      }
    if (!iterating) std::erase_if(items, [](const Listener& l) { return l.removed; });
  }
  void call(Camera& c) {
    ++iterating;
    // Listeners added during the call wait for the next camera.
    size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
      // An entry removed by an earlier listener in the same pass is skipped, though it still
      // occupies its slot.
      if (items[i].removed) continue;
      std::shared_ptr<CameraListener> fn = items[i].fn;
      try {
        (*fn)(c);
      } catch (const std::exception& e) {
        logError("camera listener '", items[i].op, "' failed: ", e.what());
      }
    }
    if (--iterating == 0) std::erase_if(items, [](const Listener& l) { return l.removed; });
  }
};
ListenerList& before() {
  static ListenerList l;
  return l;
}
ListenerList& after() {
  static ListenerList l;
  return l;
}

}  // namespace

Mat4 perspectiveLH(float fovY, float aspect, float n, float f) {
  // Limits keep the matrix finite and invertible: the angle is in degrees, a zero or NaN aspect
  // becomes 1, and near 10 with far 5 gives far 10.01. Depth maps to -1..1.
  fovY = std::clamp(fovY, 0.01f, 179.0f);
  aspect = aspect > 1e-6f ? aspect : 1;
  n = std::max(n, 1e-5f);
  f = std::max(f, n * 1.001f);
  return glm::perspectiveLH_NO(fovY * kDegToRad, aspect, n, f);
}

void Camera::onEnable() {
  scene().system<RenderWorld>().cameras.add(this);
}
void Camera::onDisable() {
  if (auto* w = scene().findSystem<RenderWorld>()) w->cameras.remove(this);
}

std::vector<Camera*> Camera::allCameras(Scene& s) {
  std::vector<Camera*> out;
  if (auto* w = s.findSystem<RenderWorld>())
    for (Camera* c : w->cameras.items)
      if (c->isActiveAndEnabled()) out.push_back(c);
  // Lower depth comes first, and the stable sort keeps list order among equals, so the order does
  // not flicker between calls.
  std::stable_sort(out.begin(), out.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main(Scene& s) {
  auto* w = s.findSystem<RenderWorld>();
  if (!w) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : w->cameras.items) {
    if (!c->isActiveAndEnabled()) continue;
    // The first active camera with the tag wins at once; the first active one of any tag serves
    // only if none has it.
    if (c->gameObject().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const {
  if (targetTexture) return targetTexture->width;
  // Render scale applies to the screen, not to a target texture: 1920 at 0.75 gives 1440. The
  // minimum of 1 keeps a minimized window from giving size 0.
  return std::max(
      1, static_cast<int>(static_cast<float>(screen::width()) * quality(engine()).renderScale()));
}

int Camera::pixelHeight() const {
  if (targetTexture) return targetTexture->height;
  return std::max(
      1, static_cast<int>(static_cast<float>(screen::height()) * quality(engine()).renderScale()));
}

float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Scale is left out on purpose of the matrix, so a scaled object does not distort its camera's
  // view.
  Mat4 m = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(m);
}

Mat4 Camera::projectionMatrix() const {
  // While the custom matrix is in force, field of view, aspect and clip distances have no effect
  // here.
  if (customProjection_) return projection_;
  return perspectiveLH(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

void Camera::setProjectionMatrix(const Mat4& m) {
  projection_ = m;
  customProjection_ = true;
}

// The plane must be in camera space, the space that the inverse projection leads back to.
Mat4 Camera::calculateObliqueMatrix(Vec4 plane) const {
  // Lengyel's oblique near plane: the near clip plane becomes `plane`, the far plane is tilted
  // to keep the frustum corner opposite the plane.
  Mat4 p = projectionMatrix();
  Mat4 inv = glm::inverse(p);
  auto sgn = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
  Vec4 q = inv * Vec4(sgn(plane.x), sgn(plane.y), 1, 1);
  float d = glm::dot(plane, q);
  // The plane passes almost through the far corner q, so the scale below would blow up; the
  // ordinary projection is returned instead.
  if (std::abs(d) < 1e-12f) return p;
  Vec4 c = plane * (2.0f / d);
  // Rows of a column-major matrix: p[col][row].
  Vec4 row3(p[0][3], p[1][3], p[2][3], p[3][3]);
  // Depth becomes c·v - w. On the plane c·v is 0, giving -w, the near limit; at q it is 2 - 1 = 1,
  // equal to w, the far limit.
  Vec4 newRow2 = c - row3;
  for (int col = 0; col < 4; ++col) p[col][2] = newRow2[col];
  return p;
}

void Camera::copyFrom(const Camera& o) {
  fieldOfView = o.fieldOfView;
  nearClipPlane = o.nearClipPlane;
  farClipPlane = o.farClipPlane;
  clearMode = o.clearMode;
  backgroundColor = o.backgroundColor;
  allowHDR = o.allowHDR;
  allowDynamicResolution = o.allowDynamicResolution;
  allowMSAA = o.allowMSAA;
  targetTexture = o.targetTexture;
  depth = o.depth;
  cameraType = o.cameraType;
  usePhysicalProperties = o.usePhysicalProperties;
  clearRadius = o.clearRadius;
  // The matrix and its flag travel together, so copying from a camera without a custom projection
  // returns this one to the computed perspective.
  projection_ = o.projection_;
  customProjection_ = o.customProjection_;
}

void Camera::render() {
  // Without an active renderer the call does nothing.
  if (auto* r = render::active(engine())) r->renderCamera(*this);
}

void Camera::addBeforeRender(const void* owner, const char* op, CameraListener fn) {
  before().add(owner, op, std::move(fn));
}
void Camera::addAfterRender(const void* owner, const char* op, CameraListener fn) {
  after().add(owner, op, std::move(fn));
}
void Camera::removeBeforeRender(const void* owner, const char* op) {
  before().remove(owner, op);
}
void Camera::removeAfterRender(const void* owner, const char* op) {
  after().remove(owner, op);
}
void Camera::notifyBeforeRender(Camera& c) {
  before().call(c);
}
void Camera::notifyAfterRender(Camera& c) {
  after().call(c);
}

void Camera::describe(ComponentBuilder<Camera>& b) {
  b.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("clearMode", &Camera::clearMode)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("allowHDR", &Camera::allowHDR)
      .field("allowDynamicResolution", &Camera::allowDynamicResolution)
      .field("allowMSAA", &Camera::allowMSAA)
      .field("targetTexture", &Camera::targetTexture)
      .field("depth", &Camera::depth)
      .field("cameraType", &Camera::cameraType)
      .op("render", &Camera::render);
}

SK_REGISTER_COMPONENT(Camera)

}  // namespace sk
