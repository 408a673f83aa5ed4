// The effects drawn for real under Xvfb and Mesa: the planar mirror shows the car where the
// mirror image says, a spinning wheel draws its blurred copies, and the cube-map probe's
// faces land the right way round on a chrome ball.
#include <cmath>

#include "effects/PlanarReflectionsProbe.h"
#include "effects/SimpleSpinBlur2.h"
#include "platform/render/reflection_probe.h"
#include "support/render_fixture.h"

namespace game::test {
namespace {

using sk::Color;
using sk::Vec3;
using sk::Vec4;
using sk::test::addMesh;
using sk::test::litMaterial;

class EffectsGl : public sk::test::RenderFixture {
 protected:
  // Where the main camera draws world point p, in pixels from the top left.
  sk::Vec2 pixelOf(sk::Camera& cam, Vec3 p) {
    Vec4 h = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vec4(p, 1);
    return {(h.x / h.w * 0.5f + 0.5f) * kW, (0.5f - h.y / h.w * 0.5f) * kH};
  }
  // A glossy floor in the plane y = 0 with the mirror that faces up from it.
  static PlanarReflectionsProbe& addFloorMirror(sk::Scene& s, sk::Vec2 size, Vec3 at) {
    auto floor = litMaterial({0.15f, 0.15f, 0.17f, 1}, "Reflective");
    floor->setFloat("_Reflectivity", 0.9f);
    floor->setFloat("_Glossiness", 1);
    addMesh(s, sk::makePlane(size), floor, at, "floor");
    auto& probe = s.createObject("probe");
    probe.transform().setEulerAngles(Vec3(-90, 0, 0));
    return probe.addComponent<PlanarReflectionsProbe>();
  }
  static bool reddish(const uint8_t* p) {
    return p[0] > 90 && p[0] > p[1] + 60 && p[0] > p[2] + 60;
  }
};

TEST_F(EffectsGl, FloorMirrorShowsTheCarWhereItsMirrorImageIs) {
  sk::quality(engine).setLevel(1);  // the cheapest level draws no mirrors
  sk::Camera& cam = start([](sk::Scene& s) {
    addFloorMirror(s, sk::Vec2(40), Vec3(0));
    addMesh(s, sk::makeBox(Vec3(1.2f, 0.8f, 1.2f)), litMaterial({0.9f, 0.05f, 0.05f, 1}),
            Vec3(0, 1.4f, 4), "car");
  });
  cam.transform().setPosition(Vec3(0, 2.2f, -3));
  cam.transform().lookAt(Vec3(0, 0, 4));
  sk::ScreenImage img = frame();
  // The hand-made mirror image: the car's centre at y -1.4 seen by the main camera.
  sk::Vec2 m = pixelOf(cam, Vec3(0, -1.4f, 4));
  sk::Vec2 real = pixelOf(cam, Vec3(0, 1.4f, 4));
  ASSERT_GT(m.y, real.y + 10) << "the image is below the car";
  ASSERT_LT(m.y, kH - 2);
  EXPECT_TRUE(reddish(img.at(int(m.x), int(m.y))))
      << "mirror pixel " << int(img.at(int(m.x), int(m.y))[0]) << ","
      << int(img.at(int(m.x), int(m.y))[1]);
  EXPECT_TRUE(reddish(img.at(int(real.x), int(real.y)))) << "the car itself";
  // Beside the image the floor is dark; without the probe the image is gone.
  EXPECT_FALSE(reddish(img.at(int(m.x) + kW / 4, int(m.y))));
  engine.scene().find("probe")->getComponent<PlanarReflectionsProbe>()->setEnabled(false);
  img = frame();
  EXPECT_FALSE(reddish(img.at(int(m.x), int(m.y)))) << "no reflection without the probe";
}

// A mirror draws what lies within its range (farClipPlane, from the mirrored camera): a cloud
// high over the far end stays out of the wet floor however its oblique near plane tilts the far
// one, while the car beside it is mirrored.
TEST_F(EffectsGl, FloorMirrorKeepsToItsRange) {
  sk::quality(engine).setLevel(1);
  sk::Camera& cam = start([](sk::Scene& s) {
    addFloorMirror(s, sk::Vec2(40), Vec3(0)).farClipPlane = 30;
    auto red = litMaterial({0.9f, 0.05f, 0.05f, 1}, "Unlit");
    addMesh(s, sk::makeBox(Vec3(1.2f, 0.8f, 1.2f)), red, Vec3(-1.5f, 1.4f, 4), "car");
    addMesh(s, sk::makeBox(Vec3(16, 6, 10)), red, Vec3(1.5f, 12, 40), "cloud");
  });
  cam.transform().setPosition(Vec3(0, 2.2f, -3));
  cam.transform().lookAt(Vec3(0, 0, 4));
  sk::ScreenImage img = frame();
  sk::Vec2 car = pixelOf(cam, Vec3(-1.5f, -1.4f, 4)), cloud = pixelOf(cam, Vec3(1.5f, -12, 40));
  ASSERT_TRUE(cloud.x > 0 && cloud.x < kW && cloud.y > 0 && cloud.y < kH);
  EXPECT_TRUE(reddish(img.at(int(car.x), int(car.y)))) << "the car, 8 m off, is mirrored";
  EXPECT_FALSE(reddish(img.at(int(cloud.x), int(cloud.y)))) << "the cloud, 45 m off, is not";
}

// A puddle that reaches under and behind the eye: the mirror draws the part of its picture
// down to the puddle's far edge (which the screen shows below the middle), not all of it, and
// still shows the car.
TEST_F(EffectsGl, FloorMirrorUnderTheEyeDrawsOnlyUpToTheFloorsFarEdge) {
  sk::quality(engine).setLevel(2);
  sk::Camera& cam = start([](sk::Scene& s) {
    addFloorMirror(s, sk::Vec2(12, 30), Vec3(0, 0, 5));
    addMesh(s, sk::makeBox(Vec3(1.2f, 0.8f, 1.2f)), litMaterial({0.9f, 0.05f, 0.05f, 1}),
            Vec3(0, 1.4f, 6), "car");
  });
  cam.transform().setPosition(Vec3(0, 2.2f, -3));
  cam.transform().lookAt(Vec3(0, 1.2f, 20));
  sk::ScreenImage img = frame();
  auto* probe = engine.scene().find("probe")->getComponent<PlanarReflectionsProbe>();
  ASSERT_NE(probe->reflectionCamera(), nullptr);
  Vec4 shown = probe->reflectionCamera()->shownRect;
  Vec4 farEdge = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vec4(0, 0, 20, 1);
  float farY = farEdge.y / farEdge.w;
  ASSERT_LT(farY, 0) << "the far edge shows below the middle";
  EXPECT_EQ(shown.y, -1) << "down to the bottom of the screen";
  EXPECT_NEAR(shown.w, farY, 0.05f) << "up to the far edge";
  sk::Vec2 m = pixelOf(cam, Vec3(0, -1.4f, 6));
  EXPECT_TRUE(reddish(img.at(int(m.x), int(m.y)))) << "the car's image at " << m.x << "," << m.y;
}

TEST_F(EffectsGl, SpinningWheelDrawsItsCopiesAndAWheelAtRestDoesNot) {
  // A single bright spoke facing the camera, turning about the view axis: at rest it covers a
  // thin bar, spinning its copies fan out over the angle it swept.
  start([](sk::Scene& s) {
    auto spoke = litMaterial({1, 0.9f, 0.2f, 1});
    spoke->setColor("_EmissionColor", Color(0.6f, 0.5f, 0.1f, 1));
    auto& w = addMesh(s, sk::makeBox(Vec3(0.15f, 1.6f, 0.05f)), spoke, Vec3(0, 0, 3.2f), "wheel");
    w.addComponent<SimpleSpinBlur2>().advancedSettings.AngularVelocityCutoff = 200;
  });
  sk::Transform& t = engine.scene().find("wheel")->transform();
  auto covered = [&](const sk::ScreenImage& img) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (luminance(img.at(x, y)) > 20) ++n;
    return n;
  };
  // At rest at the angle the spin below ends on.
  t.setRotation(sk::angleAxis(132, Vec3(0, 0, 1)));
  sk::ScreenImage rest;
  for (int i = 0; i < 6; ++i) rest = frame();
  auto* blur = t.gameObject().getComponent<SimpleSpinBlur2>();
  EXPECT_FALSE(blur->blurred());
  EXPECT_EQ(blur->lastCopies(), 0);
  int atRest = covered(rest);
  sk::ScreenImage spun;
  for (int i = 0; i < 12; ++i) {
    t.setRotation(sk::angleAxis(i * 12.0f, Vec3(0, 0, 1)));
    spun = frame();
  }
  EXPECT_TRUE(blur->blurred());
  EXPECT_EQ(blur->lastCopies(), 9);
  int spinning = covered(spun);
  EXPECT_GT(spinning, atRest * 2) << "rest " << atRest << " spinning " << spinning;
  // Stopped again: one sharp bar.
  for (int i = 0; i < 6; ++i) spun = frame();
  EXPECT_NEAR(covered(spun), atRest, atRest / 10);
}

// High looks the cube up at every pixel, Medium at every vertex (one face every few frames).
class EffectsGlLevels : public EffectsGl, public ::testing::WithParamInterface<int> {};

TEST_P(EffectsGlLevels, CubeProbeReflectsEachSideOnItsSideOfAChromeBall) {
  const int level = GetParam();
  sk::quality(engine).setLevel(level);
  start([](sk::Scene& s) {
    auto chrome = litMaterial({0.95f, 0.95f, 0.95f, 1});
    chrome->setFloat("_Metallic", 1);
    chrome->setFloat("_Glossiness", 0.97f);
    addMesh(s, sk::makeSphere(1, 48, 32), chrome, Vec3(0, 0, 4), "ball");
    auto& probe = s.createObject("probe");
    probe.transform().setPosition(Vec3(0, 0, 4));
    auto& rp = probe.addComponent<sk::ReflectionProbe>();
    rp.radius = 10;
    auto unlit = [](Color c) {
      auto m = litMaterial(c, "Unlit");
      return m;
    };
    addMesh(s, sk::makeBox(Vec3(1, 8, 8)), unlit({1, 0, 0, 1}), Vec3(4, 0, 4), "red right");
    addMesh(s, sk::makeBox(Vec3(1, 8, 8)), unlit({0, 0, 1, 1}), Vec3(-4, 0, 4), "blue left");
    addMesh(s, sk::makeBox(Vec3(8, 1, 8)), unlit({0, 1, 0, 1}), Vec3(0, 4, 4), "green top");
  });
  auto* rp = engine.scene().find("probe")->getComponent<sk::ReflectionProbe>();
  rp->RenderProbe();
  int frames =
      6 / sk::ReflectionProbe::facesPerFrame(level) * sk::ReflectionProbe::framesPerFace(level) + 2;
  sk::ScreenImage img;
  for (int i = 0; i < frames; ++i) img = frame();
  ASSERT_TRUE(rp->complete());
  // Seen from -z the ball's right edge mirrors what is to its right, and so on.
  const uint8_t* right = img.at(kW / 2 + 20, kH / 2);
  const uint8_t* left = img.at(kW / 2 - 20, kH / 2);
  const uint8_t* top = img.at(kW / 2, kH / 2 - 20);
  EXPECT_GT(right[0], right[2] + 40) << "red on the right";
  EXPECT_GT(left[2], left[0] + 40) << "blue on the left";
  EXPECT_GT(top[1], top[0] + 40) << "green on top";
}

INSTANTIATE_TEST_SUITE_P(PerPixelAndPerVertex, EffectsGlLevels, ::testing::Values(5, 2));

}  // namespace
}  // namespace game::test
