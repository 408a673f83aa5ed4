#include "vehicle/car_body_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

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

namespace {

// A ring point (x, y) across the car; part is that of the segment from it to the next point.
struct RingPt {
  Vec2 p;
  int part;  // 0 paint, 1 glass, 2 trim
};

// The body's cross sections front to back: one ring per slice, from the top centre down the
// left side to the bottom and up the right.
struct Rings {
  std::vector<std::vector<RingPt>> rings;
  std::vector<float> zs;
  float zFront = 0, zBack = 0;  // metres: the ends
  size_t half = 0;              // points from the top centre to the bottom centre
};

std::vector<Vec2> sortedOutline(const CarProfile& prof) {
  std::vector<Vec2> outline = prof.outline;
  if (outline.size() < 2)
    outline = {{2.2f, 0.62f},   {2.1f, 0.76f},   {1.7f, 0.86f},  {0.95f, 0.95f},  {0.25f, 1.30f},
               {-0.55f, 1.36f}, {-1.25f, 1.24f}, {-1.8f, 1.00f}, {-2.12f, 0.96f}, {-2.22f, 0.72f}};
  std::sort(outline.begin(), outline.end(), [](Vec2 a, Vec2 b) { return a.x > b.x; });
  return outline;
}

Rings bodyRings(const CarProfile& prof) {
  std::vector<Vec2> outline = sortedOutline(prof);
  Rings r;
  r.zFront = outline.front().x;
  r.zBack = outline.back().x;
  auto topAt = [&](float z) {
    for (size_t i = 0; i + 1 < outline.size(); ++i)
      if (z <= outline[i].x && z >= outline[i + 1].x) {
        float t = (outline[i].x - z) / std::max(1e-4f, outline[i].x - outline[i + 1].x);
        float s = t * t * (3 - 2 * t);
        return glm::mix(outline[i].y, outline[i + 1].y, glm::mix(t, s, 0.5f));
      }
    return z > r.zFront ? outline.front().y : outline.back().y;
  };
  const float W = prof.width * 0.5f, B = prof.sill * 0.85f, belt = prof.beltline;
  const int slices = 48;
  for (int i = 0; i <= slices; ++i) {
    float t = float(i) / slices;
    // Denser slices at both ends, where the shape rounds off.
    float e = 0.5f - 0.5f * std::cos(t * kPi);
    float z = glm::mix(r.zFront, r.zBack, glm::mix(t, e, 0.6f));
    float T = topAt(z);
    float slope = std::abs(topAt(z + 0.05f) - topAt(z - 0.05f)) / 0.1f;
    // Ends taper in plan view.
    float endT = std::min(r.zFront - z, z - r.zBack);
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
    r.half = half.size();
    r.rings.push_back(ring);
    r.zs.push_back(z);
  }
  return r;
}

// The smooth normals of the closed surface of rings, and whether its quads (listed a, b, c, d
// around the ring and along the car) must be flipped to face outwards.
std::vector<Vec3> ringNormals(const Rings& r, bool& flip) {
  MeshBuilder b(1);
  size_t n = r.rings[0].size();
  for (size_t i = 0; i < r.rings.size(); ++i)
    for (size_t k = 0; k < n; ++k)
      b.vertex({r.rings[i][k].p.x, r.rings[i][k].p.y, r.zs[i]}, {0, 1, 0}, {});
  for (size_t i = 0; i + 1 < r.rings.size(); ++i)
    for (size_t k = 0; k < n; ++k) {
      auto at = [&](size_t ii, size_t kk) { return static_cast<uint32_t>(ii * n + kk % n); };
      b.quad(0, at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i + 1, k));
    }
  // Ring point 4 lies on the left flank: its faces must look towards -x.
  auto& P = b.m->positions;
  flip = glm::cross(P[5] - P[4], P[n + 4] - P[4]).x > 0;
  if (flip)
    for (size_t i = 0; i + 2 < b.m->submeshes[0].size(); i += 3)
      std::swap(b.m->submeshes[0][i + 1], b.m->submeshes[0][i + 2]);
  b.m->computeNormals();
  return b.m->normals;
}

// The livery picture's layout (tools/content/car_livery.py): four bands of a quarter of its
// height, top to bottom the flank at -x, the flank at +x, the top and the two end caps, each with
// a margin of 2 of its 64 rows. (s, t) in 0..1 across a band.
enum Band { kLeft = 0, kRight = 1, kTop = 2, kCaps = 3 };
Vec2 atlasUv(int band, float s, float t, float u0 = 0, float u1 = 1) {
  constexpr float size = 256, rows = 64, margin = 2;
  float u = u0 + (u1 - u0) * (margin + s * (size * (u1 - u0) - 2 * margin)) / (size * (u1 - u0));
  float py = band * rows + margin + (1 - t) * (rows - 2 * margin);
  return {u, 1 - py / size};
}

// Which picture a ring segment takes: the top view for the three segments either side of the
// top centre, else its flank's.
int segmentBand(const Rings& r, size_t k) {
  size_t n = r.rings[0].size(), last = r.half - 1;
  size_t mirrored = k < last ? k : n - 1 - k;
  if (mirrored < 3) return kTop;
  return k < last ? kLeft : kRight;
}

Vec2 surfaceUv(const Rings& r, const CarProfile& prof, int band, Vec3 p) {
  float along = (r.zFront - p.z) / std::max(1e-4f, r.zFront - r.zBack);  // 0 front, 1 back
  float W = prof.width * 0.5f;
  // The top: +x at the top of its band, so that the roof's number (drawn turned) reads from
  // behind, where the race's camera is.
  if (band == kTop) return atlasUv(kTop, along, 0.5f + p.x / (2 * W));
  // The flank from the sill line (where the trim ends) up to the beltline; the front is at the
  // picture's left on the flank at -x and at its right on the one at +x (the car's left and
  // right: +x is the driver's right), so writing reads on both.
  float sill = prof.sill * 0.85f + prof.sill * 0.45f;
  float t = (p.y - sill) / std::max(1e-3f, prof.beltline - sill);
  return atlasUv(band, band == kLeft ? along : 1 - along, t);
}

// The windows' tint, in the vertices (their material is white): dark glass, a bright edge
// along the top of the side windows and the screens' sides, a chrome strip at the beltline.
Color windowShade(const Rings& r, size_t k) {
  size_t n = r.rings[0].size();
  size_t point = k < r.half ? k : n - k;  // the same point on the left half
  if (point == 1) return {0.30f, 0.33f, 0.36f, 1};
  if (point == 3) return {0.55f, 0.56f, 0.58f, 1};
  return {0.022f, 0.026f, 0.032f, 1};
}

void addSurface(MeshBuilder& b, const Rings& r, const CarProfile& prof) {
  bool flip = false;
  std::vector<Vec3> normals = ringNormals(r, flip);
  size_t n = r.rings[0].size();
  Color white;
  // A corner is shared by the quads around it that take the same picture (band and part), whose
  // uvs are the same function of the position; it is doubled only along a seam between pictures.
  std::map<std::tuple<size_t, size_t, int, int>, uint32_t> corners;
  auto corner = [&](size_t ri, size_t ki, int band, int part) {
    auto key = std::make_tuple(ri, ki, band, part);
    if (auto it = corners.find(key); it != corners.end()) return it->second;
    Vec3 p(r.rings[ri][ki].p.x, r.rings[ri][ki].p.y, r.zs[ri]);
    Color c = part == 1 ? windowShade(r, ki) : white;
    uint32_t idx = b.vertex(p, normals[ri * n + ki], surfaceUv(r, prof, band, p), c);
    corners.emplace(key, idx);
    return idx;
  };
  for (size_t i = 0; i + 1 < r.rings.size(); ++i)
    for (size_t k = 0; k < n; ++k) {
      int part = r.rings[i][k].part, band = segmentBand(r, k);
      size_t k1 = (k + 1) % n;
      uint32_t a = corner(i, k, band, part), bb = corner(i, k1, band, part),
               c = corner(i + 1, k1, band, part), d = corner(i + 1, k, band, part);
      if (flip)
        b.quad(part, a, d, c, bb);
      else
        b.quad(part, a, bb, c, d);
    }
}

// Flat caps front and back, with their own vertices for a crisp edge: the front in the left half
// of the picture's cap band, the back in the right, each as seen looking at it.
void addCaps(MeshBuilder& b, const Rings& r, const CarProfile& prof) {
  size_t capsFrom = b.m->submeshes[0].size();
  size_t n = r.rings[0].size();
  float W = prof.width * 0.5f, B = prof.sill * 0.85f;
  Color white;
  for (int end = 0; end < 2; ++end) {
    size_t ri = end ? r.rings.size() - 1 : 0;
    Vec3 nrm(0, 0, end ? -1.0f : 1.0f);
    float cy = 0, top = B;
    for (auto& p : r.rings[ri]) {
      cy += p.p.y;
      top = std::max(top, p.p.y);
    }
    cy /= n;
    auto uv = [&](Vec2 p) {
      float across = end ? 0.5f + p.x / (2 * W) : 0.5f - p.x / (2 * W);
      return atlasUv(kCaps, across, (p.y - B) / std::max(1e-3f, top - B), end * 0.5f,
                     end * 0.5f + 0.5f);
    };
    uint32_t centre = b.vertex({0, cy, r.zs[ri]}, nrm, uv({0, cy}), white);
    uint32_t first = static_cast<uint32_t>(b.m->positions.size());
    for (auto& p : r.rings[ri]) b.vertex({p.p.x, p.p.y, r.zs[ri]}, nrm, uv(p.p), white);
    for (size_t k = 0; k < n; ++k)
      b.tri(0, centre, first + static_cast<uint32_t>(k),
            first + static_cast<uint32_t>((k + 1) % n));
  }
  alignToNormals(*b.m, 0, capsFrom);
}

}  // namespace

std::shared_ptr<MeshData> makeCarBody(const CarProfile& prof) {
  Rings r = bodyRings(prof);
  MeshBuilder b(3);
  addSurface(b, r, prof);
  addCaps(b, r, prof);
  return b.done();
}

}  // namespace game
