#include "platform/physics/moving_set.h"

#include <algorithm>
#include <cassert>

namespace sk {
namespace {

// Along the sorting axis; a few such leaves are tested by every query instead.
constexpr float kLargeSpan = 64;

}  // namespace

size_t MovingSet::placeOf(const btBroadphaseProxy* p) const {
  auto id = static_cast<size_t>(p->m_uniqueId);
  if (id >= placeById_.size()) return sorted_.size();
  size_t i = placeById_[id];
  return i < sorted_.size() && sorted_[i].proxy == p ? i : sorted_.size();
}

size_t MovingSet::firstFrom(float from, const btBroadphaseProxy* near) const {
  size_t i = near ? placeOf(near) : sorted_.size();
  if (i < sorted_.size()) {
    // From the querying proxy's own entry, which its query box is next to.
    while (i > 0 && starts_[i - 1] >= from) --i;
    while (i < starts_.size() && starts_[i] < from) ++i;
    return i;
  }
  return static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), from) -
                             starts_.begin());
}

void MovingSet::keep(const btDbvtProxy* p) {
  Entry e{p->leaf->volume, p};
  float length = e.volume.Maxs()[axis_] - e.volume.Mins()[axis_];
  if (length <= kLargeSpan) {
    reach_ = std::max(reach_, length);
    sorted_.push_back(e);
  } else {
    large_.push_back(e);  // and anything not finite
  }
}

void MovingSet::collect(const btDbvtBroadphase& broadphase) {
  sorted_.clear();
  large_.clear();
  // The proxies on the lists of the stages before the fixed one are the leaves of the dynamic
  // tree; the lists reach them without the tree's inner nodes.
  for (int stage = 0; stage < btDbvtBroadphase::STAGECOUNT; ++stage)
    for (const btDbvtProxy* p = broadphase.m_stageRoots[stage]; p; p = p->links[1]) keep(p);
}

bool MovingSet::refresh(const btDbvtBroadphase& broadphase) {
  last_.swap(sorted_);
  last_.insert(last_.end(), large_.begin(), large_.end());
  sorted_.clear();
  large_.clear();
  int kept = 0;
  for (const Entry& e : last_) {
    auto* p = static_cast<const btDbvtProxy*>(e.proxy);
    if (p->stage == btDbvtBroadphase::STAGECOUNT) continue;  // settled into the fixed tree
    keep(p);
    ++kept;
  }
  // Anything that joined the dynamic tree since is not among them.
  return kept == broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET].m_leaves;
}

void MovingSet::rebuild(const btDbvtBroadphase& broadphase) {
  reach_ = 0;
  const btDbvt& tree = broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET];
  const int total = tree.m_leaves + broadphase.m_sets[btDbvtBroadphase::FIXED_SET].m_leaves;
  // Sorted along the longer ground axis of the whole set.
  int axis = axis_;
  if (tree.m_root) {
    btVector3 span = tree.m_root->volume.Lengths();
    axis = span.x() > span.z() ? 0 : 2;
  }
  const bool same = broadphase.m_gid == lastGid_ && total == lastTotal_ && axis == axis_;
  axis_ = axis;
  if (!same || !refresh(broadphase)) {
    reach_ = 0;
    collect(broadphase);
  }
  lastGid_ = broadphase.m_gid;
  lastTotal_ = total;
  assert(static_cast<int>(sorted_.size() + large_.size()) == tree.m_leaves);
  sortEntries();
  // By id alone: a bound that is not finite has no place.
  std::sort(large_.begin(), large_.end(), [](const Entry& a, const Entry& b) {
    return a.proxy->m_uniqueId < b.proxy->m_uniqueId;
  });
  starts_.resize(sorted_.size());
  for (size_t i = 0; i < sorted_.size(); ++i) {
    starts_[i] = sorted_[i].volume.Mins()[axis_];
    auto id = static_cast<size_t>(sorted_[i].proxy->m_uniqueId);
    if (id >= placeById_.size()) placeById_.resize(id + 1 + id / 2, ~0u);
    placeById_[id] = static_cast<unsigned>(i);
  }
}

void MovingSet::sortEntries() {
  auto before = [axis = axis_](const Entry& a, const Entry& b) {
    float la = a.volume.Mins()[axis], lb = b.volume.Mins()[axis];
    return la != lb ? la < lb : a.proxy->m_uniqueId < b.proxy->m_uniqueId;
  };
  // Nearly in order: an insertion sort, unless the order has changed too much for one.
  size_t moves = 0, budget = 8 * sorted_.size() + 64;
  for (size_t i = 1; i < sorted_.size(); ++i) {
    Entry e = sorted_[i];
    size_t j = i;
    for (; j > 0 && before(e, sorted_[j - 1]); --j) sorted_[j] = sorted_[j - 1];
    sorted_[j] = e;
    moves += i - j;
    if (moves > budget) {
      std::sort(sorted_.begin(), sorted_.end(), before);
      return;
    }
  }
}

}  // namespace sk
