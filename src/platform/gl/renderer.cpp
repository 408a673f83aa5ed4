// The CPU side of a frame: gathering, culling and sorting. renderer_gl.cpp submits.
#include "platform/gl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/gl/gpu.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/render_world.h"

namespace sk::render {
namespace {

uint64_t sortKey(int queue, uint32_t program, uint32_t material, uintptr_t mesh, uint32_t sub) {
  return (static_cast<uint64_t>(std::clamp(queue, 0, 4095)) << 52) |
         (static_cast<uint64_t>(program & 0xff) << 44) |
         (static_cast<uint64_t>(material & 0xfffff) << 24) |
         (static_cast<uint64_t>((mesh >> 4) & 0xffff) << 8) | (sub & 0xff);
}

// Distances in steps of a fifth of an octave from 1 m: 0 up to 1 m, 5 at 2 m, 30 at 64 m.
int16_t depthStep(float d) {
  return d <= 1 ? int16_t{0} : static_cast<int16_t>(std::min(std::log2(d) * 5.0f, 32000.0f) + 1);
}

// The renderer's sun and sky shares in a byte each (steps of 1/255 ease smoothly enough).
uint16_t lightShares(const MeshRenderer& r) {
  auto byte = [](float v) {
    return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return static_cast<uint16_t>(byte(r.sunLight) << 8 | byte(r.skyLight));
}

// A small stable number per shader and keyword set, so that draws of one program sit together.
uint32_t programOrder(const Material& m) {
  uint32_t h = 2166136261u;
  for (char c : m.shader()) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  if (m.isKeywordEnabled("_ALPHATEST_ON")) h ^= 0x55;
  return h;
}

}  // namespace

Renderer::Renderer(Engine& engine, bool gpu) : engine_(engine) {
  if (gpu) {
    gpu_ = std::make_unique<Gpu>(*this);
    if (!gpu_->init()) gpu_.reset();
  }
  objects_.reserve(1024);
  matrices_.reserve(1024);
  items_.reserve(2048);
}

Renderer::~Renderer() {
  shutdown();
}

void Renderer::shutdown() {
  if (gpu_) gpu_->shutdown();
  gpu_.reset();
}

void Renderer::sweep() {
  if (gpu_) gpu_->sweep();
}

void Renderer::gather(Scene& s) {
  gathered_ = &s;
  gatheredFrame_ = s.time().frameCount;
  objects_.clear();
  matrices_.clear();
  auto* world = s.findSystem<RenderWorld>();
  if (!world) return;
  for (MeshRenderer* r : world->renderers.items) {
    if (!r->isActiveAndEnabled() || !r->mesh || r->materials.empty()) continue;
    const MeshData* m = r->mesh.get();
    if (r->boundsMesh != m || r->boundsVersion != m->version) {
      r->boundsMin = m->boundsMin();
      r->boundsMax = m->boundsMax();
      r->boundsMesh = m;
      r->boundsVersion = m->version;
    }
    SceneObject o;
    o.renderer = r;
    o.matrix = static_cast<uint32_t>(matrices_.size());
    matrices_.push_back(r->transform().localToWorldMatrix());
    worldBounds(matrices_.back(), r->boundsMin, r->boundsMax, o.boundsMin, o.boundsMax);
    objects_.push_back(o);
  }
}

namespace {
bool nearLens(const Camera& cam, Vec3 camPos, const SceneObject& o) {
  if (!(cam.clearRadius > 0)) return false;
  Vec3 nearest = glm::clamp(camPos, o.boundsMin, o.boundsMax);
  return glm::length(nearest - camPos) < cam.clearRadius;
}

// Maps the shown part of a picture (x0, y0, x1, y1 from -1 to 1) onto the whole of it, so that a
// frustum built on it culls to that part.
Mat4 shownPart(Vec4 r) {
  Mat4 m(1);
  float w = std::max(r.z - r.x, 1e-4f), h = std::max(r.w - r.y, 1e-4f);
  m[0][0] = 2 / w, m[3][0] = -(r.x + r.z) / w;
  m[1][1] = 2 / h, m[3][1] = -(r.y + r.w) / h;
  return m;
}

// A reflection's camera (a mirror, a cube probe's face) draws what lies within its range of the
// eye: a mirror's oblique near plane tilts its far plane, which then reaches far past it.
bool beyondRange(const Camera& cam, Vec3 camPos, const SceneObject& o) {
  if (cam.cameraType != CameraType::Reflection || !(cam.farClipPlane > 0)) return false;
  Vec3 nearest = glm::clamp(camPos, o.boundsMin, o.boundsMax);
  return glm::length(nearest - camPos) > cam.farClipPlane;
}
}  // namespace

void Renderer::collect(Camera& cam, const Mat4& viewProj, Vec3 camPos) {
  items_.clear();
  matrices_.resize(objects_.size());
  Frustum fr(shownPart(cam.shownRect) * viewProj);
  const int maxLod = quality(engine_).maximumLODLevel();
  const float lodBias = std::max(0.01f, quality(engine_).current().lodBias);
  size_t culled = 0, visible = 0;
  for (const SceneObject& o : objects_) {
    MeshRenderer* r = o.renderer;
    if (r->clearOfCamera && nearLens(cam, camPos, o)) continue;
    if (!fr.visible(o.boundsMin, o.boundsMax) || beyondRange(cam, camPos, o)) {
      ++culled;
      continue;
    }
    if (r->lodLevel >= 0) {
      LodGroup* g = r->gameObject().getComponentInParent<LodGroup>();
      if (g) {
        int level = g->forcedLevel;
        if (level < 0) {
          float d = glm::length(g->transform().position() - camPos) / lodBias;
          level = 0;
          while (level < static_cast<int>(g->lodDistances.size()) && d > g->lodDistances[level])
            ++level;
        }
        level = std::min(std::max(level, maxLod), static_cast<int>(g->lodDistances.size()));
        if (r->lodLevel != level) continue;
      }
    }
    ++visible;
    const MeshData& mesh = *r->mesh.ptr;
    Vec3 c = (o.boundsMin + o.boundsMax) * 0.5f;
    float dist = glm::length(c - camPos);
    for (size_t sub = 0; sub < mesh.submeshes.size(); ++sub) {
      Material* mat = r->materialFor(sub);
      if (!mat || mesh.submeshes[sub].empty()) continue;
      DrawItem d;
      d.mesh = &r->mesh.ptr;
      d.material = mat;
      d.matrix = o.matrix;
      d.submesh = static_cast<uint16_t>(sub);
      d.distance = dist;
      d.receiveShadows = r->receiveShadows;
      d.light = lightShares(*r);
      d.instancing = mat->enableInstancing;
      d.key = sortKey(mat->renderQueue(), programOrder(*mat), mat->id(),
                      reinterpret_cast<uintptr_t>(r->mesh.get()), static_cast<uint32_t>(sub));
      items_.push_back(d);
    }
  }
  for (const ImmediateDraw& im : immediateDraws(engine_)) {
    DrawItem d;
    d.mesh = &im.mesh;
    d.material = im.material.get();
    d.matrix = static_cast<uint32_t>(matrices_.size());
    matrices_.push_back(im.matrix);
    d.submesh = static_cast<uint16_t>(im.submesh);
    d.distance = glm::length(Vec3(im.matrix[3]) - camPos);
    d.instancing = im.material->enableInstancing;
    d.key = sortKey(im.material->renderQueue(), programOrder(*im.material), im.material->id(),
                    reinterpret_cast<uintptr_t>(im.mesh.get()), static_cast<uint32_t>(im.submesh));
    items_.push_back(d);
  }
  // Opaque draws front to back by steps of a fifth of an octave of their distance, by state
  // within a step (a rasteriser then shades a covered pixel once, and runs of one mesh stay
  // together for instancing); transparent ones (queue above 2500) back to front within a queue.
  for (DrawItem& d : items_) d.depthStep = depthStep(d.distance);
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    uint64_t qa = a.key >> 52, qb = b.key >> 52;
    if (qa != qb) return qa < qb;
    if (qa > 2500 && a.distance != b.distance) return a.distance > b.distance;
    if (qa <= 2500 && a.depthStep != b.depthStep) return a.depthStep < b.depthStep;
    return a.key < b.key;
  });
  stats_.visibleRenderers += visible;
  stats_.culledRenderers += culled;
}

void Renderer::renderScene(Scene& s) {
  stats_ = FrameStats{};
  if (gpu_ || listsWithoutGpu_) gather(s);
  cameras_.clear();
  if (auto* world = s.findSystem<RenderWorld>())
    for (Camera* c : world->cameras.items)
      if (c->isActiveAndEnabled()) cameras_.push_back(c);
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (gpu_) gpu_->beginFrame(s, Camera::main(s));
  // A camera may go away in a listener of another: hold them by handle.
  std::vector<Ref<Camera>>& refs = cameraRefs_;
  refs.assign(cameras_.begin(), cameras_.end());
  for (Ref<Camera>& r : refs)
    if (Camera* c = r.get(); c && c->isActiveAndEnabled()) renderCamera(*c);
  if (gpu_) gpu_->endFrame();
  immediateDraws(engine_).clear();
}

void Renderer::renderCamera(Camera& cam) {
  if (depth_ > 4) {
    logWarning("renderer: cameras rendering cameras nest too deep; skipping '",
               cam.gameObject().name, "'");
    return;
  }
  ++depth_;
  Camera::notifyBeforeRender(cam);
  drawCamera(cam);
  Camera::notifyAfterRender(cam);
  --depth_;
}

void Renderer::drawCamera(Camera& cam) {
  ++stats_.cameras;
  if (!gpu_ && !listsWithoutGpu_) return;
  Scene& s = cam.scene();
  if (gathered_ != &s || gatheredFrame_ != s.time().frameCount) gather(s);
  Mat4 view = cam.worldToCameraMatrix();
  Mat4 proj = cam.projectionMatrix();
  Vec3 camPos = cam.transform().position();
  if (gpu_) {
    gpu_->drawCamera(cam, view, proj, camPos);
  } else {
    collect(cam, proj * view, camPos);
    stats_.drawCalls += items_.size();
  }
}

}  // namespace sk::render
