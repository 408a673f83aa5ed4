/*
 * Copies templates and destroys objects on live engines, then checks which references still hold
 * and which handlers ran. Each test builds its scene on an Engine of its own and moves it on with
 * frame(). Probes write their handler calls to one shared journal, so a test that reads it clears
 * it first. Destroying an object or asking for another scene takes effect only when the frame
 * ends, so a frame() stands between the request and the checks on its result.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/probe.h"

namespace sk::test {
namespace {

TEST(Instantiate, RemapsReferencesInsideAndKeepsThoseOutside) {
  Engine engine;
  Scene& s = engine.scene();
  auto& outside = s.createObject("outside");
  auto& outsideProbe = outside.addComponent<Probe>("outside");

  engine.registerTemplate("car", [&](GameObject& root) {
    Scene& store = root.scene();
    auto& body = store.createObject("body", &root.transform());
    body.transform().setLocalPosition({0, 1, 2});
    auto& a = root.addComponent<Probe>("a");
    auto& b = body.addComponent<Probe>("b");
    // Two of these references stay inside the template and two leave it. The copy must point the
    // first pair at its own objects and keep the second pair unchanged.
    a.target = &body;
    a.peer = &b;
    b.target = &outside;
    b.peer = &outsideProbe;
    b.ticks = 7;
  });
  GameObject* tmpl = engine.findTemplate("car");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_TRUE(tmpl->isTemplate());
  EXPECT_EQ(engine.findTemplate("car"), tmpl);  // loaded once

  journal().clear();
  GameObject& copy = s.instantiate(*tmpl, {5, 0, 0}, identityQuat());
  EXPECT_EQ(copy.transform().position(), Vec3(5, 0, 0));
  auto* a = copy.getComponent<Probe>();
  GameObject* body = &copy.transform().find("body")->gameObject();
  auto* b = body->getComponent<Probe>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->target.get(), body);
  EXPECT_EQ(a->peer.get(), b);
  EXPECT_EQ(b->target.get(), &outside);
  EXPECT_EQ(b->peer.get(), &outsideProbe);
  EXPECT_EQ(b->ticks, 7);
  // The local offset (0, 1, 2) survives the copy, and the root at (5, 0, 0) without rotation
  // shifts it to (5, 1, 2).
  EXPECT_EQ(body->transform().position(), Vec3(5, 1, 2));
  // Creation handlers ran after the whole copy existed, in tree order.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
  // The template itself never runs.
  engine.frame(0.02f);
  // Template and copy share the label "a", so a count of two would mean that both ran.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.update"), 1);
}

TEST(Destroy, HappensAtTheEndOfTheFrameAndLeavesReferencesMissing) {
  Engine engine;
  Scene& s = engine.scene();
  journal().clear();
  auto& victim = s.createObject("victim");
  auto& kid = s.createObject("kid", &victim.transform());
  kid.addComponent<Probe>("kid");
  auto& watcher = s.createObject("watcher").addComponent<Probe>("w");
  watcher.target = &victim;
  // Only the parent is destroyed below; this reference shows that the child goes with it.
  Ref<GameObject> kidRef(&kid);
  engine.frame(0.02f);

  s.destroy(victim);
  EXPECT_TRUE(watcher.target);  // still there until the frame ends
  EXPECT_EQ(s.find("victim"), &victim);
  engine.frame(0.02f);
  EXPECT_FALSE(watcher.target);
  EXPECT_FALSE(kidRef);
  // A lost target tests false but still counts as assigned, and following it throws instead of
  // reaching a dead object.
  EXPECT_TRUE(watcher.target.assigned());
  EXPECT_THROW(watcher.target->name, MissingReference);
  EXPECT_EQ(s.find("victim"), nullptr);
  auto has = [](const std::string& e) { return std::count(journal().begin(), journal().end(), e); };
  EXPECT_EQ(has("kid.disable"), 1);
  EXPECT_EQ(has("kid.destroy"), 1);
  EXPECT_EQ(has("kid.update"), 2);  // the frame of the request still ran it
}

TEST(Destroy, ASlotReusedByANewObjectDoesNotRevive) {
  Engine engine;
  Scene& s = engine.scene();
  Ref<GameObject> old(&s.createObject("old"));
  s.destroy(*old.get());
  engine.frame(0.02f);
  // Ten new objects give the freed slot every chance to be taken again.
  for (int i = 0; i < 10; ++i) s.createObject("new");
  EXPECT_FALSE(old);
}

TEST(Destroy, SceneChangeEndsEveryComponent) {
  Engine engine;
  journal().clear();
  engine.registerScene("one", [](Scene& s) { s.createObject("x").addComponent<Probe>("x"); });
  engine.registerScene("two", [](Scene& s) { s.createObject("y"); });
  ASSERT_TRUE(engine.loadSceneNow("one"));
  engine.frame(0.02f);
  ASSERT_TRUE(engine.loadScene("two"));
  engine.frame(0.02f);
  // Scene "two" has no probe, so the last entry must come from tearing down scene "one".
  EXPECT_EQ(journal().back(), "x.destroy");
  EXPECT_EQ(engine.activeSceneName(), "two");
}

}  // namespace
}  // namespace sk::test
