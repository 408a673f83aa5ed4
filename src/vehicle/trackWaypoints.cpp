/*
 * Keeps the track's node list and a cache of the nodes' world positions. Queries go through
 * nodePositions, which places the nodes again only if the list or a tree they hang in has changed;
 * the search grid is rebuilt later, when nearestNode next needs it.
 */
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
  // Set even when nothing was found, so an empty track is not walked again on each call.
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

bool trackWaypoints::nodesStayedPut() const {
  if (placedAtStep_ < 0 || positions_.size() != nodes.size() || placedNodes_ != nodes) return false;
  for (const auto& [root, changes] : trees_) {
    const sk::GameObject* o = root.get();
    // A root that is gone or now has a parent counts as moved, since its recorded count no longer
    // covers the whole tree above the node.
    if (!o || o->transform().parent() || o->transform().treeChanges() != changes) return false;
  }
  return true;
}

void trackWaypoints::watchTrees() {
  placedNodes_ = nodes;
  trees_.clear();
  for (const sk::Ref<sk::GameObject>& n : nodes) {
    sk::Transform& root = n->transform().root();
    sk::Ref<sk::GameObject> r(&root.gameObject());
    bool known = false;
    for (const auto& t : trees_) known = known || t.first == r;
    if (!known) trees_.emplace_back(r, root.treeChanges());
  }
}

const std::vector<sk::Vec3>& trackWaypoints::nodePositions() {
  const sk::Time& t = time();
  if (t.frameCount == placedInFrame_ && t.fixedTime == placedAtStep_ &&
      positions_.size() == nodes.size())
    return positions_;
  if (!nodesStayedPut()) {
    placeNodes(nodes, placing_);
    // A change in the tree may leave every node where it was; the grid is then kept.
    if (placing_ != positions_) {
      positions_.swap(placing_);
      gridStale_ = true;
    }
    watchTrees();
  }
  placedInFrame_ = t.frameCount;
  placedAtStep_ = t.fixedTime;
  return positions_;
}

const std::vector<sk::Vec3>& trackWaypoints::stepPositions() {
  // A negative step time means never placed; a changed list length also forces a placement, so the
  // result matches nodes in size.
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
