// The scene behaviours on a real headless scene: transforms after given frames, the mouse-look
// camera's pitch and gain, the wheel-drive car's torques, random animations through the
// animator, and the car viewer's GUI and orbit camera.
#include <gtest/gtest.h>

#include "effects/CameraControls.h"
#include "effects/CarOrbitCamera.h"
#include "effects/LightRotate.h"
#include "effects/LookAtCamera.h"
#include "effects/Movement.h"
#include "effects/RandomAnimation.h"
#include "effects/WheelDrive.h"
#include "effects/guiSelect.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace game::test {
namespace {

using sk::Vec3;

// Each test gets its own engine and input. The input is registered both as a service and as a
// module, and TearDown takes the module out while both still exist: input is declared last, so it
// is destroyed before the engine.
class Behaviours : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.setService(&input);
    engine.addModule(&input);
  }
  void TearDown() override { engine.removeModule(&input); }
  // Registers and loads a scene that has a main camera at (0, 0, 10) before fn adds the test's
  // objects, so fn can look the camera up by name. fn is captured by value because the engine
  // keeps the builder after this call returns.
  sk::Scene& load(std::function<void(sk::Scene&)> fn) {
    engine.registerScene("behaviours", [fn](sk::Scene& s) {
      auto& cam = s.createObject("Main Camera");
      cam.tag = "MainCamera";
      cam.addComponent<sk::Camera>();
      cam.transform().setPosition(Vec3(0, 0, 10));
      fn(s);
    });
    EXPECT_TRUE(engine.loadSceneNow("behaviours"));
    return engine.scene();
  }
  // At the default step, 20 frames make one second; tests that depend on finer timing pass their
  // own dt.
  void frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  sk::GameObject& obj(const char* name) { return *engine.scene().find(name); }
  sk::Engine engine;
  sk::Input input;
};

// The tolerance applies to each axis separately, not to the distance between the points.
void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(Behaviours, BillboardsSpinnersAndMoversAfterGivenFrames) {
  load([](sk::Scene& s) {
    s.createObject("sign").addComponent<LookAtCamera>();
    s.createObject("once").addComponent<LookAtCamera>().lookOnlyOnce = true;
    s.createObject("beacon").addComponent<LightRotate>().speed = 30;
    auto& cloud = s.createObject("cloud");
    cloud.transform().setPosition(Vec3(1, 50, 0));
    cloud.addComponent<Movement>().movementVector = Vec3(2, 0, -1);
    s.createObject("blind").addComponent<LookAtCamera>();
  });
  frames(1);
  // The sign stands at the origin and the camera at z = 10, so facing it means looking along +z.
  expectNear(obj("sign").transform().forward(), Vec3(0, 0, 1), 1e-5f, "faces the camera");
  expectNear(obj("once").transform().forward(), Vec3(0, 0, 1), 1e-5f, "faced it once");
  // The camera moves to the right: the billboard follows, the one-shot does not.
  sk::Camera::main(engine.scene())->transform().setPosition(Vec3(10, 0, 0));
  frames(1);
  expectNear(obj("sign").transform().forward(), Vec3(1, 0, 0), 1e-5f, "follows");
  expectNear(obj("once").transform().forward(), Vec3(0, 0, 1), 1e-5f, "stays");
  // 20 frames of 0.05 s at 30 degrees per second: 30 degrees, plus the two frames before.
  frames(18);
  EXPECT_NEAR(obj("beacon").transform().eulerAngles().y, 30, 1e-3);
  // The steps so far are 1 + 1 + 18 = 20 frames, one second in all: the cloud goes from (1, 50, 0)
  // by (2, 0, -1) to (3, 50, -1).
  expectNear(obj("cloud").transform().position(), Vec3(1 + 2, 50, -1), 1e-4f, "2 m/s for 1 s");
  // Without any camera, a billboard does nothing.
  engine.scene().destroy(sk::Camera::main(engine.scene())->gameObject());
  frames(1);
  // The yaw is set only after a frame without a camera. If the billboard still turned towards any
  // remembered position, the next two frames would pull it away from 77.
  obj("blind").transform().setEulerAngles(Vec3(0, 77, 0));
  frames(2);
  EXPECT_NEAR(obj("blind").transform().eulerAngles().y, 77, 1e-3);
}

TEST_F(Behaviours, MouseLookPitchClampAndGain) {
  load([](sk::Scene& s) { s.createObject("eye").addComponent<CameraControls>(); });
  // The component takes the cursor lock during its first frame, so nothing can be checked before
  // this.
  frames(1);
  EXPECT_EQ(input.cursorLock(), sk::CursorLockMode::Locked) << "locked at start";
  sk::Transform& t = obj("eye").transform();
  auto& cc = *obj("eye").getComponent<CameraControls>();
  // x 350 and no movement: pitch -10.
  t.setEulerAngles(Vec3(350, 0, 0));
  frames(1);
  // Read without wrapping, 350 would lie beyond the 80 degree limit and be pulled down to it;
  // staying at 350 shows it is treated as -10.
  EXPECT_NEAR(t.eulerAngles().x, 350, 1e-3);
  // Gain per unit of mouse axis (10 px = 1 unit): 1 degree at 0, 10 at 1, 5.5 at the default.
  struct Case {
    float sensitivity, degrees;
  };
  for (Case c : {Case{0, 1}, Case{1, 10}, Case{0.5f, 5.5f}}) {
    cc.sensitivity = c.sensitivity;
    // The view is reset for each case, so the yaw read below comes from this one movement.
    t.setEulerAngles(Vec3(0, 0, 0));
    input.mouseMotionEvent(sk::Vec2(0), sk::Vec2(10, 0));
    frames(1);
    EXPECT_NEAR(t.eulerAngles().y, c.degrees, 1e-3) << "sensitivity " << c.sensitivity;
  }
  // A downward movement that would pass 80 degrees stops there.
  t.setEulerAngles(Vec3(70, 0, 0));
  cc.sensitivity = 1;
  // 30 px are 3 units, and at sensitivity 1 that is 30 degrees: 70 + 30 would reach 100 without
  // the limit.
  input.mouseMotionEvent(sk::Vec2(0), sk::Vec2(0, 30));
  frames(1);
  EXPECT_NEAR(t.eulerAngles().x, 80, 1e-3);
  // A click frees the cursor; the view then stays put.
  input.mouseButtonEvent(sk::MouseButton::Left, true, sk::Vec2(5));
  frames(1);
  EXPECT_EQ(input.cursorLock(), sk::CursorLockMode::None);
  input.mouseButtonEvent(sk::MouseButton::Left, false, sk::Vec2(5));
  // With the cursor locked these 40 px would turn the view 40 degrees. The button is already up,
  // so it is the freed cursor, not a held button, that keeps the yaw at 0.
  input.mouseMotionEvent(sk::Vec2(0), sk::Vec2(40, 0));
  frames(1);
  EXPECT_NEAR(t.eulerAngles().y, 0, 1e-3);
}

TEST_F(Behaviours, WheelDriveTorquesByDriveTypeAndWheelPlace) {
  load([](sk::Scene& s) {
    auto& car = s.createObject("car");
    // A kinematic body is not pushed by forces, so the torques below cannot drive the car away
    // during the test.
    car.addComponent<sk::Rigidbody>().isKinematic = true;
    // Two wheels ahead of the car's origin, one exactly level with it and one behind: z = 0 is the
    // boundary case for driving, steering and braking.
    const float zs[] = {1.3f, 1.3f, 0, -1.3f};
    const char* names[] = {"a0l", "a0r", "mid", "rear"};
    for (int i = 0; i < 4; ++i) {
      auto& w = s.createObject(names[i], &car.transform());
      w.transform().setLocalPosition(Vec3(i % 2 ? 0.8f : -0.8f, 0.4f, zs[i]));
      w.addComponent<sk::WheelCollider>();
    }
  });
  auto& drive = obj("car").addComponent<WheelDrive>();
  frames(1);
  ASSERT_EQ(drive.wheels().size(), 4u);
  struct Case {
    DriveType type;
    bool front, mid, rear;  // which wheels get the motor torque
  };
  // For the motor, a wheel at z = 0 counts as a front wheel: front drive turns it and rear drive
  // does not. Steering and braking treat it differently, as the checks after the loop show.
  const Case cases[] = {{DriveType::RearWheelDrive, false, false, true},
                        {DriveType::FrontWheelDrive, true, true, false},
                        {DriveType::AllWheelDrive, true, true, true}};
  // The inputs are held for all three drive types, so only driveType differs between the cases.
  input.setVirtualAxis("Vertical", 1);
  input.setVirtualAxis("Horizontal", -0.5f);
  input.keyEvent(sk::Key::X, true);
  for (const Case& c : cases) {
    // Without this, torque left over from the previous drive type could pass for torque given by
    // the current one.
    for (auto& w : drive.wheels()) w->motorTorque = 0;
    drive.driveType = c.type;
    frames(1);
    auto torque = [&](const char* n) {
      return obj("car")
          .transform()
          .find(n)
          ->gameObject()
          .getComponent<sk::WheelCollider>()
          ->motorTorque;
    };
    EXPECT_EQ(torque("a0l") != 0, c.front) << static_cast<int>(c.type);
    EXPECT_EQ(torque("mid") != 0, c.mid) << static_cast<int>(c.type);
    EXPECT_EQ(torque("rear") != 0, c.rear) << static_cast<int>(c.type);
  }
  auto wheel = [&](const char* n) {
    return obj("car").transform().find(n)->gameObject().getComponent<sk::WheelCollider>();
  };
  // From here on the values are those of the last case, all-wheel drive. A horizontal input of
  // -0.5 gives -15 degrees, so full input steers by 30.
  EXPECT_FLOAT_EQ(wheel("a0l")->steerAngle, -15) << "front wheels steer";
  EXPECT_EQ(wheel("mid")->steerAngle, 0) << "z = 0 is neither steered";
  EXPECT_EQ(wheel("mid")->brakeTorque, 0) << "nor braked";
  EXPECT_EQ(wheel("rear")->steerAngle, 0);
  EXPECT_EQ(wheel("rear")->brakeTorque, 30000) << "X brakes the rear only";
  EXPECT_EQ(wheel("a0l")->brakeTorque, 0);
  // Full vertical input gives the rear wheel 300 while the brake is also on: X does not cut the
  // motor.
  EXPECT_FLOAT_EQ(wheel("rear")->motorTorque, 300);
  input.keyEvent(sk::Key::X, false);
  // The brake torque must be written back to 0 once the key is up, not merely set while it is
  // down.
  frames(1);
  EXPECT_EQ(wheel("rear")->brakeTorque, 0);
}

TEST_F(Behaviours, WheelDriveCopiesTheWheelShapeOntoEveryWheel) {
  load([](sk::Scene& s) {
    auto& car = s.createObject("car");
    car.addComponent<sk::Rigidbody>().isKinematic = true;
    for (const char* n : {"a0l", "a1r"}) {
      auto& w = s.createObject(n, &car.transform());
      // The second character of the name chooses the axle: a0l goes to z = 1.2 and a1r to -1.2.
      // Both have x = 0, so their sideways position cannot tell left from right.
      w.transform().setLocalPosition(Vec3(0, 0.4f, n[1] == '0' ? 1.2f : -1.2f));
      w.addComponent<sk::WheelCollider>();
    }
    s.createObject("shape");
  });
  auto& drive = obj("car").addComponent<WheelDrive>();
  // Assigned before any frame has run with the component, so the shape is there when it first
  // looks for one to copy.
  drive.wheelShape = &obj("shape");
  frames(2);
  for (const char* n : {"a0l", "a1r"}) {
    sk::Transform* w = obj("car").transform().find(n);
    // Two frames have run, so exactly one child shows that the shape is copied once and not on
    // each frame.
    ASSERT_EQ(w->childCount(), 1u) << n;
    sk::Vec3 p;
    sk::Quat q;
    w->gameObject().getComponent<sk::WheelCollider>()->getWorldPose(p, q);
    expectNear(w->child(0)->position(), p, 1e-4f, n);
    // The left wheels' visuals are turned half a turn to face outwards.
    sk::Quat want = n[2] == 'l' ? q * sk::angleAxis(180, Vec3(0, 1, 0)) : q;
    // q and -q are the same rotation, so the dot product may be near 1 or near -1; its absolute
    // value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(w->child(0)->rotation(), want)), 1, 1e-4) << n;
  }
  // No wheels: nothing to do.
  auto& bare = engine.scene().createObject("bare").addComponent<WheelDrive>();
  frames(1);
  EXPECT_TRUE(bare.wheels().empty());
}

TEST_F(Behaviours, RandomAnimationCountsFramesPastACycleAndChoosesAgain) {
  load([](sk::Scene& s) {
    auto& flag = s.createObject("flag");
    auto& anim = flag.addComponent<sk::Animator>();
    sk::AnimState wave;
    wave.name = "wave";
    wave.length = 0.1f;
    anim.states.push_back(wave);
    auto& r = flag.addComponent<RandomAnimation>();
    r.animator = &anim;
    // With a single entry the random choice can only be this one, which makes the name and the
    // count of 3 predictable.
    r.animations = {{"wave", 3}};
    s.createObject("still").addComponent<RandomAnimation>();
  });
  auto& r = *obj("flag").getComponent<RandomAnimation>();
  auto& anim = *obj("flag").getComponent<sk::Animator>();
  frames(1, 0.02f);
  EXPECT_EQ(anim.currentState(), "wave");
  EXPECT_EQ(r.repetitionsWanted(), 3);
  // 0.1 s cycle: after 5 frames of 0.02 s it has done one; then the count rises each frame.
  frames(4, 0.02f);
  int seen = r.repetitionsSoFar();
  // One frame is only a fifth of a cycle, yet the count goes up by one: past the first cycle it
  // counts frames, not completed cycles.
  frames(1, 0.02f);
  EXPECT_EQ(r.repetitionsSoFar(), seen + 1);
  frames(3, 0.02f);
  // Nine frames of 0.02 s make 0.18 s, or about 1.8 cycles if the state had simply played on; a
  // value below 1 means that it was started again.
  EXPECT_LT(anim.normalizedTime(), 1) << "chosen again and restarted";
  EXPECT_EQ(r.repetitionsSoFar(), 0);
  // An empty list never plays and never fails.
  frames(3);
  EXPECT_EQ(obj("still").getComponent<RandomAnimation>()->repetitionsWanted(), 0);
}

TEST_F(Behaviours, ViewerSwitchesCarsWithArrowsAndTunesTheirPaint) {
  std::vector<std::shared_ptr<sk::Material>> paints;
  // There is one material for each number from 0 to 9, though only 0, 2, 5 and 8 are handed to the
  // component; the position in this list matches the number in the field's name.
  for (int i = 0; i < 10; ++i) paints.push_back(std::make_shared<sk::Material>("Standard"));
  load([&](sk::Scene& s) {
    auto& eye = *s.find("Main Camera");
    auto& orbit = eye.addComponent<CarOrbitCamera>();
    for (int i = 0; i < 3; ++i) {
      auto& car = s.createObject("car" + std::to_string(i));
      // The cars stand 10 m apart along x, so the camera's focus tells which one is on show.
      car.transform().setPosition(Vec3(i * 10.0f, 0, 0));
      car.addComponent<sk::Rigidbody>();
      orbit.cars.emplace_back(&car);
    }
    // The middle title is left empty so that the viewer has to fall back on the object's name,
    // \"car1\".
    orbit.titles = {"Blaze", "", "Comet"};
    auto& gs = eye.addComponent<guiSelect>();
    gs.mat0 = sk::AssetRef<sk::Material>(paints[0]);
    gs.mat2 = sk::AssetRef<sk::Material>(paints[2]);
    gs.mat5 = sk::AssetRef<sk::Material>(paints[5]);
    gs.mat8 = sk::AssetRef<sk::Material>(paints[8]);
  });
  frames(1);
  auto& gs = *obj("Main Camera").getComponent<guiSelect>();
  auto& orbit = *obj("Main Camera").getComponent<CarOrbitCamera>();
  EXPECT_EQ(gs.title, "Blaze") << "the first car's title before the first frame";
  EXPECT_TRUE(obj("car1").getComponent<sk::Rigidbody>()->isKinematic) << "showpieces";
  // Arrows: right to the next car, left back; the ends wrap.
  const struct {
    sk::Key key;
    int idx;
    const char* title;
  } steps[] = {{sk::Key::Right, 1, "car1"},
               {sk::Key::Right, 2, "Comet"},
               {sk::Key::Right, 0, "Blaze"},
               {sk::Key::Left, 2, "Comet"}};
  for (const auto& st : steps) {
    input.keyEvent(st.key, true);
    frames(1);
    // The key is let go before the next step, so that three Rights in a row are three presses and
    // not one long hold.
    input.keyEvent(st.key, false);
    EXPECT_EQ(gs.idx, st.idx);
    EXPECT_EQ(gs.title, st.title);
  }
  // The camera glides to the car on show and looks at it.
  frames(80);
  expectNear(orbit.focus(), Vec3(20, orbit.targetHeight, 0), 1e-2f, "at car 2");
  Vec3 toCar = glm::normalize(orbit.focus() - obj("Main Camera").transform().position());
  expectNear(obj("Main Camera").transform().forward(), toCar, 1e-3f, "looks at it");
  EXPECT_NEAR(glm::length(orbit.focus() - obj("Main Camera").transform().position()),
              orbit.distance, 1e-3);
  // The sliders: which material, which property, which value at which end.
  struct Slider {
    int idx;
    const char* prop;
    float left, right;
    // Compared by address: the slider must hand out the assigned material itself for its changes
    // to show on the car.
    sk::Material* mat;
  };
  // The _RimAmt sliders run backwards, from 10 at the left end to 0 at the right. Index 9 has a
  // property but no material, because mat9 was never assigned, and index 1 has no slider at all,
  // so its property is null.
  const Slider sliders[] = {
      {0, "_RimAmt", 10, 0, paints[0].get()}, {2, "_RimAmt", 10, 0, paints[2].get()},
      {5, "_RimPwr", 0, 10, paints[5].get()}, {8, "_DecAmt", 0, 1, paints[8].get()},
      {9, "_DecAmt", 0, 1, nullptr},          {1, nullptr, 0, 0, nullptr}};
  for (const Slider& s : sliders) {
    TuningSlider t = gs.sliderFor(s.idx);
    EXPECT_EQ(t.material, s.mat) << s.idx;
    if (s.prop)
      EXPECT_STREQ(t.property, s.prop);
    else
      EXPECT_EQ(t.property, nullptr);
    EXPECT_EQ(t.left, s.left) << s.idx;
    EXPECT_EQ(t.right, s.right) << s.idx;
  }
}

TEST_F(Behaviours, OrbitCameraDragZoomAndBack) {
  load([](sk::Scene& s) {
    auto& car = s.createObject("car");
    auto& orbit = s.find("Main Camera")->addComponent<CarOrbitCamera>();
    orbit.cars.emplace_back(&car);
  });
  auto& orbit = *obj("Main Camera").getComponent<CarOrbitCamera>();
  frames(1);
  float yaw = orbit.yaw(), dist = orbit.distance;
  // A mouse drag above the GUI strip orbits; the wheel zooms in, within the limits.
  input.mouseButtonEvent(sk::MouseButton::Left, true, sk::Vec2(100, 100));
  // The press gets a frame of its own, so the drag has already begun when the movement arrives.
  frames(1);
  input.mouseMotionEvent(sk::Vec2(150, 100), sk::Vec2(50, 0));
  frames(1);
  input.mouseButtonEvent(sk::MouseButton::Left, false, sk::Vec2(150, 100));
  // The yaw follows the sideways movement alone: 50 px times orbitSpeed.
  EXPECT_NEAR(orbit.yaw() - yaw, 50 * orbit.orbitSpeed, 1e-3);
  input.mouseWheelEvent(2);
  frames(1);
  EXPECT_NEAR(orbit.distance, dist - 2 * orbit.zoomStep, 1e-4);
  // One notch per frame, far more than the range needs. The exact comparison below holds because
  // the distance stops on the limit itself and not just near it.
  for (int i = 0; i < 30; ++i) input.mouseWheelEvent(1), frames(1);
  EXPECT_EQ(orbit.distance, orbit.minDistance);
  // A pinch: two fingers moving apart bring the camera closer (here: away from the minimum).
  orbit.distance = 8;
  input.touchEvent(sk::PointerEvent::Phase::Down, 0, sk::Vec2(200, 200));
  input.touchEvent(sk::PointerEvent::Phase::Down, 1, sk::Vec2(300, 200));
  // This frame lets the camera see both fingers 100 px apart; the moves then spread them to 200
  // px, and the pinch is the change between the two.
  frames(1);
  input.touchEvent(sk::PointerEvent::Phase::Move, 0, sk::Vec2(150, 200));
  input.touchEvent(sk::PointerEvent::Phase::Move, 1, sk::Vec2(350, 200));
  frames(1);
  EXPECT_LT(orbit.distance, 8);
  input.touchEvent(sk::PointerEvent::Phase::Up, 0, sk::Vec2(150, 200));
  input.touchEvent(sk::PointerEvent::Phase::Up, 1, sk::Vec2(350, 200));
  frames(1);
  // Escape goes back to the garage (a scene this test does not have: refused, logged).
  engine.registerScene("awakeScene", [](sk::Scene& s) { s.createObject("garage"); });
  // awakeScene is registered just above, so the key leads to a real scene change; two frames leave
  // time for the key to be handled and the scene to be replaced.
  input.keyEvent(sk::Key::Escape, true);
  frames(2);
  EXPECT_EQ(engine.scene().name(), "awakeScene");
}

}  // namespace
}  // namespace game::test
