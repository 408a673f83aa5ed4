// The wheel spin blur, both variants, on a real scene: the rotation history, the angle, the
// copies submitted for the frame and the material's alpha and blend state.
#include <gtest/gtest.h>

#include "effects/SimpleSpinBlur.h"
#include "effects/SimpleSpinBlur2.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

using sk::Quat;
using sk::Vec3;

Quat spin(float deg) {
  return sk::angleAxis(deg, Vec3(1, 0, 0));
}

TEST(SpinBlurMath, HistoryKeepsTheLastFramesAndShrinksTwoAtATime) {
  std::deque<Quat> h;
  for (int i = 0; i < 8; ++i) spinblur::pushRotation(h, 8, spin(i * 10.0f));
  ASSERT_EQ(h.size(), 8u);
  // shutterSpeed lowered from 8 to 4: two out and one in per frame until 4 are left.
  const size_t expected[] = {7, 6, 5, 4, 4, 4};
  for (size_t want : expected) {
    spinblur::pushRotation(h, 4, spin(0));
    EXPECT_EQ(h.size(), want);
  }
  EXPECT_EQ(spinblur::turnDegrees(spin(30), spin(30)), 0);
  EXPECT_NEAR(spinblur::turnDegrees(spin(0), spin(120)), 120, 1e-3);
  Quat q = spin(75);
  EXPECT_EQ(spinblur::turnDegrees(q, -q), 0) << "q and -q are one rotation";
  EXPECT_FLOAT_EQ(spinblur::blurAlpha(0, 8), 0.25f);
  EXPECT_FLOAT_EQ(spinblur::blurAlpha(-0.1f, 8), 0.15f);
  // nlerp takes the short way even when the second sign is flipped.
  Quat mid = spinblur::nlerp(spin(0), -spin(40), 0.5f);
  EXPECT_NEAR(spinblur::turnDegrees(mid, spin(20)), 0, 1e-2);
}

class SpinBlur : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.registerScene("wheel", [](sk::Scene& s) {
      auto& w = s.createObject("wheel");
      auto& r = w.addComponent<sk::MeshRenderer>();
      r.mesh = sk::AssetRef<sk::MeshData>(sk::makeWheel());  // tyre and rim
      r.materials.emplace_back(std::make_shared<sk::Material>("Standard"));
      r.materials.emplace_back(std::make_shared<sk::Material>("Standard"));
      w.transform().setLocalScale(Vec3(2));
    });
    ASSERT_TRUE(engine.loadSceneNow("wheel"));
  }
  sk::GameObject& wheel() { return *engine.scene().find("wheel"); }
  // One frame with the wheel at deg; the copies it submitted.
  size_t frameAt(float deg, float dt = 1.0f / 60) {
    wheel().transform().setRotation(spin(deg));
    engine.frame(dt);
    return sk::graphics::pendingDraws(engine);
  }
  sk::Engine engine;
};

TEST_F(SpinBlur, DefaultsBlurEvenAtRestWithNineCopiesAtAQuarter) {
  auto& b = wheel().addComponent<SimpleSpinBlur>();
  EXPECT_EQ(frameAt(0), 9u) << "0 >= a cutoff of 0";
  EXPECT_FLOAT_EQ(b.SSB_Material()->color().a, 0.25f);
  // The copies run from the oldest rotation to the current one at the object's scale.
  for (int i = 1; i < 4; ++i) frameAt(i * 8.0f);
  const auto& d = sk::render::immediateDraws(engine);
  ASSERT_EQ(d.size(), 9u);
  Vec3 p0 = Vec3(d.front().matrix * sk::Vec4(0, 1, 0, 0));
  Vec3 p8 = Vec3(d.back().matrix * sk::Vec4(0, 1, 0, 0));
  EXPECT_NEAR(glm::length(p0), 2, 1e-4) << "local scale 2";
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(p0, p8) / 4)), 24, 0.05) << "oldest 0, now 24";
  EXPECT_EQ(d.front().material.get(), b.SSB_Material());
  EXPECT_EQ(d.front().submesh, 0);
}

TEST_F(SpinBlur, PerFrameVariantStopsBelowItsCutoffAndRestoresOpacity) {
  auto& b = wheel().addComponent<SimpleSpinBlur>();
  b.advancedSettings.AngularVelocityCutoff = 31;
  b.advancedSettings.subMaterialIndex = 1;
  b.advancedSettings.unitLocalScale = true;
  // Four frames turning 40 each: the oldest is 120 behind, s = 120 / 4 = 30 < 31.
  for (int i = 0; i < 3; ++i) frameAt(i * 40.0f);
  b.SSB_Material()->setColor(sk::Color(0.2f, 0.3f, 0.4f, 0.25f));
  EXPECT_EQ(frameAt(120), 0u);
  EXPECT_NEAR(b.lastSpeed(), 30, 1e-3);
  EXPECT_EQ(b.SSB_Material()->color(), sk::Color(0.2f, 0.3f, 0.4f, 1)) << "only alpha restored";
  // Faster: 50 a frame gives 37.5 > 31: copies of submesh 1 at scale 1, with that slot's material.
  for (int i = 1; i < 4; ++i) frameAt(120 + i * 50.0f);
  const auto& d = sk::render::immediateDraws(engine);
  ASSERT_EQ(d.size(), 9u);
  EXPECT_EQ(d.front().submesh, 1);
  EXPECT_NEAR(glm::length(Vec3(d.front().matrix * sk::Vec4(0, 1, 0, 0))), 1, 1e-4);
  auto* r = wheel().getComponent<sk::MeshRenderer>();
  EXPECT_EQ(b.SSB_Material(), r->materials[1].get());
  EXPECT_FLOAT_EQ(r->materials[1]->color().a, 0.25f);
  EXPECT_FLOAT_EQ(r->materials[0]->color().a, 1) << "the other slot is left alone";
}

TEST_F(SpinBlur, BlendSwitchingVariantFadesInAndIsOpaqueAtRest) {
  auto& b = wheel().addComponent<SimpleSpinBlur2>();
  b.advancedSettings.AngularVelocityCutoff = 100;  // degrees per second of physics time
  frameAt(0);
  sk::Material& m = *b.SSB_Material();
  EXPECT_FALSE(b.blurred()) << "at rest";
  EXPECT_EQ(m.getInt("_SrcBlend"), 1);
  EXPECT_EQ(m.getInt("_DstBlend"), 0);
  EXPECT_EQ(m.getInt("_ZWrite"), 1);
  EXPECT_EQ(m.renderQueueSetting(), -1);
  EXPECT_EQ(sk::graphics::pendingDraws(engine), 0u) << "drawn once, by its own renderer";
  // Spinning 10 degrees a frame: 10 / (0.02 * 4) = 125 deg/s from the first frame on.
  float a = 0;
  float gap = 0.25f;
  for (int i = 1; i <= 8; ++i) {
    size_t copies = frameAt(i * 10.0f);
    EXPECT_TRUE(b.blurred());
    EXPECT_EQ(copies, 9u);
    // One sixth of the remaining gap each frame at 60 frames per second.
    float now = m.color().a;
    EXPECT_NEAR(now - a, gap / 6, 1e-5) << "frame " << i;
    a = now;
    gap = 0.25f - a;
  }
  EXPECT_EQ(m.getInt("_SrcBlend"), 5);
  EXPECT_EQ(m.getInt("_DstBlend"), 10);
  EXPECT_EQ(m.getInt("_ZWrite"), 0);
  EXPECT_TRUE(m.isKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_FALSE(m.isKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_EQ(m.renderQueueSetting(), 3000);
  // Stopping: opaque again at once, the alpha decays.
  for (int i = 0; i < 5; ++i) frameAt(80);
  EXPECT_FALSE(b.blurred());
  EXPECT_EQ(m.getInt("_ZWrite"), 1);
  EXPECT_FALSE(m.isKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_LT(m.color().a, a);
  EXPECT_EQ(sk::graphics::pendingDraws(engine), 0u);
}

TEST_F(SpinBlur, ZeroSettingsAndAMissingMeshDoNothingAndSayItOnce) {
  sk::test::LogCapture log;
  auto& b = wheel().addComponent<SimpleSpinBlur2>();
  b.Samples = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frameAt(i * 30.0f), 0u);
  EXPECT_EQ(log.count("must be at least 1"), 1);
  b.Samples = 8;
  b.shutterSpeed = 0;
  frameAt(0);
  EXPECT_EQ(log.count("must be at least 1"), 1);
  auto& bare = engine.scene().createObject("bare").addComponent<SimpleSpinBlur>();
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(log.count("no mesh renderer"), 1);
  EXPECT_EQ(bare.lastCopies(), 0);
}

}  // namespace
}  // namespace game::test
