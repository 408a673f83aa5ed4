// Waypoint following shared by the input component and the self-contained computer driver.
#pragma once

#include <vector>

#include "platform/core/game_object.h"

namespace game {

struct NearestNode {
  int index = -1;                    // -1: no nodes
  sk::GameObject* target = nullptr;  // node index + offset, or node 1 past the end
};

// Strictly nearest node in 3D (ties go to the lower index) and the steering target ahead of it.
NearestNode findNearestNode(const std::vector<sk::Ref<sk::GameObject>>& nodes, sk::Vec3 position,
                            int distanceOffset);
// The node at an index found by a search, and its steering target (index + offset, or node 1
// when that runs past the end).
NearestNode nodeAndTarget(int nearest, const std::vector<sk::Ref<sk::GameObject>>& nodes,
                          int distanceOffset);
// World positions of the nodes; a missing node is a fault of the step.
void placeNodes(const std::vector<sk::Ref<sk::GameObject>>& nodes, std::vector<sk::Vec3>& out);

// Sideways share of the unit direction to the target in the car's frame, times the gain.
float steerTowards(const sk::Transform& car, sk::Vec3 target, float gain);

}  // namespace game
