// The road surface of a track: a ribbon along the track's nodes, drawn by the object's
// MeshRenderer and driven on through its MeshCollider, both from one mesh, so that what the
// player sees is exactly what the wheels touch.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/mesh_data.h"
#include "platform/core/registry.h"
#include "vehicle/cell_grid.h"

namespace game {

class trackWaypoints;

class trackRoad : public sk::Component {
 public:
  float width = 12;        // m, kerb to kerb
  float kerbWidth = 0.8f;  // m, on both sides, outside the width
  float height = 0.02f;    // m above the nodes, clear of the ground below
  // The track; unset: the one on the object tagged "path".
  sk::Ref<trackWaypoints> track;

  void onCreate() override;

  const std::shared_ptr<sk::MeshData>& mesh() const { return mesh_; }
  // Whether a world point lies on the road surface (inside the width, kerbs excluded).
  bool onRoad(sk::Vec3 p) const;
  // Metres from a world point to the centre line, across the ground (height ignored). Only the
  // stretches near the point are measured; the answer is that of measuring every stretch.
  float centreDistance(sk::Vec3 p) const;
  // The same by measuring every stretch.
  float centreDistanceByScan(sk::Vec3 p) const;

  static void describe(sk::ComponentBuilder<trackRoad>& b);

 private:
  std::shared_ptr<sk::MeshData> mesh_;
  float stretchDistance(size_t i, sk::Vec2 q) const;

  std::vector<sk::Vec3> centre_;  // the centre line, world space, closed
  CellGrid stretches_;            // stretch i runs from centre_[i] to the next point
};

}  // namespace game
