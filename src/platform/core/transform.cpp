/*
 * Turns local position, rotation and scale into world placement, computed only when it is read.
 * Setters write local values and call markDirty(), which counts the change up to the root and
 * marks the subtree; readers that need the cache call refresh(), which rebuilds it from the parent
 * down. World setters convert their argument into the parent's space first, so the local values
 * remain the source and the cache can be rebuilt from them.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace sk {

void Transform::markDirty() {
  // Counted even if the cache is already dirty, so two moves without a read between them both show
  // in treeChanges().
  for (Transform* t = this; t; t = t->parent_) ++t->treeChanges_;
  markTreeDirty();
}

void Transform::markTreeDirty() {
  // Stopping here relies on everything below a dirty transform being dirty too; refresh() keeps
  // that true by cleaning parents first.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->markTreeDirty();
}

void Transform::refresh() const {
  if (!dirty_) return;
  // Translation * rotation * scale, written out: the rotation's columns scaled.
  Mat3 r = glm::mat3_cast(localRotation_);
  Mat4 local(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0),
             Vec4(r[2] * localScale_.z, 0), Vec4(localPosition_, 1));
  if (parent_) {
    // The parent must be clean before its matrix is used. It also may not stay dirty above a clean
    // child, or the next markTreeDirty() would stop at it and leave the child stale.
    parent_->refresh();
    // Both are affine: the bottom row stays (0, 0, 0, 1).
    const Mat4& p = parent_->world_;
    for (int c = 0; c < 3; ++c)
      world_[c] = p[0] * local[c].x + p[1] * local[c].y + p[2] * local[c].z;
    world_[3] = p[0] * local[3].x + p[1] * local[3].y + p[2] * local[3].z + p[3];
    // Rotation is carried apart from the matrix, whose columns also hold scale; normalizing stops
    // rounding errors from growing down the chain.
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::setLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  markDirty();
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  refresh();
  return Vec3(world_[3]);
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  refresh();
  return worldRotation_;
}

void Transform::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  markDirty();
}

void Transform::setRotation(Quat q) {
  q = glm::normalize(q);
  // World rotation is parent * local, so the parent's inverse goes on the left.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  markDirty();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

// A per-axis product that leaves rotation out: (2, 1, 1) above (3, 1, 1) gives (6, 1, 1) however
// the child is turned.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Mat4 Transform::localToWorldMatrix() const {
  refresh();
  return world_;
}

// Needs a nonzero scale on every axis of the chain, since the whole matrix is inverted.
Mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::transformPoint(Vec3 local) const {
  refresh();
  return Vec3(world_ * Vec4(local, 1.0f));
}

// An axis with zero scale has no inverse; it gives 0 instead of infinity or NaN.
static Vec3 safeDivide(Vec3 v, Vec3 s) {
  auto d = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

// Undoes the chain from the root down, at each level translation, then rotation, then scale. Under
// a root at x = 10 with scale 2, world x = 14 becomes (14 - 10) / 2 = 2.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  return safeDivide(glm::inverse(localRotation_) * (p - localPosition_), localScale_);
}

Vec3 Transform::inverseTransformDirection(Vec3 world) const {
  return glm::inverse(rotation()) * world;
}

Vec3 Transform::transformVector(Vec3 local) const {
  refresh();
  // With w = 0 the translation column drops out.
  return Vec3(world_ * Vec4(local, 0.0f));
}

Vec3 Transform::inverseTransformVector(Vec3 world) const {
  Vec3 v = parent_ ? parent_->inverseTransformVector(world) : world;
  return safeDivide(glm::inverse(localRotation_) * v, localScale_);
}

void Transform::translate(Vec3 delta, Space space) {
  // Turned but not scaled, so a delta of 1 moves one world unit even under a scaled parent.
  if (space == Space::Self) delta = transformDirection(delta);
  setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
  Quat r = fromEuler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * r);
  else
    setRotation(r * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat r = angleAxis(degrees, axis);
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // A target at the own position gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-9f) return;
  setRotation(lookRotation(dir, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Keeps the local values, so the world placement may jump; setParent() restores it if asked. The
// old ancestors are counted while parent_ still leads to them, as markDirty() later sees only this
// subtree.
void Transform::detachFromParent() {
  if (!parent_) return;
  // The tree it leaves changes too.
  for (Transform* t = parent_; t; t = t->parent_) ++t->treeChanges_;
  auto& c = parent_->children_;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  parent_ = nullptr;
  markDirty();
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent == this || (parent && parent->isChildOf(*this))) return;  // would make a cycle
  if (parent && &parent->gameObject().scene() != &gameObject().scene()) return;
  // Read before detaching, since afterwards position() would return the bare local value.
  Vec3 p = position();
  Quat q = rotation();
  Vec3 s = lossyScale();
  bool wasRoot = parent_ == nullptr;
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  markDirty();
  if (keepWorld) {
    setPosition(p);
    setRotation(q);
    // A scale of 6 under a parent of 2 becomes a local 3.
    localScale_ = parent_ ? safeDivide(s, parent_->lossyScale()) : s;
    markDirty();
  }
  gameObject().onParentChanged(wasRoot);
}

// An empty path returns this transform. At each level the first child with the name is taken,
// without trying later namesakes if the rest of the path fails.
Transform* Transform::find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

int Transform::siblingIndex() const {
  if (!parent_) return gameObject().rootIndex();
  auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  // Clamped after the removal, so the size itself means last place: in a, b, c, moving a to 1
  // gives b, a, c.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace sk
