#include "platform/physics/moving_set.h"

#include <algorithm>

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
  // Sort along the longer ground axis of the whole set.
  btVector3 span = tree.m_root->volume.Lengths();
  axis_ = span.x() > span.z() ? 0 : 2;
  struct Collect : btDbvt::ICollide {
    MovingSet* set;
    void Process(const btDbvtNode* leaf) override {
      Entry e{leaf->volume, static_cast<btBroadphaseProxy*>(leaf->data)};
      float length = e.volume.Maxs()[set->axis_] - e.volume.Mins()[set->axis_];
      if (!(length <= kLargeSpan)) {
        set->large_.push_back(e);
        return;
      }
      set->reach_ = std::max(set->reach_, length);
      set->sorted_.push_back(e);
    }
  } collect;
  collect.set = this;
  btDbvt::enumLeaves(tree.m_root, collect);
  auto byPlace = [axis = axis_](const Entry& a, const Entry& b) {
    float la = a.volume.Mins()[axis], lb = b.volume.Mins()[axis];
    return la != lb ? la < lb : a.proxy->m_uniqueId < b.proxy->m_uniqueId;
  };
  std::sort(sorted_.begin(), sorted_.end(), byPlace);
  std::sort(large_.begin(), large_.end(), byPlace);
  starts_.resize(sorted_.size());
  for (size_t i = 0; i < sorted_.size(); ++i) starts_[i] = sorted_[i].volume.Mins()[axis_];
}

}  // namespace sk
