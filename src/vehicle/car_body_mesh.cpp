#include "vehicle/car_body_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_gen.h"

namespace game {

using namespace sk;

namespace {

constexpr float kPi = 3.14159265358979f;

// The catalogue's shapes, each a mesh asset by name; "carBody" is the coupe.
const bool registered = [] {
  for (const CarShape& shape : carShapes()) {
    CarProfile p = shape.profile;
    registerBuiltinMesh(shape.mesh, [p] { return makeCarBody(p); });
  }
  return true;
}();

}  // namespace

const std::vector<CarShape>& carShapes() {
  // Outlines front to back as (z, y) in metres; the wheels stand at z 1.38 and -1.32.
  static const std::vector<CarShape> shapes = {
      {"carBody", {}},
      // A short hatchback: upright screen, tall roof, a cut-off tail.
      {"carBodyHatch",
       {{{2.05f, 0.60f},
         {1.95f, 0.78f},
         {1.50f, 0.90f},
         {0.85f, 1.00f},
         {0.20f, 1.42f},
         {-1.10f, 1.46f},
         {-1.75f, 1.38f},
         {-1.95f, 1.02f},
         {-2.02f, 0.70f}},
        1.76f,
        1.0f,
        0.34f,
        0.16f}},
      // A high, square off-roader with a tall glasshouse.
      {"carBodySuv",
       {{{2.15f, 0.76f},
         {2.05f, 0.98f},
         {1.40f, 1.08f},
         {0.90f, 1.12f},
         {0.45f, 1.62f},
         {-1.60f, 1.66f},
         {-2.05f, 1.56f},
         {-2.15f, 1.05f},
         {-2.20f, 0.80f}},
        1.90f,
        1.14f,
        0.44f,
        0.12f}},
      // A long bonnet and a fastback roof over a short deck.
      {"carBodyMuscle",
       {{{2.30f, 0.66f},
         {2.20f, 0.86f},
         {1.00f, 0.98f},
         {0.30f, 1.00f},
         {-0.30f, 1.30f},
         {-0.90f, 1.32f},
         {-1.90f, 1.04f},
         {-2.25f, 0.98f},
         {-2.30f, 0.74f}},
        1.86f,
        1.0f,
        0.32f,
        0.20f}},
      // A low wedge with the cabin pushed forward.
      {"carBodyWedge",
       {{{2.30f, 0.50f},
         {2.15f, 0.60f},
         {1.30f, 0.78f},
         {0.70f, 0.90f},
         {0.00f, 1.16f},
         {-0.70f, 1.18f},
         {-1.60f, 1.00f},
         {-2.15f, 0.95f},
         {-2.25f, 0.70f}},
        1.96f,
        0.88f,
        0.28f,
        0.22f}},
  };
  return shapes;
}

std::shared_ptr<MeshData> makeCarBody(const CarProfile& prof) {
  std::vector<Vec2> outline = prof.outline;
  if (outline.size() < 2)
    outline = {{2.2f, 0.62f},   {2.1f, 0.76f},   {1.7f, 0.86f},  {0.95f, 0.95f},  {0.25f, 1.30f},
               {-0.55f, 1.36f}, {-1.25f, 1.24f}, {-1.8f, 1.00f}, {-2.12f, 0.96f}, {-2.22f, 0.72f}};
  std::sort(outline.begin(), outline.end(), [](Vec2 a, Vec2 b) { return a.x > b.x; });
  const float zFront = outline.front().x, zBack = outline.back().x;
  auto topAt = [&](float z) {
    for (size_t i = 0; i + 1 < outline.size(); ++i)
      if (z <= outline[i].x && z >= outline[i + 1].x) {
        float t = (outline[i].x - z) / std::max(1e-4f, outline[i].x - outline[i + 1].x);
        float s = t * t * (3 - 2 * t);
        return glm::mix(outline[i].y, outline[i + 1].y, glm::mix(t, s, 0.5f));
      }
    return z > zFront ? outline.front().y : outline.back().y;
  };
  const float W = prof.width * 0.5f, B = prof.sill * 0.85f, belt = prof.beltline;
  const int slices = 48;
  // One ring per slice, from the top centre down the left side to the bottom and up the right.
  struct RingPt {
    Vec2 p;
    int part;  // 0 paint, 1 glass, 2 trim: of the segment from this point to the next
  };
  std::vector<std::vector<RingPt>> rings;
  std::vector<float> zs;
  for (int i = 0; i <= slices; ++i) {
    float t = float(i) / slices;
    // Denser slices at both ends, where the shape rounds off.
    float e = 0.5f - 0.5f * std::cos(t * kPi);
    float z = glm::mix(zFront, zBack, glm::mix(t, e, 0.6f));
    float T = topAt(z);
    float slope = std::abs(topAt(z + 0.05f) - topAt(z - 0.05f)) / 0.1f;
    // Ends taper in plan view.
    float endT = std::min(zFront - z, z - zBack);
    float taper = 1 - 0.12f * std::pow(std::max(0.0f, 1 - endT / 0.6f), 2.0f);
    float w = W * taper;
    float body = std::min(T, belt);
    bool glassy = T > belt + 0.05f;
    float sh = prof.shoulder;
    std::vector<RingPt> half;  // left half, top centre to bottom centre
    half.push_back({{0, T}, glassy && slope > 0.5f ? 1 : 0});
    if (glassy) {
      half.push_back({{-(w - sh) * 0.78f, T - 0.01f}, 1});
      half.push_back({{-(w - sh * 0.55f), belt + (T - belt) * 0.55f}, 1});
    } else {
      half.push_back({{-w * 0.55f, T}, 0});
      half.push_back({{-w * 0.86f, T - 0.015f}, 0});
    }
    half.push_back({{-w * 0.985f, body}, 0});
    half.push_back({{-w, body - 0.08f}, 0});
    half.push_back({{-w, B + prof.sill * 0.45f}, 2});
    half.push_back({{-w * 0.93f, B}, 2});
    half.push_back({{0, B}, 2});
    std::vector<RingPt> ring = half;
    for (int k = static_cast<int>(half.size()) - 2; k >= 1; --k)
      ring.push_back({{-half[k].p.x, half[k].p.y}, half[k - 1].part});
    rings.push_back(ring);
    zs.push_back(z);
  }
  MeshBuilder b(3);
  size_t n = rings[0].size();
  Color white;
  for (size_t i = 0; i < rings.size(); ++i)
    for (size_t k = 0; k < n; ++k)
      b.vertex({rings[i][k].p.x, rings[i][k].p.y, zs[i]}, {0, 1, 0},
               {float(k) / n, float(i) / slices}, white);
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (size_t k = 0; k < n; ++k) {
      size_t k1 = (k + 1) % n;
      uint32_t a = static_cast<uint32_t>(i * n + k), bb = static_cast<uint32_t>(i * n + k1);
      uint32_t c = static_cast<uint32_t>((i + 1) * n + k1),
               d = static_cast<uint32_t>((i + 1) * n + k);
      b.quad(rings[i][k].part, a, bb, c, d);
    }
  // Ring point 4 lies on the left flank: its faces must look towards -x.
  {
    auto& P = b.m->positions;
    uint32_t a = 4, bb = 5, d = static_cast<uint32_t>(n + 4);
    if (glm::cross(P[bb] - P[a], P[d] - P[a]).x > 0)
      for (auto& sub : b.m->submeshes)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) std::swap(sub[i + 1], sub[i + 2]);
  }
  b.m->computeNormals();
  size_t capsFrom = b.m->submeshes[0].size();
  // Flat caps front and back, with their own vertices for a crisp edge.
  for (int end = 0; end < 2; ++end) {
    size_t ri = end ? rings.size() - 1 : 0;
    Vec3 nrm(0, 0, end ? -1.0f : 1.0f);
    float cy = 0;
    for (auto& p : rings[ri]) cy += p.p.y;
    cy /= n;
    uint32_t centre = b.vertex({0, cy, zs[ri]}, nrm, {0.5f, 0.5f}, white);
    uint32_t first = static_cast<uint32_t>(b.m->positions.size());
    for (auto& p : rings[ri]) b.vertex({p.p.x, p.p.y, zs[ri]}, nrm, {0, 0}, white);
    for (size_t k = 0; k < n; ++k)
      b.tri(0, centre, first + static_cast<uint32_t>(k),
            first + static_cast<uint32_t>((k + 1) % n));
  }
  alignToNormals(*b.m, 0, capsFrom);
  return b.done();
}

}  // namespace game
