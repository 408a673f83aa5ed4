#include "vehicle/trackRoad.h"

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
    if (bank > 180) bank -= 360;
    nodes.push_back({transform().inverseTransformPoint(p), width, bank});
  }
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

float trackRoad::centreDistance(sk::Vec3 p) const {
  float best = std::numeric_limits<float>::infinity();
  const size_t n = centre_.size();
  for (size_t i = 0; i < n; ++i) {
    sk::Vec2 a(centre_[i].x, centre_[i].z), b(centre_[(i + 1) % n].x, centre_[(i + 1) % n].z);
    sk::Vec2 q(p.x, p.z), ab = b - a;
    float len2 = glm::dot(ab, ab);
    float s = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(q - (a + ab * s)));
  }
  return best;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::trackRoad)
