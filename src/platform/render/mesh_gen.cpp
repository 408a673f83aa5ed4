/*
 * Builds meshes in code: simple solids, a wheel and its rim face, a road strip and a noise-shaped
 * terrain tile. Each maker appends vertices to a MeshBuilder of its own, then joins them by index,
 * and those indices are worked out from the order of appending, so adding or moving a vertex means
 * changing the index arithmetic after it. The box, plane and terrain choose their corner order so
 * that faces point outward or up; the other makers pass the finished mesh through alignToNormals,
 * which turns triangles to agree with their vertex normals and therefore has to run after the last
 * triangle is added.
 */
#include "platform/render/mesh_gen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace sk {
namespace {

constexpr float kPi = 3.14159265358979f;

// Mixes the bits of x and scales the low 24 to 0..1, both ends included. The same x gives the same
// value, so generated shapes are repeatable.
float hash01(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return static_cast<float>(x & 0xffffff) / float(0xffffff);
}

// Blends the hashed values of the four lattice corners around (x, z). std::floor rather than a
// plain cast keeps negative coordinates right: x = -0.25 gives cell -1 and fraction 0.75, where a
// cast would give cell 0 and a negative fraction.
float valueNoise(float x, float z, uint32_t seed) {
  int xi = static_cast<int>(std::floor(x)), zi = static_cast<int>(std::floor(z));
  float fx = x - static_cast<float>(xi), fz = z - static_cast<float>(zi);
  auto h = [&](int a, int b) {
    return hash01(static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u ^
                  seed * 83492791u);
  };
  // Smoothstep weights have zero slope at 0 and 1, so the noise shows no crease where two cells
  // meet.
  float sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
  float a = h(xi, zi), b = h(xi + 1, zi), c = h(xi, zi + 1), d = h(xi + 1, zi + 1);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sz);
}

}  // namespace

// Swaps two corners of each triangle whose winding disagrees with the normal of its first vertex.
// A negative only handles every submesh and ignores from; otherwise just that submesh is handled,
// starting at index from, which must be a multiple of 3 to stay on triangle boundaries. Triangles
// of zero area give a dot product of 0 and are left alone.
void alignToNormals(MeshData& m, int only, size_t from) {
  for (size_t k = 0; k < m.submeshes.size(); ++k) {
    if (only >= 0 && static_cast<int>(k) != only) continue;
    auto& s = m.submeshes[k];
    for (size_t i = only >= 0 ? from : 0; i + 2 < s.size(); i += 3) {
      const Vec3& a = m.positions[s[i]];
      Vec3 n = glm::cross(m.positions[s[i + 1]] - a, m.positions[s[i + 2]] - a);
      if (glm::dot(n, m.normals[s[i]]) < 0) std::swap(s[i + 1], s[i + 2]);
    }
  }
}

std::shared_ptr<MeshData> makeBox(Vec3 size) {
  MeshBuilder b;
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes spanning the face, with cross(u, v) = n.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Vec3 v = glm::cross(n, u);
    u = glm::cross(v, n);
    Vec3 c = n * h;
    // Multiplying by h component by component picks the half extent along each axis: for size (2,
    // 4, 6) the +x face has c = (1, 0, 0), du = (0, 2, 0) and dv = (0, 0, 3).
    Vec3 du = u * h, dv = v * h;
    uint32_t i0 = b.vertex(c - du - dv, n, {0, 0});
    uint32_t i1 = b.vertex(c + du - dv, n, {1, 0});
    uint32_t i2 = b.vertex(c + du + dv, n, {1, 1});
    uint32_t i3 = b.vertex(c - du + dv, n, {0, 1});
    // cross(u, v) = n: (i0, i1, i2) runs u then v.
    b.quad(0, i0, i1, i2, i3);
  }
  return b.done();
}

std::shared_ptr<MeshData> makeCylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  MeshBuilder b;
  float hy = height * 0.5f;
  // Runs to segments inclusive: the last column repeats the first one's position with u = 1, so
  // the texture closes without running backwards across the final segment.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 n(std::sin(a), 0, std::cos(a));
    b.vertex(n * radius + Vec3(0, -hy, 0), n, {float(i) / static_cast<float>(segments), 0});
    b.vertex(n * radius + Vec3(0, hy, 0), n, {float(i) / static_cast<float>(segments), 1});
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t a = i * 2, c = i * 2 + 2;
    b.quad(0, a, a + 1, c + 1, c);
  }
  for (int side = 0; side < 2; ++side) {
    float y = side ? hy : -hy;
    Vec3 n(0, side ? 1.0f : -1.0f, 0);
    uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
    // The caps have their own rim vertices because their normals point along y, while the wall's
    // point outward.
    uint32_t first = static_cast<uint32_t>(b.m->positions.size());
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      b.vertex({std::sin(a) * radius, y, std::cos(a) * radius}, n,
               {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    // Both caps are fanned in the same direction, which suits the top one; alignToNormals below
    // turns the bottom one over.
    for (int i = 0; i < segments; ++i) b.tri(0, centre, first + i, first + i + 1);
  }
  alignToNormals(*b.m);
  return b.done();
}

std::shared_ptr<MeshData> makeSphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  MeshBuilder b;
  for (int r = 0; r <= rings; ++r) {
    // phi runs from the +y pole down to the -y pole. Each pole is a whole row of coinciding
    // vertices, so that every column keeps its own u there.
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n(std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th));
      b.vertex(n * radius, n,
               {float(s) / static_cast<float>(segments), 1 - float(r) / static_cast<float>(rings)});
    }
  }
  int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = r * row + s, c = (r + 1) * row + s;
      b.quad(0, a, a + 1, c + 1, c);
    }
  alignToNormals(*b.m);
  return b.done();
}

std::shared_ptr<MeshData> makePlane(Vec2 size, int div) {
  div = std::max(1, div);
  MeshBuilder b;
  for (int z = 0; z <= div; ++z)
    for (int x = 0; x <= div; ++x) {
      float u = float(x) / static_cast<float>(div), v = float(z) / static_cast<float>(div);
      b.vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
    }
  // Vertices lie row by row along x, div + 1 to a row, so adding row to an index moves one step in
  // +z.
  int row = div + 1;
  for (int z = 0; z < div; ++z)
    for (int x = 0; x < div; ++x) {
      uint32_t a = z * row + x, c = (z + 1) * row + x;
      // cross(+z, +x) = +y.
      b.quad(0, a, c, c + 1, a + 1);
    }
  return b.done();
}

namespace {

// A disc facing +x at x, as a fan: its rim a little outside radius r so that the polygon covers
// the circle, the centre and the rim in their own colours.
void addDisc(MeshBuilder& b, size_t sub, float x, float r, int seg, Color centre, Color edge) {
  uint32_t c = b.vertex({x, 0, 0}, {1, 0, 0}, {0.5f, 0.5f}, centre);
  uint32_t first = static_cast<uint32_t>(b.m->positions.size());
  // The middle of each polygon edge lies at cos(pi / seg) of the corner radius, so dividing by it
  // puts the edges on the circle. With seg = 8 the corners sit at about 1.082 r. seg must be above
  // 2, or the cosine is no longer positive.
  float out = r / std::cos(kPi / static_cast<float>(seg));
  for (int i = 0; i <= seg; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
    b.vertex({x, std::cos(a) * out, std::sin(a) * out}, {1, 0, 0},
             {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}, edge);
  }
  for (int i = 0; i < seg; ++i) b.tri(sub, c, first + i, first + i + 1);
}

}  // namespace

void addRimFace(MeshBuilder& b, size_t sub, const RimFace& f) {
  // Bright metal at 1 (the material's colour shows), the well behind the spokes nearly black:
  // few triangles, since a software rasteriser pays for each one.
  Color metal(1, 1, 1, 1), well(0.08f, 0.08f, 0.09f, 1);
  // The layers are stacked towards +x by small fixed offsets, lip, well, spokes, then hub, so each
  // hides the middle of the one behind it without fighting over depth. The offsets do not scale
  // with the radius.
  float x = f.x, r = f.radius;
  int seg = std::max(8, f.segments / 2);
  addDisc(b, sub, x + 0.006f, r, seg, metal, metal);  // the lip, showing round the well
  addDisc(b, sub, x + 0.012f, r * 0.84f, seg, well, well);
  for (int k = 0; k < f.spokes; ++k) {
    float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(f.spokes);
    Vec3 dir(0, std::cos(a), std::sin(a)), side(0, -std::sin(a), std::cos(a));
    // w is half the spoke's width at the hub, narrowing to 0.6 w at the tip. The inner end, at 0.2
    // r, is hidden under the hub of 0.26 r; the outer end, at 0.88 r, reaches past the well's 0.84
    // r to meet the lip.
    float w = r * 0.13f, sx = x + 0.018f;
    Vec3 p0 = dir * (r * 0.2f), p1 = dir * (r * 0.88f);
    uint32_t i0 = b.vertex(Vec3(sx, 0, 0) + p0 - side * w, {1, 0, 0}, {0, 0}, metal);
    uint32_t i1 = b.vertex(Vec3(sx, 0, 0) + p1 - side * w * 0.6f, {1, 0, 0}, {1, 0}, metal);
    uint32_t i2 = b.vertex(Vec3(sx, 0, 0) + p1 + side * w * 0.6f, {1, 0, 0}, {1, 1}, metal);
    uint32_t i3 = b.vertex(Vec3(sx, 0, 0) + p0 + side * w, {1, 0, 0}, {0, 1}, metal);
    b.quad(sub, i0, i1, i2, i3);
  }
  // The hub, darkening to its centre nut.
  addDisc(b, sub, x + 0.022f, r * 0.26f, 8, well, metal);
}

std::shared_ptr<MeshData> makeRimFace(int spokes) {
  MeshBuilder b(1);
  addRimFace(b, 0, {0, 0.21f, spokes, 32});
  alignToNormals(*b.m);
  return b.done();
}

std::shared_ptr<MeshData> makeWheel(const WheelShape& s) {
  MeshBuilder b(2);
  int seg = std::max(8, s.segments);
  float hw = s.width * 0.5f;
  // Keeps at least 5% of the radius as tyre, so the section's points stay apart and its tangents
  // can be normalized: radius 0.3 with rimRadius 0.4 gives r = 0.285.
  float R = s.radius, r = std::min(s.rimRadius, R * 0.95f);
  // Tyre cross-section (x across the tread, radius), from the inner bead round to the outer one.
  const Vec2 section[] = {
      {-hw * 0.85f, r}, {-hw, r + (R - r) * 0.25f}, {-hw, R - (R - r) * 0.3f}, {-hw * 0.8f, R},
      {hw * 0.8f, R},   {hw, R - (R - r) * 0.3f},   {hw, r + (R - r) * 0.25f}, {hw * 0.85f, r}};
  const int ns = 8;
  Color tyre(0.12f, 0.12f, 0.13f, 1);
  for (int i = 0; i <= seg; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
    Vec3 radial(0, std::cos(a), std::sin(a));
    for (int k = 0; k < ns; ++k) {
      Vec2 p = section[k];
      // The tangent runs between the neighbouring points, which rounds the shading over the
      // corners; at the two beads the clamped index makes it one-sided.
      Vec2 prev = section[std::max(0, k - 1)], next = section[std::min(ns - 1, k + 1)];
      Vec2 t = glm::normalize(next - prev);
      Vec2 n2(-t.y, t.x);  // outward in (x, radius)
      Vec3 n = glm::normalize(Vec3(n2.x, 0, 0) + radial * n2.y);
      b.vertex(Vec3(p.x, 0, 0) + radial * p.y, n,
               {float(i) / static_cast<float>(seg), float(k) / static_cast<float>(ns - 1)}, tyre);
    }
  }
  for (int i = 0; i < seg; ++i)
    for (int k = 0; k + 1 < ns; ++k) {
      uint32_t a = i * ns + k, c = (i + 1) * ns + k;
      b.quad(0, a, a + 1, c + 1, c);
    }
  // Rim: a dished disc on the inner (-x) side; the outer face is a dark well behind bright
  // spokes, hub and lip, all in the vertices' colours (no texture to read).
  Color rim(0.8f, 0.8f, 0.82f, 1);
  // The centre is nearer the wheel's middle than the edge (0.55 against 0.8 of the half width),
  // which makes the dish. The fan winds towards +x, so it relies on alignToNormals to face -x.
  uint32_t centre = b.vertex({-hw * 0.55f, 0, 0}, {-1, 0, 0}, {0.5f, 0.5f}, rim);
  uint32_t first = static_cast<uint32_t>(b.m->positions.size());
  for (int i = 0; i <= seg; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
    b.vertex({-hw * 0.8f, std::cos(a) * r, std::sin(a) * r}, {-1, 0, 0},
             {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}, rim);
  }
  for (int i = 0; i < seg; ++i) b.tri(1, centre, first + i, first + i + 1);
  addRimFace(b, 1, {hw * 0.8f, r, std::max(0, s.spokes), seg});
  alignToNormals(*b.m);
  return b.done();
}

std::shared_ptr<MeshData> makeRoad(const std::vector<RoadNode>& nodes, bool closed, float kerb) {
  MeshBuilder b(2);
  size_t n = nodes.size();
  if (n < 2) return b.done();
  float along = 0;
  // A closed road repeats its first node at the end, so v goes on growing to the full length
  // instead of dropping back to 0 in the last stretch.
  size_t count = closed ? n + 1 : n;
  for (size_t i = 0; i < count; ++i) {
    const RoadNode& nd = nodes[i % n];
    Vec3 prev = nodes[closed ? (i + n - 1) % n : (i == 0 ? 0 : i - 1)].position;
    Vec3 next = nodes[closed ? (i + 1) % n : std::min(n - 1, i + 1)].position;
    Vec3 fwd = next - prev;
    fwd.y = 0;
    // Neighbours at the same spot in plan leave no direction to normalize, as in a closed road of
    // two nodes, where prev and next are the same node; +z stands in.
    fwd = glm::length(fwd) > 1e-5f ? glm::normalize(fwd) : Vec3(0, 0, 1);
    Vec3 right = glm::cross(Vec3(0, 1, 0), fwd);
    // A positive bank raises the right-hand edge, since turning right about fwd moves it towards
    // up.
    Quat bank = glm::angleAxis(nd.bank * kDegToRad, fwd);
    right = bank * right;
    Vec3 up = glm::normalize(glm::cross(fwd, right));
    if (i > 0) along += glm::length(nd.position - nodes[(i - 1) % n].position);
    // One unit of v is as long as the road is wide: 24 along a road of width 8 gives v = 3.
    float v = along / std::max(0.1f, nd.width);
    float hw = nd.width * 0.5f;
    Vec3 c = nd.position;
    // The kerbs' stripes come from their material's texture, which v runs along.
    const Color kc(1, 1, 1, 1);
    b.vertex(c - right * (hw + kerb) + up * 0.04f, up, {-0.1f, v}, kc);
    b.vertex(c - right * hw + up * 0.06f, up, {0, v});
    b.vertex(c + right * hw + up * 0.06f, up, {1, v});
    b.vertex(c + right * (hw + kerb) + up * 0.04f, up, {1.1f, v}, kc);
    // The surface edges again, for the kerbs, so that these can carry their own colour. Each node
    // therefore has six vertices, the stride used below.
    b.vertex(c - right * hw + up * 0.06f, up, {0, v}, kc);
    b.vertex(c + right * hw + up * 0.06f, up, {1, v}, kc);
  }
  for (size_t i = 0; i + 1 < count; ++i) {
    uint32_t a = static_cast<uint32_t>(i * 6), c = static_cast<uint32_t>((i + 1) * 6);
    // Surface: cross(forward, right) points up.
    b.quad(0, a + 1, c + 1, c + 2, a + 2);
    b.quad(1, a + 0, c + 0, c + 4, a + 4);
    b.quad(1, a + 5, c + 5, c + 3, a + 3);
  }
  alignToNormals(*b.m);
  return b.done();
}

std::shared_ptr<MeshData> makeTerrainTile(float size, int cells, float amp, uint32_t seed) {
  cells = std::clamp(cells, 1, 512);
  MeshBuilder b;
  // Sums four octaves with wavelengths 40, 20, 10 and 5 and weights 1, 0.5, 0.25 and 0.125. Each
  // is centred on zero, so the height stays within 0.9375 amp either way.
  auto height = [&](float x, float z) {
    float h = 0, f = 1.0f / 40, a = 1;
    for (int o = 0; o < 4; ++o, f *= 2, a *= 0.5f)
      h += (valueNoise(x * f, z * f, seed + o) - 0.5f) * a;
    return h * amp;
  };
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float px = (float(x) / static_cast<float>(cells) - 0.5f) * size,
            pz = (float(z) / static_cast<float>(cells) - 0.5f) * size;
      b.vertex({px, height(px, pz), pz}, {0, 1, 0}, {px / 10, pz / 10});
    }
  int row = cells + 1;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      uint32_t a = z * row + x, c = (z + 1) * row + x;
      b.quad(0, a, c, c + 1, a + 1);
    }
  // Replaces the upright placeholder normals, and needs the triangles to be in place first.
  b.m->computeNormals();
  return b.done();
}

}  // namespace sk
