/*
 * Runs rigid bodies through a whole engine and compares their motion, sleep and cast results with
 * values worked out by hand. A test builds objects in the fixture's scene, sets fields and forces,
 * calls steps() and reads the state back from the body or its transform. steps() runs frames
 * exactly one fixed step of 0.02 s long, so 50 of them make a second. Plain forces wait for the
 * next step while impulses act at once, so the order of pushing, stepping and checking matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/log_capture.h"

namespace sk::test {
namespace {

class RigidbodyTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene() { return engine.scene(); }
  PhysicsWorld& world() { return scene().system<PhysicsWorld>(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(Time::kFixedStep);
  }
  Rigidbody& ball(Vec3 at, float mass = 2) {
    GameObject& o = scene().createObject("ball");
    o.transform().setPosition(at);
    auto& rb = o.addComponent<Rigidbody>();
    rb.mass = mass;
    o.addComponent<SphereCollider>().radius = 0.5f;
    return rb;
  }
};

TEST_F(RigidbodyTest, AFreeBodyFallsAsGravitySays) {
  Rigidbody& rb = ball({0, 100, 0});
  rb.angularDrag = 0;
  steps(50);  // one second
  // Semi-implicit Euler: v_n = g n dt, y_n = y0 + g dt^2 n (n + 1) / 2.
  const float dt = Time::kFixedStep, g = -9.81f;
  EXPECT_NEAR(rb.velocity().y, g * 50 * dt, 1e-3f);
  // This is 100 - 9.81 * 0.0004 * 1275 = 94.997; the exact parabola would give 95.095, far outside
  // the tolerance.
  EXPECT_NEAR(rb.transform().position().y, 100 + g * dt * dt * 50 * 51 / 2, 1e-3f);
  EXPECT_FLOAT_EQ(rb.transform().position().x, 0);
}

TEST_F(RigidbodyTest, DragScalesVelocityEveryStep) {
  struct Case {
    float drag;
    float angularDrag;
  };
  for (Case c : {Case{0, 0}, Case{0.5f, 2}, Case{5, 0.05f}}) {
    Rigidbody& rb = ball({0, 50, 0});
    rb.useGravity = false;
    rb.drag = c.drag;
    rb.angularDrag = c.angularDrag;
    rb.setVelocity({10, 0, 0});
    rb.setAngularVelocity({0, 3, 0});
    steps(25);
    // Drag divides the velocity by 1 + drag * dt in each step, so a large drag slows the body
    // without reversing it. With drag 5, 1 / 1.1^25 = 0.092 leaves 0.92 of the 10 m/s.
    float k = std::pow(1 / (1 + c.drag * Time::kFixedStep), 25.0f);
    float ka = std::pow(1 / (1 + c.angularDrag * Time::kFixedStep), 25.0f);
    EXPECT_NEAR(rb.velocity().x, 10 * k, 1e-4f) << c.drag;
    EXPECT_NEAR(rb.angularVelocity().y, 3 * ka, 1e-4f) << c.angularDrag;
    scene().destroy(rb.gameObject());
    steps(1);
  }
}

TEST_F(RigidbodyTest, ForcesAddedInSeveralFramesBeforeOneStepAddUp) {
  Rigidbody& rb = ball({0, 10, 0}, 4);
  rb.useGravity = false;
  // Frames shorter than the step: the first two take no physics step.
  engine.frame(0.008f);
  rb.addForce({20, 0, 0});
  rb.addRelativeTorque({0, 8, 0});
  engine.frame(0.008f);
  rb.addForce({20, 0, 0});
  rb.addRelativeTorque({0, 8, 0});
  EXPECT_EQ(rb.velocity(), Vec3(0));
  engine.frame(0.008f);  // the step happens here
  // Both pushes act for the full step: 40 N / 4 kg * 0.02 s = 0.2 m/s. If the second replaced the
  // first, this would be 0.1.
  EXPECT_NEAR(rb.velocity().x, 40.0f / 4 * Time::kFixedStep, 1e-5f);
  EXPECT_GT(rb.angularVelocity().y, 0);
  Vec3 v = rb.velocity();
  steps(1);  // cleared after the step
  EXPECT_NEAR(rb.velocity().x, v.x, 1e-6f);
}

TEST_F(RigidbodyTest, ForceModesAndForceAtAPoint) {
  Rigidbody& rb = ball({0, 10, 0}, 2);
  rb.useGravity = false;
  rb.angularDrag = 0;
  steps(1);
  rb.addForce({4, 0, 0}, ForceMode::Impulse);  // at once: 4 N s / 2 kg
  EXPECT_NEAR(rb.velocity().x, 2, 1e-6f);
  rb.addForce({0, 0, 1}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.velocity().z, 1, 1e-6f);
  // Acceleration waits for the step and ignores the mass: 3 * 0.02 = 0.06 m/s, where a plain force
  // of 3 on 2 kg would give 0.03.
  rb.addForce({0, 3, 0}, ForceMode::Acceleration);
  steps(1);
  EXPECT_NEAR(rb.velocity().y, 3 * Time::kFixedStep, 1e-5f);
  // A push off the centre both moves and turns the body.
  rb.addForceAtPosition({0, 0, 10}, rb.worldCenterOfMass() + Vec3(1, 0, 0));
  steps(1);
  // The velocity change above already gave 1 m/s along z; the push adds 10 / 2 * 0.02 = 0.1.
  EXPECT_GT(rb.velocity().z, 1);
  EXPECT_LT(rb.angularVelocity().y, 0);  // +z pushed at +x turns it about -y
}

TEST_F(RigidbodyTest, AKinematicBodyIgnoresForcesAndMovesFromRestWhenReleased) {
  Rigidbody& rb = ball({0, 10, 0});
  // Set before the first step, this velocity must not move the body once it is kinematic: the
  // position is compared exactly, and one step at 3 m/s would shift it by 0.06.
  rb.setVelocity({3, 0, 0});
  rb.isKinematic = true;
  steps(1);
  for (int i = 0; i < 20; ++i) {
    rb.addForce({1000, 0, 0});
    rb.addTorque({0, 100, 0});
    steps(1);
  }
  EXPECT_EQ(rb.transform().position(), Vec3(0, 10, 0));
  // Moving its transform moves it; nothing else does.
  rb.transform().setPosition({5, 10, 0});
  steps(5);
  EXPECT_EQ(rb.transform().position(), Vec3(5, 10, 0));
  rb.isKinematic = false;
  steps(1);
  EXPECT_NEAR(rb.velocity().x, 0, 1e-6f);  // from rest: the old velocity and forces are gone
  EXPECT_NEAR(rb.velocity().y, -9.81f * Time::kFixedStep, 1e-4f);
  EXPECT_LT(rb.transform().position().y, 10);
}

TEST_F(RigidbodyTest, AMovedTransformMovesTheBodyAndKeepsItsVelocity) {
  Rigidbody& rb = ball({0, 10, 0});
  rb.useGravity = false;
  rb.setVelocity({1, 0, 0});
  steps(2);
  rb.transform().setPosition({100, 5, 0});
  steps(1);
  // The step starts from the new place and adds 1 m/s * 0.02 s; the jump itself must not be read
  // as speed.
  EXPECT_NEAR(rb.transform().position().x, 100 + Time::kFixedStep, 1e-4f);
  EXPECT_NEAR(rb.transform().position().y, 5, 1e-5f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);
}

TEST_F(RigidbodyTest, ASleepingBodyWakesForAForce) {
  GameObject& ground = scene().createObject("ground");
  ground.addComponent<BoxCollider>().size = Vec3(50, 1, 50);
  ground.transform().setPosition({0, -0.5f, 0});
  // The ground's top is at y = 0, so a ball of radius 0.5 starts just touching it and has no drop
  // to settle from.
  Rigidbody& rb = ball({0, 0.5f, 0});
  steps(200);
  ASSERT_TRUE(rb.isSleeping());
  rb.addForce({50, 0, 0});
  steps(1);
  EXPECT_FALSE(rb.isSleeping());
  // 50 N on 2 kg for one step gives 0.5 m/s at most; the lower bound leaves room for friction.
  EXPECT_GT(rb.velocity().x, 0.1f);
}

TEST_F(RigidbodyTest, CollidersOnChildrenMakeOneCompoundBodyWithItsCentreOfMass) {
  GameObject& root = scene().createObject("dumbbell");
  root.transform().setPosition({0, 20, 0});
  auto& rb = root.addComponent<Rigidbody>();
  rb.useGravity = false;
  for (float x : {-2.0f, 2.0f}) {
    GameObject& end = scene().createObject("end", &root.transform());
    end.transform().setLocalPosition({x, 0, 0});
    end.addComponent<SphereCollider>().radius = 0.5f;
  }
  steps(1);
  RaycastHit hit;
  // The ray comes down on the end at x = 2, whose top is at 20 + 0.5. The root has no collider of
  // its own, yet its body must be the one reported.
  ASSERT_TRUE(world().raycast({2, 30, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_NEAR(hit.point.y, 20.5f, 1e-3f);
  // Spinning about a centre of mass moved to one end swings the origin around it.
  rb.setCenterOfMass({2, 0, 0});
  // Pi rad/s for one second is half a turn. The origin starts 2 to the left of the centre at x =
  // 2, so it ends 2 to the right, at x = 4.
  rb.setAngularVelocity({0, 3.14159265f, 0});
  rb.angularDrag = 0;
  steps(50);  // half a turn about (2, 20, 0)
  EXPECT_NEAR(root.transform().position().x, 4, 0.05f);
  EXPECT_NEAR(rb.worldCenterOfMass().x, 2, 1e-3f);
}

TEST_F(RigidbodyTest, ABodyRestsOnAStaticMeshAndCollidersWithoutBodiesAreStatic) {
  auto mesh = std::make_shared<MeshData>();
  mesh->positions = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
  // Both triangles are wound so that their right-handed normals point up, and their shared edge
  // runs right under the crate's centre.
  mesh->submeshes = {{0, 2, 1, 1, 2, 3}};
  scene().createObject("floor").addComponent<MeshCollider>().setMesh(mesh);
  GameObject& box = scene().createObject("crate");
  box.transform().setPosition({0, 3, 0});
  box.addComponent<BoxCollider>();
  box.addComponent<Rigidbody>();
  steps(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
}

// A resting body lifted clear of the ground by hand falls freely at once: the contact points of
// its resting pair must not push it, although the broadphase still pairs the two.
TEST_F(RigidbodyTest, ABodyLiftedOffItsRestFallsFreelyAtOnce) {
  GameObject& floor = scene().createObject("floor");
  floor.addComponent<BoxCollider>().size = Vec3(20, 1, 20);
  floor.transform().setPosition({0, -0.5f, 0});
  GameObject& box = scene().createObject("crate");
  box.transform().setPosition({0, 0.6f, 0});
  box.addComponent<BoxCollider>();
  Rigidbody& rb = box.addComponent<Rigidbody>();
  steps(100);
  ASSERT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  for (float lift : {0.08f, 0.15f, 0.5f}) {
    SCOPED_TRACE(lift);
    box.transform().setPosition({0, 0.5f + lift, 0});
    // Moving the transform keeps the velocity, so it is cleared to start the fall from rest. After
    // one step only gravity's -0.196 m/s may show; a push from the old contacts would change it.
    rb.setVelocity(Vec3(0));
    steps(1);
    EXPECT_NEAR(rb.velocity().y, -9.81f * Time::kFixedStep, 1e-3f);
    steps(100);  // back to rest
  }
}

TEST_F(RigidbodyTest, CastsHitTheClosestColliderAndSkipTheIgnoredBodyAndTriggers) {
  GameObject& floor = scene().createObject("floor");
  floor.addComponent<BoxCollider>().size = Vec3(20, 1, 20);
  floor.transform().setPosition({0, -0.5f, 0});
  GameObject& zone = scene().createObject("zone");
  zone.addComponent<BoxCollider>().isTrigger = true;
  zone.transform().setPosition({0, 3, 0});
  Rigidbody& rb = ball({0, 1, 0});
  RaycastHit hit;
  // The direction has length 2, yet the distance is in world units: from 10 down to the ball's top
  // at 1.5 is 8.5. The trigger between 2.5 and 3.5 lies in the way and is passed through.
  ASSERT_TRUE(world().raycast({0, 10, 0}, {0, -2, 0}, 20, hit));
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  ASSERT_TRUE(world().raycast({0, 10, 0}, {0, -1, 0}, 20, hit, &rb));
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(&hit.collider->gameObject(), &floor);
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  EXPECT_FALSE(world().raycast({0, 10, 0}, {0, -1, 0}, 5, hit));
  // The distance is how far the sphere's centre travels, so it stops 0.5 above the floor.
  ASSERT_TRUE(world().sphereCast({3, 10, 0}, 0.5f, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-2f);
  EXPECT_NEAR(hit.point.y, 0, 1e-2f);
  // A plain ray 0.8 off the ball's axis would miss it, but the two radii add up to 1, so the
  // sphere touches it with its centre at 1 + sqrt(1 - 0.64) = 1.6.
  ASSERT_TRUE(world().sphereCast({0.8f, 10, 0}, 0.5f, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.rigidbody, &rb);
}

TEST_F(RigidbodyTest, BadInputGetsALogLineAndNeverANaN) {
  LogCapture log;
  Rigidbody& rb = ball({0, 10, 0}, 0);
  steps(1);
  EXPECT_EQ(log.count("mass 0"), 1);
  const float nan = std::nanf("");
  rb.addForce({nan, 0, 0});
  rb.addTorque({0, INFINITY, 0});
  rb.setVelocity({0, nan, 0});
  rb.drag = nan;
  rb.mass = -3;
  steps(10);
  EXPECT_EQ(log.count("mass -3"), 1);
  // One line at least for each of the four bad values: force, torque, velocity and drag.
  EXPECT_GE(log.count("not a finite number"), 4);
  Vec3 p = rb.transform().position(), v = rb.velocity();
  // A NaN or infinity in one term spoils the whole sum, so a single check covers all six.
  EXPECT_TRUE(std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z));
  EXPECT_LT(p.y, 10);  // still falls with the fallback mass
  RaycastHit hit;
  EXPECT_FALSE(world().raycast({0, nan, 0}, {0, -1, 0}, 10, hit));
  EXPECT_FALSE(world().sphereCast({0, 20, 0}, -1, {0, -1, 0}, 10, hit));
  // A box with no size still collides as something, with a line saying so.
  GameObject& flat = scene().createObject("flat");
  flat.addComponent<BoxCollider>().size = Vec3(0, 1, 1);
  steps(1);
  EXPECT_EQ(log.count("box width 0"), 1);
}

}  // namespace
}  // namespace sk::test
