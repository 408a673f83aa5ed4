#include "vehicle/trackWaypoints.h"

#include <functional>

#include "platform/core/engine.h"
#include "vehicle/waypoint_steering.h"

namespace game {

void trackWaypoints::onCreate() {
  nodeList();
}

const std::vector<sk::Ref<sk::GameObject>>& trackWaypoints::nodeList() {
  if (!collected_ && nodes.empty()) collectNodes();
  collected_ = true;
  return nodes;
}

void trackWaypoints::collectNodes() {
  nodes.clear();
  std::function<void(sk::GameObject&)> walk = [&](sk::GameObject& o) {
    for (sk::Transform* t : o.transform().children()) {
      if (!t->gameObject().activeInHierarchy()) continue;
      nodes.emplace_back(&t->gameObject());
      walk(t->gameObject());
    }
  };
  walk(gameObject());
}

const std::vector<sk::Vec3>& trackWaypoints::nodePositions() {
  const sk::Time& t = time();
  if (t.frameCount == placedInFrame_ && t.fixedTime == placedAtStep_ &&
      positions_.size() == nodes.size())
    return positions_;
  placeNodes(nodes, placing_);
  if (placing_ != positions_) {
    positions_.swap(placing_);
    gridStale_ = true;
  }
  placedInFrame_ = t.frameCount;
  placedAtStep_ = t.fixedTime;
  return positions_;
}

const std::vector<sk::Vec3>& trackWaypoints::stepPositions() {
  if (placedAtStep_ < 0 || positions_.size() != nodes.size()) return nodePositions();
  return positions_;
}

NearestNode trackWaypoints::nearestNode(sk::Vec3 position, int distanceOffset) {
  const std::vector<sk::Vec3>& at = nodePositions();
  if (gridStale_) {
    grid_.build(at);
    gridStale_ = false;
  }
  return nodeAndTarget(grid_.nearest(at, position), nodes, distanceOffset);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::trackWaypoints)
