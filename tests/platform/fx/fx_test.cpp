// Particle systems, trails and animators on game time, headless.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/animator.h"
#include "platform/render/quality.h"
#include "platform/vfx/particle_system.h"
#include "platform/vfx/trail_renderer.h"

namespace sk::test {
namespace {

class Fx : public ::testing::Test {
 protected:
  // Registers fn as the builder of a scene and loads it at once, so fn may fill pointers that the
  // test uses right after. Settings made in fn after addComponent still count at start-up: a
  // system given playOnAwake = false there is found not playing.
  Scene& load(std::function<void(Scene&)> fn) {
    engine.registerScene("fx", std::move(fn));
    EXPECT_TRUE(engine.loadSceneNow("fx"));
    return engine.scene();
  }
  void run(float seconds, float dt = 0.02f) {
    // The margin of 1e-4 absorbs the rounding of the summed steps. Without it a sum just short of
    // the target would add a frame, such as a 51st one for run(1) at 0.02 s.
    for (float t = 0; t < seconds - 1e-4f; t += dt) engine.frame(dt);
  }
  Engine engine;
};

TEST_F(Fx, ParticleCountFollowsTheEmissionRate) {
  quality(engine).setLevel(5);
  ParticleSystem* ps = nullptr;
  load([&](Scene& s) {
    ps = &s.createObject("smoke").addComponent<ParticleSystem>();
    // Longer than the whole emission phase, so nothing dies and the count equals what was emitted:
    // 50 after the first second, 50 + 570 = 620 after the next.
    ps->startLifetime = 100;
    ps->emissionRate = 50;
  });
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  run(1);
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 50, 1);
  ps->setEmissionRate(570);  // 57.9 km/h of tyre smoke
  run(1);
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 620, 2);
  // Lifetime bounds the count: a steady state of rate x lifetime.
  ps->clear();
  ps->startLifetime = 0.5f;
  ps->setEmissionRate(100);
  run(2);
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 50, 3);
  // Time scale 0: nothing moves.
  size_t n = ps->particleCount();
  engine.time().timeScale = 0;
  run(1);
  EXPECT_EQ(ps->particleCount(), n);
}

TEST_F(Fx, StoppedSystemsLetLiveParticlesFinish) {
  quality(engine).setLevel(5);
  ParticleSystem *parent = nullptr, *child = nullptr;
  load([&](Scene& s) {
    auto& p = s.createObject("flames");
    parent = &p.addComponent<ParticleSystem>();
    child = &s.createObject("sparks", &p.transform()).addComponent<ParticleSystem>();
    for (ParticleSystem* q : {parent, child}) {
      q->startLifetime = 1;
      q->emissionRate = 40;
      q->playOnAwake = false;
    }
  });
  EXPECT_FALSE(parent->isPlaying());
  parent->play();  // with its children
  run(0.5f);
  EXPECT_GT(child->particleCount(), 10u);
  size_t before = parent->particleCount();
  parent->stop();  // stop emitting, children too
  EXPECT_FALSE(parent->isEmitting());
  EXPECT_FALSE(child->isEmitting());
  // The oldest particles are now at most 0.5 + 0.2 = 0.7 s old, so the count must not change. One
  // more second brings even the last ones emitted to 1.2 s, past their lifetime of 1 s.
  run(0.2f);
  EXPECT_EQ(parent->particleCount(), before) << "emitted ones live on (none older than 1 s)";
  run(1);
  EXPECT_EQ(parent->particleCount(), 0u);
  EXPECT_EQ(child->particleCount(), 0u);
  EXPECT_FALSE(parent->isPlaying());
  // Without children: the child keeps going.
  parent->play();
  parent->stop(false);
  EXPECT_TRUE(child->isEmitting());
  // The quality level's budget caps the live particles of a system.
  quality(engine).setLevel(0);
  // Half a second at this rate would emit 2500 particles, so the exact match below shows that the
  // budget is both reached and kept.
  child->setEmissionRate(5000);
  run(0.5f);
  EXPECT_EQ(child->particleCount(), static_cast<size_t>(quality(engine).particleBudget()));
}

TEST_F(Fx, TrailDropsPointsWhileEmittingAndForgetsThemAfterItsTime) {
  TrailRenderer* tr = nullptr;
  load([&](Scene& s) {
    tr = &s.createObject("mark").addComponent<TrailRenderer>();
    tr->time = 1;
    tr->minVertexDistance = 0.5f;
  });
  Transform& t = tr->transform();
  // z runs 0, 0.25 ... 2.25, and a point is due at every 0.5: 0, 0.5, 1, 1.5 and 2 make the five
  // expected. All this takes 0.2 s, well inside the trail's time, so none has expired yet.
  for (int i = 0; i < 10; ++i) {
    t.setPosition(Vec3(0, 0, i * 0.25f));  // 0.25 m a frame: a point every other frame
    engine.frame(0.02f);
  }
  EXPECT_EQ(tr->points().size(), 5u);
  tr->emitting = false;
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);
  EXPECT_EQ(tr->points().size(), 5u) << "not emitting: no new points";
  tr->emitting = true;
  t.setPosition(Vec3(5, 0, 0));
  engine.frame(0.02f);
  EXPECT_TRUE(tr->points().back().breakBefore) << "a gap where emission stopped";
  // The object now rests while still emitting, so the old points expire and no movement adds new
  // ones.
  run(1.1f);
  EXPECT_LE(tr->points().size(), 1u) << "older than time: gone";
}

TEST_F(Fx, AnimatorPlaysStatesAndCountsCycles) {
  Animator* an = nullptr;
  load([&](Scene& s) {
    auto& o = s.createObject("flag");
    s.createObject("arm", &o.transform());
    an = &o.addComponent<Animator>();
    AnimState bob;
    bob.name = "bob";
    bob.length = 2;
    bob.curves.push_back({"", AnimProperty::PositionY, Curve::linear(0, 0, 2, 4)});
    AnimState wave;
    wave.name = "wave";
    wave.length = 1;
    wave.loop = true;
    wave.curves.push_back({"arm", AnimProperty::RotationZ, Curve::linear(0, 0, 1, 90)});
    an->states = {bob, wave};
  });
  EXPECT_EQ(an->currentState(), "bob");
  // One second into a state of length 2 is 0.5 normalized, and the line from 0 at 0 s to 4 at 2 s
  // gives a height of 2.
  run(1);
  EXPECT_NEAR(an->normalizedTime(), 0.5f, 1e-3);
  EXPECT_NEAR(an->transform().localPosition().y, 2, 1e-3);
  ASSERT_TRUE(an->play("wave"));
  EXPECT_EQ(an->normalizedTime(), 0);
  // 2.5 cycles of one second leave a phase of 0.5 in the loop, and half of the 90 degrees is 45.
  run(2.5f);
  EXPECT_NEAR(an->normalizedTime(), 2.5f, 1e-3) << "keeps growing while the loop repeats";
  Transform* arm = an->transform().find("arm");
  EXPECT_NEAR(arm->localEulerAngles().z, 45, 0.1) << "half way through the third cycle";
  std::vector<std::string> lines;
  // The sink writes into the local vector by reference, so it is removed before that goes out of
  // scope. The refused play must log exactly one line and leave the current state alone.
  int sink = addLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(an->play("dance"));
  removeLogSink(sink);
  EXPECT_EQ(an->currentState(), "wave");
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace sk::test
