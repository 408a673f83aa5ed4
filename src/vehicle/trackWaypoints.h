// The track: the ordered node list of the object tagged "path", looping from the last node
// back to the first.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "vehicle/node_grid.h"
#include "vehicle/waypoint_steering.h"

namespace game {

class trackWaypoints : public sk::Component {
 public:
  sk::Color linecolor{0, 0, 0, 0};
  float SphereRadius = 0;
  // The nodes in driving order. A track authored without a list takes its active descendants
  // in scene order, the way the editor collects them.
  std::vector<sk::Ref<sk::GameObject>> nodes;

  void onCreate() override;
  // The nodes, collected first if the track has not been created yet: components created
  // before it (a manager listed first in the scene file) see the whole track too.
  const std::vector<sk::Ref<sk::GameObject>>& nodeList();
  // The editor's collection: every active descendant, depth first, without the track itself.
  void collectNodes();
  // The nodes' world positions, placed again only when a node (or what it hangs from) moved or
  // the list changed; once per physics step at most however many cars ask. A node that is gone
  // is a fault of the step that asks.
  const std::vector<sk::Vec3>& nodePositions();
  // The positions as the latest physics step placed them (placed now if never): for readers
  // outside the step, such as the autopilot, that need not place every node again each frame.
  const std::vector<sk::Vec3>& stepPositions();
  // The node nearest to a point (as findNearestNode finds it) and the target distanceOffset
  // nodes ahead of it, through a grid of the nodes kept while they stay put.
  NearestNode nearestNode(sk::Vec3 position, int distanceOffset);

  static void describe(sk::ComponentBuilder<trackWaypoints>& b) {
    b.field("linecolor", &trackWaypoints::linecolor)
        .field("SphereRadius", &trackWaypoints::SphereRadius)
        .field("nodes", &trackWaypoints::nodes);
  }

 private:
  bool nodesStayedPut() const;
  void watchTrees();

  std::vector<sk::Vec3> positions_, placing_;
  // What the positions were placed from: the list, and each tree the nodes hang in with its
  // change count then.
  std::vector<sk::Ref<sk::GameObject>> placedNodes_;
  std::vector<std::pair<sk::Ref<sk::GameObject>, uint64_t>> trees_;
  NodeGrid grid_;
  bool collected_ = false;
  bool gridStale_ = true;  // the nodes moved since the grid was built
  uint64_t placedInFrame_ = ~0ull;
  double placedAtStep_ = -1;
};

}  // namespace game
