#include "platform/physics/moving_set.h"

#include <algorithm>
#include <cassert>

namespace sk {
namespace {

// Along the sorting axis; a few such leaves are tested by every query instead.
constexpr float kLargeSpan = 64;

}  // namespace

void MovingSet::rebuild(const btDbvtBroadphase& broadphase) {
  sorted_.clear();
  starts_.clear();
  large_.clear();
  reach_ = 0;
  const btDbvt& tree = broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET];
  if (!tree.m_root) return;
  // Sorted along the longer ground axis of the whole set.
  btVector3 span = tree.m_root->volume.Lengths();
  axis_ = span.x() > span.z() ? 0 : 2;
  // The proxies on the lists of the stages before the fixed one are the leaves of the dynamic
  // tree; the lists reach them without the tree's inner nodes.
  for (int stage = 0; stage < btDbvtBroadphase::STAGECOUNT; ++stage)
    for (const btDbvtProxy* p = broadphase.m_stageRoots[stage]; p; p = p->links[1]) {
      Entry e{p->leaf->volume, p};
      float length = e.volume.Maxs()[axis_] - e.volume.Mins()[axis_];
      if (length <= kLargeSpan) {
        reach_ = std::max(reach_, length);
        sorted_.push_back(e);
      } else {
        large_.push_back(e);  // and anything not finite
      }
    }
  assert(static_cast<int>(sorted_.size() + large_.size()) == tree.m_leaves);
  auto byPlace = [axis = axis_](const Entry& a, const Entry& b) {
    float la = a.volume.Mins()[axis], lb = b.volume.Mins()[axis];
    return la != lb ? la < lb : a.proxy->m_uniqueId < b.proxy->m_uniqueId;
  };
  std::sort(sorted_.begin(), sorted_.end(), byPlace);
  // By id alone: a bound that is not finite has no place.
  std::sort(large_.begin(), large_.end(), [](const Entry& a, const Entry& b) {
    return a.proxy->m_uniqueId < b.proxy->m_uniqueId;
  });
  starts_.resize(sorted_.size());
  for (size_t i = 0; i < sorted_.size(); ++i) starts_[i] = sorted_[i].volume.Mins()[axis_];
}

}  // namespace sk
