#include "platform/physics/ground_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sk {
namespace {

using V = std::array<double, 3>;

struct Mesh {
  explicit Mesh(std::string n) : name(std::move(n)) {}
  std::string name;
  std::vector<float> vertices;
  std::vector<int> indices;
  int add(V v) {
    vertices.insert(vertices.end(),
                    {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
    return static_cast<int>(vertices.size() / 3 - 1);
  }
  void triangle(V a, V b, V c) { indices.insert(indices.end(), {add(a), add(b), add(c)}); }
  int count() const { return static_cast<int>(indices.size() / 3); }
  V vertex(int t, int k) const {
    const float* v = &vertices[3 * indices[3 * t + k]];
    return {v[0], v[1], v[2]};
  }
};

// A rolling road of square cells, each split along a diagonal.
Mesh road(double width, double length, double cell) {
  Mesh m{"road"};
  for (double z = 0; z < length; z += cell)
    for (double x = -width / 2; x < width / 2; x += cell) {
      auto at = [](double px, double pz) {
        return V{px, 0.05 * std::sin(pz * 0.05) * std::cos(px * 0.1), pz};
      };
      V a = at(x, z), b = at(x + cell, z), c = at(x, z + cell), d = at(x + cell, z + cell);
      m.triangle(a, c, b);
      m.triangle(b, c, d);
    }
  return m;
}

// Exact ray against triangle, in double: what the grid must never leave out.
bool crosses(const Mesh& m, int t, V from, V to) {
  V p0 = m.vertex(t, 0), p1 = m.vertex(t, 1), p2 = m.vertex(t, 2);
  auto sub = [](V a, V b) { return V{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  auto cross = [](V a, V b) {
    return V{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](V a, V b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  V e1 = sub(p1, p0), e2 = sub(p2, p0), d = sub(to, from);
  V p = cross(d, e2);
  double det = dot(e1, p);
  if (std::fabs(det) < 1e-15) return false;
  V s = sub(from, p0);
  double u = dot(s, p) / det;
  if (u < 0 || u > 1) return false;
  V q = cross(s, e1);
  double v = dot(d, q) / det;
  if (v < 0 || u + v > 1) return false;
  double f = dot(e2, q) / det;
  return f >= 0 && f <= 1;
}

// Every triangle a short ray crosses is among those the grid names near it, for rays straight
// down and tilted, on vertices and edges, at the mesh's border and off it; on a road of small
// cells, a slab of two huge triangles with a ramp of small ones on it, a wall seen edge-on from
// above, and a mesh with one vertex that is not finite.
TEST(GroundGrid, NamesEveryTriangleAShortRayCrosses) {
  std::vector<Mesh> meshes;
  meshes.push_back(road(40, 200, 4));
  Mesh slab{"slab with a ramp"};
  slab.triangle({-200, 0, -200}, {-200, 0, 200}, {200, 0, -200});
  slab.triangle({200, 0, -200}, {-200, 0, 200}, {200, 0, 200});
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 4; ++j) {
      double x = j * 1.5, z = i * 1.5, y0 = i * 0.1, y1 = (i + 1) * 0.1;
      slab.triangle({x, y0, z}, {x, y1, z + 1.5}, {x + 1.5, y0, z});
      slab.triangle({x + 1.5, y0, z}, {x, y1, z + 1.5}, {x + 1.5, y1, z + 1.5});
    }
  meshes.push_back(slab);
  Mesh wall = road(10, 10, 2);
  wall.name = "road with a wall";
  wall.triangle({-5, 0, 5}, {-5, 3, 5}, {5, 0, 5});
  wall.triangle({5, 0, 5}, {-5, 3, 5}, {5, 3, 5});
  meshes.push_back(wall);
  Mesh broken = road(10, 10, 2);
  broken.name = "road with a broken vertex";
  broken.vertices[3 * broken.indices[7] + 1] = NAN;
  meshes.push_back(broken);

  std::mt19937 rng(7);
  for (const Mesh& m : meshes) {
    SCOPED_TRACE(m.name);
    GroundGrid grid;
    grid.build(m.vertices.data(), m.indices.data(), m.count());
    ASSERT_FALSE(grid.empty());
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (size_t i = 0; i < m.vertices.size(); i += 3) {
      if (!std::isfinite(m.vertices[i + 1])) continue;
      lo[0] = std::min(lo[0], m.vertices[i]), hi[0] = std::max(hi[0], m.vertices[i]);
      lo[1] = std::min(lo[1], m.vertices[i + 2]), hi[1] = std::max(hi[1], m.vertices[i + 2]);
    }
    std::vector<std::pair<V, V>> rays;
    std::uniform_real_distribution<double> ux(lo[0] - 2, hi[0] + 2), uz(lo[1] - 2, hi[1] + 2),
        tilt(-0.3, 0.3);
    for (int i = 0; i < 3000; ++i) {
      double x = ux(rng), z = uz(rng);
      rays.push_back({{x, 1.5, z}, {x, -1.5, z}});
      rays.push_back({{x, 1.5, z}, {x + tilt(rng), -1.5, z + tilt(rng)}});
    }
    for (size_t i = 0; i < m.vertices.size(); i += 3) {  // through every vertex and edge middle
      V v{m.vertices[i], 0, m.vertices[i + 2]};
      rays.push_back({{v[0], 1.5, v[2]}, {v[0], -1.5, v[2]}});
      rays.push_back({{v[0] + 0.75, 1.5, v[2]}, {v[0] + 0.75, -1.5, v[2]}});
      rays.push_back({{v[0], 1.5, v[2] + 0.75}, {v[0], -1.5, v[2] + 0.75}});
    }
    rays.push_back({{-6, 1, 5}, {6, 1, 5}});          // along the wall
    rays.push_back({{0, 1, 4.5}, {0, 1, 5.5}});       // into it
    rays.push_back({{hi[0], 1, 3}, {hi[0], -1, 3}});  // on the border
    int crossed = 0;
    for (auto [from, to] : rays) {
      std::set<int> near;
      auto index = [&](const GroundGrid::Triangle& t) {
        return static_cast<int>(&t - &grid.triangle(0));
      };
      bool answered =
          grid.forEachNear(static_cast<float>(std::min(from[0], to[0])),
                           static_cast<float>(std::min(from[2], to[2])),
                           static_cast<float>(std::max(from[0], to[0])),
                           static_cast<float>(std::max(from[2], to[2])),
                           [&](const GroundGrid::Triangle& t) { near.insert(index(t)); });
      if (!answered) {  // only a long ray goes back to the tree
        ASSERT_GT(std::hypot(to[0] - from[0], to[2] - from[2]), 2.0);
        continue;
      }
      for (int t = 0; t < m.count(); ++t)
        if (crosses(m, t, from, to)) {
          ++crossed;
          ASSERT_TRUE(near.count(t)) << "triangle " << t << " left out for the ray from " << from[0]
                                     << ", " << from[2] << " to " << to[0] << ", " << to[2];
        }
      // Near means near: a handful, not the mesh.
      if (m.count() > 100) {
        EXPECT_LT(near.size(), 40u);
      }
    }
    EXPECT_GT(crossed, 1000);
  }
}

TEST(GroundGrid, LeavesTheMeshToItsTreeWhenAGridDoesNotSuit) {
  GroundGrid grid;
  // Many triangles each spanning most of the mesh: a fan.
  Mesh fan{"fan"};
  for (int i = 0; i < 200; ++i) {
    double a = i * 0.0314, b = (i + 1) * 0.0314;
    fan.triangle({0, 0, 0}, {100 * std::cos(a), 0, 100 * std::sin(a)},
                 {100 * std::cos(b), 0, 100 * std::sin(b)});
  }
  Mesh big = road(40, 40, 4);
  for (int i = 0; i < 40; ++i) big.triangle({-20, 1, -20}, {-20, 1, 20}, {20, 1, -20});
  Mesh nothing{"nothing finite"};
  nothing.triangle({NAN, 0, 0}, {1, 0, 0}, {0, 0, 1});
  for (const Mesh* m : {&big, &nothing}) {
    grid.build(m->vertices.data(), m->indices.data(), m->count());
    EXPECT_TRUE(grid.empty()) << m->name;
    EXPECT_FALSE(grid.forEachNear(0, 0, 1, 1, [](const GroundGrid::Triangle&) {}));
  }
  // A fan is fine: its triangles are thin, and only the centre is crowded.
  grid.build(fan.vertices.data(), fan.indices.data(), fan.count());
  EXPECT_FALSE(grid.empty());
  // A ray too long for the grid, or not finite, is sent back to the tree.
  Mesh r = road(40, 200, 4);
  grid.build(r.vertices.data(), r.indices.data(), r.count());
  ASSERT_FALSE(grid.empty());
  auto none = [](const GroundGrid::Triangle&) { ADD_FAILURE() << "visited"; };
  EXPECT_FALSE(grid.forEachNear(-10, 0, 10, 100, none));
  EXPECT_FALSE(grid.forEachNear(NAN, 0, 1, 1, none));
  EXPECT_TRUE(grid.forEachNear(500, 500, 501, 501, none));  // off the mesh: nothing to cross
}

}  // namespace
}  // namespace sk
