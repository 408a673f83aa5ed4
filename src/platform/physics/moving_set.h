// The leaves of the broadphase's dynamic tree (what moved lately: cars, thrown boxes, moving
// platforms) as one array sorted along a ground axis, for the many small queries of a wheel step.
// A walk of the tree per car costs a cache miss per node once the cars are many; a binary search
// in a compact array does not. Platform-internal: holds Bullet types.
#pragma once

#include <btBulletCollisionCommon.h>

#include <vector>

namespace sk {

class MovingSet {
 public:
  // A snapshot of the dynamic tree; valid until the broadphase next changes.
  void rebuild(const btDbvtBroadphase& broadphase);
  // Every proxy of the snapshot whose tree volume overlaps box: the leaves the dynamic tree would
  // report for it, the long ones first (by proxy id), then by position and proxy id.
  template <class Visit>
  void forEachOverlap(const btDbvtVolume& box, Visit&& visit) const {
    for (const Entry& e : large_)
      if (Intersect(e.volume, box)) visit(e.proxy);
    // The first entry that may reach box, then on while the entries start before its end.
    const float reachFrom = box.Mins()[axis_] - reach_, end = box.Maxs()[axis_];
    size_t i = 0, count = starts_.size();
    while (count > 0) {
      size_t half = count / 2;
      if (starts_[i + half] < reachFrom) {
        i += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    for (; i < starts_.size() && starts_[i] <= end; ++i)
      if (Intersect(sorted_[i].volume, box)) visit(sorted_[i].proxy);
  }

 private:
  struct Entry {
    btDbvtVolume volume;
    const btBroadphaseProxy* proxy;
  };
  std::vector<Entry> sorted_;  // by the low end along axis_
  std::vector<float> starts_;  // those low ends, for the search
  std::vector<Entry> large_;   // longer than kLargeSpan: they would widen every search
  int axis_ = 2;
  float reach_ = 0;  // longest entry of sorted_ along axis_
};

}  // namespace sk
