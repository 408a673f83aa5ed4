// A four-wheel test car built in code: 1200 kg, wheel radius 0.34 m, front-left/front-right/
// rear-left/rear-right wheels on children "wheelColliders/0..3", the layout the drivetrain
// expects. Also a flat or tilted ground and a long triangle-mesh road.
#pragma once

#include <array>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/mesh_data.h"
#include "platform/core/scene.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace sk::test {

struct TestCarBuild {
  float mass = 1200;
  float wheelRadius = 0.34f;
  float wheelMass = 20;
  float suspensionDistance = 0.2f;
  JointSpring spring{35000, 4500, 0.5f};
  float halfTrack = 0.78f;
  float frontAxle = 1.3f;   // z of the front wheels
  float rearAxle = -1.25f;  // z of the rear wheels
  float mountHeight = 0;    // y of the wheel mounts in the car's frame
  Vec3 centerOfMass{0, -0.05f, 0.05f};
  Vec3 bodySize{1.7f, 0.5f, 4.1f};
  Vec3 bodyCenter{0, 0.3f, 0};
};

struct TestCar {
  GameObject* root = nullptr;
  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};

  // Height of the car's origin above flat ground once it rests on its suspension.
  static float restHeight(const TestCarBuild& s = {}) {
    return s.wheelRadius + s.suspensionDistance * (1 - s.spring.targetPosition) - s.mountHeight;
  }
  void drive(float motor, float brake, float steer = 0) const {
    for (int i = 0; i < 4; ++i) {
      wheels[i]->motorTorque = i >= 2 ? motor : 0;  // rear-wheel drive
      wheels[i]->brakeTorque = brake;
      wheels[i]->steerAngle = i < 2 ? steer : 0;
    }
  }
  Vec3 position() const { return root->transform().position(); }
  float forwardSpeed() const { return glm::dot(body->velocity(), root->transform().forward()); }
};

inline TestCar buildTestCar(Scene& scene, Vec3 position, Quat rotation = Quat(1, 0, 0, 0),
                            const TestCarBuild& s = {}) {
  TestCar car;
  car.root = &scene.createObject("car");
  car.root->transform().setPositionAndRotation(position, rotation);
  car.body = &car.root->addComponent<Rigidbody>();
  car.body->mass = s.mass;
  car.body->setCenterOfMass(s.centerOfMass);
  auto& box = car.root->addComponent<BoxCollider>();
  box.size = s.bodySize;
  box.center = s.bodyCenter;
  GameObject& group = scene.createObject("wheelColliders", &car.root->transform());
  const Vec3 mounts[4] = {{-s.halfTrack, s.mountHeight, s.frontAxle},
                          {s.halfTrack, s.mountHeight, s.frontAxle},
                          {-s.halfTrack, s.mountHeight, s.rearAxle},
                          {s.halfTrack, s.mountHeight, s.rearAxle}};
  for (int i = 0; i < 4; ++i) {
    GameObject& w = scene.createObject(std::to_string(i), &group.transform());
    w.transform().setLocalPosition(mounts[i]);
    auto& wheel = w.addComponent<WheelCollider>();
    wheel.radius = s.wheelRadius;
    wheel.mass = s.wheelMass;
    wheel.suspensionDistance = s.suspensionDistance;
    wheel.suspensionSpring = s.spring;
    car.wheels[i] = &wheel;
  }
  return car;
}

// A flat static box whose top face is at y = 0 (tilted by slopeDegrees about x, nose down).
inline GameObject& buildGround(Scene& scene, float slopeDegrees = 0, float size = 400) {
  GameObject& g = scene.createObject("ground");
  g.tag = "ground";
  g.transform().setRotation(angleAxis(slopeDegrees, Vec3(1, 0, 0)));
  g.transform().setPosition(g.transform().rotation() * Vec3(0, -0.5f, 0));
  auto& box = g.addComponent<BoxCollider>();
  box.size = Vec3(size, 1, size);
  return g;
}

// A triangle-mesh road along +z: width x length metres at y = 0, gently rolling (amplitude in m).
inline std::shared_ptr<MeshData> roadMesh(float width, float length, float cell = 4,
                                          float amplitude = 0.05f) {
  auto mesh = std::make_shared<MeshData>();
  mesh->name = "testRoad";
  int nx = static_cast<int>(width / cell) + 1, nz = static_cast<int>(length / cell) + 1;
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) {
      float px = -width / 2 + x * cell, pz = z * cell;
      float py = amplitude * std::sin(pz * 0.05f) * std::cos(px * 0.1f);
      mesh->positions.push_back(Vec3(px, py, pz));
    }
  mesh->submeshes.emplace_back();
  auto& idx = mesh->submeshes.back();
  for (int z = 0; z + 1 < nz; ++z)
    for (int x = 0; x + 1 < nx; ++x) {
      uint32_t a = z * nx + x, b = a + 1, c = a + nx, d = c + 1;
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  return mesh;
}

inline GameObject& buildRoad(Scene& scene, float width, float length, float cell = 4) {
  GameObject& g = scene.createObject("road");
  g.tag = "road";
  g.addComponent<MeshCollider>().setMesh(roadMesh(width, length, cell));
  return g;
}

}  // namespace sk::test
