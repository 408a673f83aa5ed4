// Bullet shapes built from collider components. Platform-internal.
#pragma once

#include "platform/physics/world_impl.h"

namespace sk {

// Everything the shape of c depends on right now.
ShapeKey shapeKeyOf(const Collider& c, bool onBody);
// (Re)builds rec.shape for rec.key; a shape the data cannot give stays nullptr, with a log line.
// The old shape goes to graveyard, since a compound may still point at it until it is rebuilt.
void buildShape(ColliderRecord& rec, std::vector<std::unique_ptr<btCollisionShape>>& graveyard);

}  // namespace sk
