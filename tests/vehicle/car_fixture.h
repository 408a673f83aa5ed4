// A real race car from assets/templates/car_sprinter.json on a flat triangle-mesh ground, with a
// main camera and the input service, stepped with frames of one physics step each (0.02 s) so
// that every frame runs the physics-step handlers exactly once before the frame handlers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_gen.h"
#include "vehicle/carEffects.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"

namespace game::test {

inline constexpr float kStep = 0.02f;

class CarFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sk::installAssetFiles(engine);
    engine.setService(&input);
    engine.addModule(&input);
    engine.registerScene("vehicleTest", [](sk::Scene& s) {
      sk::GameObject& ground = s.createObject("ground");
      ground.addComponent<sk::MeshCollider>().setMesh(sk::makePlane(sk::Vec2(3000), 1));
      sk::GameObject& cam = s.createObject("Main Camera");
      cam.tag = "MainCamera";
      cam.addComponent<sk::Camera>().fieldOfView = 60;
      cam.transform().setPosition(sk::Vec3(0, 3, -8));
    });
    ASSERT_TRUE(engine.loadSceneNow("vehicleTest"));
  }
  void TearDown() override { engine.removeModule(&input); }

  // A car from the template; "Test" leaves its inputs to the test, "Player" reads the input
  // service, "AI" follows the track.
  sk::GameObject& spawn(const std::string& tag, sk::Vec3 at = sk::Vec3(0, 0.02f, 0),
                        const std::string& name = "car") {
    sk::GameObject* t = engine.findTemplate("car_sprinter");
    EXPECT_NE(t, nullptr);
    sk::GameObject& car = scene().instantiate(*t, at, sk::Quat(1, 0, 0, 0));
    car.name = name;
    car.tag = tag;
    return car;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kStep);
  }
  // The car moving straight ahead at kph, its wheels rolling with it.
  void setSpeed(sk::GameObject& car, float kph) {
    float v = kph / 3.6f;
    car.getComponent<sk::Rigidbody>()->setVelocity(car.transform().forward() * v);
  }

  sk::Scene& scene() { return engine.scene(); }
  static controller& drive(sk::GameObject& car) { return *car.getComponent<controller>(); }
  static inputManager& im(sk::GameObject& car) { return *car.getComponent<inputManager>(); }

  sk::Engine engine;
  sk::Input input;
};

}  // namespace game::test
