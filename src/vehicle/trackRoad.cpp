/*
 * Turns the track's nodes into one closed road mesh and answers how far a point is from its centre
 * line. Creation places the nodes in two spaces: object space for the mesh that the renderer and
 * collider share, world space for the distance queries. Those queries work on the ground plane, x
 * and z, so they hold only for the node positions read at creation.
 */
#include "vehicle/trackRoad.h"

#include <algorithm>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/trackWaypoints.h"

namespace game {

void trackRoad::onCreate() {
  trackWaypoints* t = track.get();
  if (!t)
    if (sk::GameObject* path = scene().findWithTag("path"))
      t = path->getComponent<trackWaypoints>();
  if (!t) throw sk::MissingReference("no track: set 'track' or tag an object \"path\"");
  std::vector<sk::RoadNode> nodes;
  centre_.clear();
  for (auto& n : t->nodeList()) {
    sk::Vec3 p = n->transform().position() + sk::Vec3(0, height, 0);
    centre_.push_back(p);
    // A node's own roll banks the road there (a banked curve); race tracks leave it at 0.
    float bank = n->transform().localEulerAngles().z;
    // Roll past half a turn becomes a negative bank: 350 degrees is -10, a slight lean the other
    // way.
    if (bank > 180) bank -= 360;
    nodes.push_back({transform().inverseTransformPoint(p), width, bank});
  }
  std::vector<CellGrid::Box> boxes;
  // Box i must bound stretch i, since the search hands back box indices; the modulo closes the
  // loop from last node to first.
  for (size_t i = 0; i < centre_.size(); ++i) {
    sk::Vec3 a = centre_[i], b = centre_[(i + 1) % centre_.size()];
    boxes.push_back({sk::Vec2(std::min(a.x, b.x), std::min(a.z, b.z)),
                     sk::Vec2(std::max(a.x, b.x), std::max(a.z, b.z))});
  }
  // Built before the node count check, so distances still work on a track too short for a mesh.
  stretches_.build(boxes);
  if (nodes.size() < 3) {
    sk::logError("trackRoad on '", gameObject().name, "': the track has ", nodes.size(),
                 " nodes; a road needs at least 3");
    return;
  }
  mesh_ = sk::makeRoad(nodes, true, kerbWidth);
  mesh_->name = gameObject().name + "Road";
  if (auto* r = gameObject().getComponent<sk::MeshRenderer>())
    r->mesh = sk::AssetRef<sk::MeshData>(mesh_);
  if (auto* c = gameObject().getComponent<sk::MeshCollider>()) c->setMesh(mesh_);
}

bool trackRoad::onRoad(sk::Vec3 p) const {
  return centreDistance(p) <= width * 0.5f;
}

float trackRoad::stretchDistance(size_t i, sk::Vec2 q) const {
  const size_t n = centre_.size();
  sk::Vec2 a(centre_[i].x, centre_[i].z), b(centre_[(i + 1) % n].x, centre_[(i + 1) % n].z);
  sk::Vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // Clamping keeps the nearest point on the stretch: from (0,0) to (10,0), q (13,4) gives 1.3, cut
  // to 1, so 5 m. Coinciding nodes have zero length and would divide by zero.
  float s = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(q - (a + ab * s));
}

float trackRoad::centreDistanceByScan(sk::Vec3 p) const {
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < centre_.size(); ++i) best = std::min(best, stretchDistance(i, {p.x, p.z}));
  return best;
}

float trackRoad::centreDistance(sk::Vec3 p) const {
  const sk::Vec2 q(p.x, p.z);
  float best = std::numeric_limits<float>::infinity();
  auto visit = [&](int i) { best = std::min(best, stretchDistance(static_cast<size_t>(i), q)); };
  auto nearer = [&](float reach) { return best < reach; };
  // When the grid search reports failure, every stretch is measured instead; with no nodes that
  // yields infinity, so onRoad is false.
  if (!stretches_.search(q, visit, nearer)) return centreDistanceByScan(p);
  return best;
}

void trackRoad::describe(sk::ComponentBuilder<trackRoad>& b) {
  b.field("width", &trackRoad::width)
      .field("kerbWidth", &trackRoad::kerbWidth)
      .field("height", &trackRoad::height)
      .field("track", &trackRoad::track);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::trackRoad)
