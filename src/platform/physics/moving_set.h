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
  // A snapshot of the dynamic tree; valid until the broadphase next changes. While no proxy
  // came or went, the last snapshot's proxies are read again in their last order (an array,
  // not the broadphase's linked lists) and the cars, which hardly change places from one step to
  // the next, need an insertion sort at most.
  void rebuild(const btDbvtBroadphase& broadphase);
  // Every proxy of the snapshot whose tree volume overlaps box: the leaves the dynamic tree would
  // report for it, the long ones first (by proxy id), then by position and proxy id. A query
  // about one proxy's surroundings names it as near: the search then starts at its entry.
  template <class Visit>
  void forEachOverlap(const btDbvtVolume& box, Visit&& visit,
                      const btBroadphaseProxy* near = nullptr) const {
    for (const Entry& e : large_)
      if (Intersect(e.volume, box)) visit(e.proxy);
    // The first entry that may reach box, then on while the entries start before its end.
    const float reachFrom = box.Mins()[axis_] - reach_, end = box.Maxs()[axis_];
    size_t i = firstFrom(reachFrom, near);
    for (; i < starts_.size() && starts_[i] <= end; ++i)
      if (Intersect(sorted_[i].volume, box)) visit(sorted_[i].proxy);
  }

 private:
  struct Entry {
    btDbvtVolume volume;
    const btBroadphaseProxy* proxy;
  };

  // Index of the first entry starting at or after from.
  size_t firstFrom(float from, const btBroadphaseProxy* near) const;
  size_t placeOf(const btBroadphaseProxy* p) const;  // in sorted_, or past its end
  bool refresh(const btDbvtBroadphase& broadphase);
  void collect(const btDbvtBroadphase& broadphase);
  void keep(const btDbvtProxy* p);
  void sortEntries();

  std::vector<Entry> sorted_;  // by the low end along axis_, then proxy id
  std::vector<float> starts_;  // those low ends, for the search
  std::vector<Entry> large_;   // longer than kLargeSpan: they would widen every search
  int axis_ = 2;
  float reach_ = 0;  // longest entry of sorted_ along axis_
  // Where each proxy (by id) stood in sorted_: a hint, checked before use.
  std::vector<unsigned> placeById_;
  // The broadphase when the proxies were last collected: as long as it creates none and keeps
  // as many, every proxy of the snapshot is still alive.
  int lastGid_ = -1;
  int lastTotal_ = -1;
  std::vector<Entry> last_;  // scratch of the rebuild
};

}  // namespace sk
