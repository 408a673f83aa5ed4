/*
 * Pins down the conventions that placement and tuning code builds on: the order and signs of Euler
 * angles, how a parent's placement combines with a child's, curve interpolation and seeded random
 * numbers. Rotations are compared by what they do to a vector or by a quaternion dot product,
 * since different angles can describe one rotation. Expected values are worked out by hand, and
 * the random inputs come from fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include "platform/core/curve.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace sk {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, AxisRulesAndTheZeroTo360Range) {
  // +y turns forward towards +x; +x pitches forward down.
  expectNear(fromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
  expectNear(fromEuler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
  // Roll is applied first, then pitch, then yaw.
  Quat q = fromEuler({30, 40, 50});
  // A quaternion product acts from right to left, so roll stands last to be applied first.
  Quat manual = angleAxis(40, {0, 1, 0}) * angleAxis(30, {1, 0, 0}) * angleAxis(50, {0, 0, 1});
  // q and -q are the same rotation, hence the absolute value of the dot product.
  EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);

  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{-10, 0, 0}, {350, 0, 0}}, {{10, 20, 30}, {10, 20, 30}},     {{0, -90, 0}, {0, 270, 0}},
      {{0, 370, 0}, {0, 10, 0}},  {{45, 180, -45}, {45, 180, 315}}, {{-80, 10, 5}, {280, 10, 5}},
  };
  for (auto& c : cases) {
    Vec3 got = toEuler(fromEuler(c.in));
    // Angles come back wrapped, for example -10 as 350 and 370 as 10; the tolerance is wider than
    // the default because these are degrees that went through a quaternion.
    expectNear(got, c.out, 2e-3f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(got[i], 0.0f);
      EXPECT_LT(got[i], 360.0f);
    }
  }
}

TEST(Euler, RoundTripsOfManyRotationsGiveTheSameRotation) {
  Random r(7);
  for (int i = 0; i < 500; ++i) {
    // Pitch stays a degree clear of the poles, where yaw and roll merge; yaw and roll cover two
    // full turns each way.
    Quat q = fromEuler({r.range(-89.f, 89.f), r.range(-720.f, 720.f), r.range(-720.f, 720.f)});
    Quat back = fromEuler(toEuler(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
  }
  // Straight down: the roll folds into the yaw but the rotation is the same.
  Quat q = fromEuler({90, 30, 20});
  // At a pitch of 90 both turn about the vertical, so only the difference 30 - 20 = 10 counts and
  // the angles themselves cannot be compared.
  EXPECT_NEAR(std::abs(glm::dot(q, fromEuler(toEuler(q)))), 1.0f, 1e-5f);
}

TEST(Transform, ParentingWithAndWithoutKeepingTheWorldPlacement) {
  Engine e;
  Scene& s = e.scene();
  auto& parent = s.createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  parent.transform().setLocalScale({2, 2, 2});
  auto& child = s.createObject("child");
  child.transform().setPosition({10, 0, 4});

  child.transform().setParent(&parent.transform(), true);
  expectNear(child.transform().position(), {10, 0, 4});
  // The world offset (0, 0, 4) lies along the parent's -x after its 90 degree yaw, and its scale
  // of 2 halves it to -2.
  expectNear(child.transform().localPosition(), {-2, 0, 0});
  expectNear(child.transform().lossyScale(), {1, 1, 1});

  auto& other = s.createObject("other");
  other.transform().setLocalPosition({0, 0, 1});
  other.transform().setParent(&parent.transform(), false);
  expectNear(other.transform().localPosition(), {0, 0, 1});
  // The local offset of 1 is kept, so the parent doubles it, turns it onto +x and adds its own 10,
  // giving 12.
  expectNear(other.transform().position(), {12, 0, 0});
  expectNear(other.transform().forward(), {1, 0, 0});

  // Points and directions between local and world.
  const Transform& t = parent.transform();
  expectNear(t.transformPoint({0, 0, 1}), {12, 0, 0});
  expectNear(t.inverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // A direction is only rotated, a vector is rotated and scaled to 2, and a point also gets the
  // parent's position.
  expectNear(t.transformDirection({0, 0, 1}), {1, 0, 0});
  expectNear(t.transformVector({0, 0, 1}), {2, 0, 0});
  expectNear(t.inverseTransformDirection({1, 0, 0}), {0, 0, 1});
  EXPECT_EQ(parent.transform().children(),
            (std::vector<Transform*>{&child.transform(), &other.transform()}));

  // A cycle is refused.
  parent.transform().setParent(&child.transform());
  EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(Transform, LookAtAndDirections) {
  Engine e;
  auto& o = e.scene().createObject("o");
  o.transform().setPosition({1, 1, 1});
  o.transform().lookAt({1, 1, 11});
  expectNear(o.transform().forward(), {0, 0, 1});
  o.transform().lookAt({11, 1, 1});
  expectNear(o.transform().forward(), {1, 0, 0});
  expectNear(o.transform().up(), {0, 1, 0});
  expectNear(o.transform().right(), {0, 0, -1});
  // Here the view direction is parallel to the world's up, so the usual cross product vanishes;
  // only forward is checked because the roll is arbitrary.
  o.transform().lookAt({1, 11, 1});  // straight up: still a valid rotation
  expectNear(o.transform().forward(), {0, 1, 0});
}

TEST(Transform, ActiveInHierarchyFollowsAncestors) {
  Engine e;
  Scene& s = e.scene();
  auto& a = s.createObject("a");
  auto& b = s.createObject("b", &a.transform());
  a.setActive(false);
  EXPECT_TRUE(b.activeSelf());
  EXPECT_FALSE(b.activeInHierarchy());
  b.transform().setParent(nullptr);
  // Its own flag was never cleared, so leaving the inactive parent is enough to make it active.
  EXPECT_TRUE(b.activeInHierarchy());
}

TEST(Curve, HermiteBetweenKeysAndClampedOutside) {
  // A key is its time, its value and then two tangents.
  Curve c({{0, 0, 0, 0}, {1, 1, 0, 0}});
  EXPECT_FLOAT_EQ(c.evaluate(-5), 0);
  EXPECT_FLOAT_EQ(c.evaluate(5), 1);
  EXPECT_FLOAT_EQ(c.evaluate(0.5f), 0.5f);
  // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(c.evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep with flat tangents

  Curve line = Curve::linear(1000, 100, 3000, 300);
  for (float rpm : {1000.f, 1500.f, 2222.f, 3000.f})
    EXPECT_NEAR(line.evaluate(rpm), rpm / 10, 1e-3f);

  // Tangents are used: slope 2 leaving 0 overshoots a flat-arriving key.
  Curve steep({{0, 0, 2, 2}, {1, 1, 0, 0}});
  EXPECT_GT(steep.evaluate(0.25f), 0.25f);
  // Near the key the curve is 2t - t², so the quotient over 0.001 is 1.999, inside the tolerance.
  EXPECT_NEAR((steep.evaluate(0.001f) - steep.evaluate(0)) / 0.001f, 2.0f, 0.01f);

  // A curve without keys reads 0, and one with a single key reads that key's value on both sides.
  EXPECT_FLOAT_EQ(Curve().evaluate(3), 0);
  EXPECT_FLOAT_EQ(Curve({{2, 7, 0, 0}}).evaluate(-1), 7);
  // Keys given out of order are sorted.
  Curve unordered({{1, 10, 0, 0}, {0, 0, 0, 0}});
  EXPECT_FLOAT_EQ(unordered.evaluate(0), 0);
  EXPECT_FLOAT_EQ(unordered.evaluate(1), 10);
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());
  Random r(1);
  int seen[5] = {};
  for (int i = 0; i < 5000; ++i) {
    // The integer range leaves out its upper bound, while the float check below admits it.
    int v = r.range(5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    ++seen[v];
    float f = r.range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
  // An even spread puts about 1000 in each of the five buckets; 800 leaves room for chance.
  for (int n : seen) EXPECT_GT(n, 800);
  // An empty or negative range gives 0, so a caller picking an index must check for an empty list
  // itself.
  EXPECT_EQ(r.range(0), 0);
  EXPECT_EQ(r.range(-3), 0);
}

}  // namespace
}  // namespace sk
