#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace sk::test {
namespace {

// Records the tag of every collider that enters, as the finish-line detector reads it.
class EntryLog : public Component {
 public:
  std::vector<std::string> tags;
  void onTriggerEnter(Component& other) override { tags.push_back(other.gameObject().tag); }
};

class TriggerTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene() { return engine.scene(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(Time::kFixedStep);
  }
};

TEST_F(TriggerTest, EntryFiresOncePerEntryOnBothSidesWithTheOthersTag) {
  GameObject& line = scene().createObject("finish");
  line.tag = "Finish";
  auto& zone = line.addComponent<BoxCollider>();
  zone.isTrigger = true;
  zone.size = Vec3(10, 4, 1);
  auto& lineLog = line.addComponent<EntryLog>();

  // The car's collider sits on a child; the body's object hears the entry too.
  GameObject& car = scene().createObject("car");
  car.tag = "Player";
  car.transform().setPosition({0, 0, -5});
  auto& rb = car.addComponent<Rigidbody>();
  rb.useGravity = false;
  auto& carLog = car.addComponent<EntryLog>();
  GameObject& shell = scene().createObject("shell", &car.transform());
  shell.tag = "Player";
  shell.addComponent<BoxCollider>();
  auto& shellLog = shell.addComponent<EntryLog>();

  rb.setVelocity({0, 0, 10});
  steps(100);  // drives through the line and 95 m on
  EXPECT_EQ(lineLog.tags, std::vector<std::string>{"Player"});
  EXPECT_EQ(carLog.tags, std::vector<std::string>{"Finish"});
  EXPECT_EQ(shellLog.tags, std::vector<std::string>{"Finish"});

  // Once it has left, coming back is a new entry; staying inside is not.
  rb.setVelocity({0, 0, 0});
  car.transform().setPosition({0, 0, 0});
  steps(20);
  EXPECT_EQ(lineLog.tags.size(), 2u);
  EXPECT_EQ(carLog.tags.size(), 2u);
}

TEST_F(TriggerTest, TriggersDoNotCollideAndStaticPairsNeverEnter) {
  GameObject& zone = scene().createObject("zone");
  auto& box = zone.addComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = Vec3(20, 2, 20);
  auto& log = zone.addComponent<EntryLog>();
  GameObject& wall = scene().createObject("wall");
  wall.tag = "wall";
  wall.addComponent<BoxCollider>();  // static, inside the trigger
  GameObject& ball = scene().createObject("ball");
  ball.tag = "ball";
  ball.transform().setPosition({3, 5, 0});
  ball.addComponent<SphereCollider>();
  auto& rb = ball.addComponent<Rigidbody>();
  steps(60);
  EXPECT_EQ(log.tags, std::vector<std::string>{"ball"});
  EXPECT_LT(ball.transform().position().y, -2);  // fell through the trigger
  (void)rb;
}

TEST_F(TriggerTest, ADestroyedColliderInsideATriggerIsForgotten) {
  GameObject& zone = scene().createObject("zone");
  auto& box = zone.addComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = Vec3(4, 4, 4);
  auto& log = zone.addComponent<EntryLog>();
  for (int round = 0; round < 2; ++round) {
    GameObject& b = scene().createObject("ball");
    b.tag = "ball";
    b.addComponent<SphereCollider>();
    b.addComponent<Rigidbody>().useGravity = false;
    steps(2);
    scene().destroy(b);
    steps(2);
  }
  EXPECT_EQ(log.tags.size(), 2u);
}

}  // namespace
}  // namespace sk::test
