/*
 * Drives the engine by hand, frame by frame, and checks which callbacks its components get, in
 * what order and how often. Components write "label.event" entries to one journal as the engine
 * calls them, and the tests compare that journal, whole or filtered by label, with the expected
 * sequence. The journal is shared state outside the engine, so the fixture empties it before each
 * of its tests. Frame lengths are passed in as arguments, which makes step counts exact and
 * independent of the clock. Further tests cover error logging through a log sink, lookups by tag,
 * path and type, and scene loading with its progress reports.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/probe.h"

namespace sk::test {
namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  // The engine member is already constructed when this runs, so the journal starts empty whatever
  // earlier tests left in it.
  void SetUp() override { journal().clear(); }
  Engine engine;
  // Asked afresh on each call, so after a load it gives the scene that is active then.
  Scene& scene() { return engine.scene(); }
};

// Keeps only the entries of one probe label.
std::vector<std::string> of(const std::string& label) {
  std::vector<std::string> out;
  // rfind with position 0 matches only at the start of an entry, and the added dot keeps a label
  // from matching a longer one: "a" takes "a.start" but not "ab.start". The label and its dot are
  // then cut off, leaving "start".
  for (auto& e : journal())
    if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
  return out;
}

TEST_F(LifecycleTest, TwoFramesRunInTheFixedOrder) {
  engine.registerScene("probeScene",
                       [](Scene& s) { s.createObject("a").addComponent<Probe>("a"); });
  ASSERT_TRUE(engine.loadSceneNow("probeScene"));
  // 0.03 s frames against a 0.02 s step: the first frame takes one step, the second two.
  engine.frame(0.03f);
  engine.frame(0.03f);
  // Create and enable come from the load itself. The first frame gives start, fixed, update, gui
  // and leaves 0.01 s over; with the next 0.03 s that makes 0.04 s, hence two fixed steps. Start
  // is not repeated.
  std::vector<std::string> want = {"create", "enable", "start", "fixed",  "update",
                                   "gui",    "fixed",  "fixed", "update", "gui"};
  EXPECT_EQ(of("a"), want);
}

TEST_F(LifecycleTest, CreationWaitsForTheWholeSceneAndRunsInSceneOrder) {
  engine.registerScene("ordered", [](Scene& s) {
    auto& root = s.createObject("root");
    root.addComponent<Probe>("1");
    auto& child = s.createObject("child", &root.transform());
    child.addComponent<Probe>("2");
    s.createObject("second").addComponent<Probe>("3");
    // Nothing runs while the scene is being built.
    EXPECT_TRUE(journal().empty());
  });
  ASSERT_TRUE(engine.loadSceneNow("ordered"));
  // Each component is created and enabled before the next one is created, and a child comes before
  // its parent's next sibling.
  std::vector<std::string> want = {"1.create", "1.enable", "2.create",
                                   "2.enable", "3.create", "3.enable"};
  EXPECT_EQ(journal(), want);
}

// Adds one object from inside an update. The flag matters because onUpdate runs again in later
// frames and would add another "late" each time.
class Spawner : public Component {
 public:
  bool spawned = false;
  void onUpdate() override {
    if (spawned) return;
    spawned = true;
    scene().createObject("late").addComponent<Probe>("late");
  }
};

TEST_F(LifecycleTest, AComponentMadeMidFrameStartsOnceBeforeItsFirstStep) {
  scene().createObject("spawner").addComponent<Spawner>();
  engine.frame(0.02f);
  // Create and enable run at once, within the spawning update. Start and the steps wait for the
  // next frame, and even the gui call of the current frame passes the newcomer by.
  EXPECT_EQ(of("late"), (std::vector<std::string>{"create", "enable"}));
  engine.frame(0.02f);
  engine.frame(0.02f);
  EXPECT_EQ(of("late"), (std::vector<std::string>{"create", "enable", "start", "fixed", "update",
                                                  "gui", "fixed", "update", "gui"}));
}

TEST_F(LifecycleTest, InactiveObjectsAreCreatedWhenFirstActivated) {
  auto& obj = scene().createObject("off");
  obj.setActive(false);
  obj.addComponent<Probe>("off");
  engine.frame(0.02f);
  EXPECT_TRUE(of("off").empty());
  obj.setActive(true);
  engine.frame(0.02f);
  // Disable is recorded at this call; the frame that follows must add nothing after it.
  obj.setActive(false);
  engine.frame(0.02f);
  EXPECT_EQ(of("off"), (std::vector<std::string>{"create", "enable", "start", "fixed", "update",
                                                 "gui", "disable"}));
}

TEST_F(LifecycleTest, ReactivatedObjectsAreEnabledAgainButNotCreatedAgain) {
  auto& obj = scene().createObject("on");
  auto& off = obj.addComponent<Probe>("off");
  off.setEnabled(false);
  obj.addComponent<Probe>("on");
  obj.setActive(false);
  obj.setActive(true);
  // No frame runs in this test, so neither list holds a start: create, enable and disable follow
  // directly from the calls above.
  EXPECT_EQ(of("on"), (std::vector<std::string>{"create", "enable", "disable", "enable"}));
  // Switched off by itself: reactivating the object leaves it off.
  EXPECT_EQ(of("off"), (std::vector<std::string>{"create", "enable", "disable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoSteps) {
  auto& p = scene().createObject("x").addComponent<Probe>("x");
  p.setEnabled(false);
  engine.frame(0.02f);
  EXPECT_EQ(of("x"), (std::vector<std::string>{"create", "enable", "disable"}));
  p.setEnabled(true);
  engine.frame(0.02f);
  EXPECT_EQ(of("x").back(), "gui");
  // The first frame passed while the component was disabled and gave it no start. That start is
  // put off, not lost, and comes once after enabling.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "x.start"), 1);
}

TEST_F(LifecycleTest, TimeScaleZeroStopsPhysicsAndGameTimeButNotFrames) {
  auto& p = scene().createObject("t").addComponent<Probe>("t");
  engine.frame(0.02f);
  journal().clear();
  int seconds = 0, endOfFrame = 0;
  struct Waiter : Component {};
  auto& w = scene().createObject("w").addComponent<Waiter>();
  // The counter is passed as a reference parameter, not captured: a coroutine keeps its parameters
  // in its own frame, while the captures of this temporary lambda would be gone by the time the
  // routine resumes.
  w.startRoutine([](int& n) -> Routine {
    for (;;) {
      co_await waitSeconds(0.01);
      ++n;
    }
  }(seconds));
  w.startRoutine([](int& n) -> Routine {
    for (;;) {
      co_await waitEndOfFrame();
      ++n;
    }
  }(endOfFrame));
  // Even a zero delay is served by game time, so the call stays pending while the time scale is 0
  // and runs in the first frame after it returns to 1.
  p.invoke("tick", 0.0f);
  engine.time().timeScale = 0;
  for (int i = 0; i < 10; ++i) engine.frame(0.05f);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.fixed"), 0);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.update"), 10);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(p.ticks, 0);
  EXPECT_EQ(endOfFrame, 10);
  EXPECT_EQ(engine.time().deltaTime, 0.0f);
  engine.time().timeScale = 1;
  engine.frame(0.05f);
  EXPECT_EQ(p.ticks, 1);
  EXPECT_GE(seconds, 1);
  // The journal was cleared after the first frame, and the stopped frames stored up no time, so
  // these are the steps of the last frame alone: 0.05 s holds two steps of 0.02 s.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.fixed"), 2);
}

TEST_F(LifecycleTest, FrameDurationIsCappedAndScaled) {
  scene().createObject("c").addComponent<Probe>("c");
  engine.frame(5.0f);  // a stall of five seconds counts as a third of a second
  EXPECT_FLOAT_EQ(engine.time().deltaTime, 1.0f / 3.0f);
  // A third of a second holds 16 whole steps of 0.02 s (0.32 s); the uncapped five seconds would
  // have asked for 250.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.fixed"), 16);
  engine.time().timeScale = 0.5f;
  engine.frame(0.04f);
  EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.02f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 0.04f);
}

// Throws in each update before the counter is touched, so a count still at 0 shows that the
// exception left onUpdate at the faulty line.
class Faulty : public Component {
 public:
  Ref<GameObject> missing;
  int reached = 0;
  void onUpdate() override {
    missing->name = "x";  // throws: the reference was never set
    ++reached;
  }
};

TEST_F(LifecycleTest, AFaultEndsOnlyTheStepThatMetIt) {
  std::vector<std::string> errors;
  int sink = addLogSink([&](LogLevel l, const std::string& s) {
    if (l == LogLevel::Error) errors.push_back(s);
  });
  auto& f = scene().createObject("broken").addComponent<Faulty>();
  scene().createObject("fine").addComponent<Probe>("fine");
  engine.frame(0.02f);
  engine.frame(0.02f);
  // The sink writes to a local vector by reference, so it has to be removed before the test
  // returns.
  removeLogSink(sink);
  EXPECT_EQ(f.reached, 0);
  // "fine" comes after "broken" in scene order, so its two updates show that the fault ended
  // neither the rest of the frame nor the frame after it.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "fine.update"), 2);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("frame step"), std::string::npos);
  EXPECT_NE(errors[0].find("'broken'"), std::string::npos);
}

// A component that fails in every frame: its first three faults are logged, then every
// thousandth, so that it cannot flood the log.
TEST_F(LifecycleTest, ARepeatedFaultIsLoggedThreeTimesThenEveryThousandth) {
  int lines = 0;
  int sink = addLogSink([&](LogLevel l, const std::string& s) {
    if (l == LogLevel::Error && s.find("'broken'") != std::string::npos) ++lines;
  });
  scene().createObject("broken").addComponent<Faulty>();
  // One fault per frame: faults 1 to 3 are logged and 4 to 999 are silent, then the single frame
  // below brings the thousandth and the fourth line.
  for (int i = 0; i < 999; ++i) engine.frame(0.02f);
  EXPECT_EQ(lines, 3);
  engine.frame(0.02f);
  removeLogSink(sink);
  EXPECT_EQ(lines, 4);
}

TEST_F(LifecycleTest, FindByTagInSceneOrderAndSkipsInactive) {
  auto& a = scene().createObject("a");
  auto& b = scene().createObject("b", &a.transform());
  auto& c = scene().createObject("c");
  auto& d = scene().createObject("d");
  for (auto* o : {&a, &b, &c, &d}) o->tag = "AI";
  // Re-parent c under b: scene order is depth first, so c now comes before d.
  c.transform().setParent(&b.transform());
  d.setActive(false);
  auto found = scene().findGameObjectsWithTag("AI");
  EXPECT_EQ(found, (std::vector<GameObject*>{&a, &b, &c}));
  EXPECT_EQ(scene().findWithTag("AI"), &a);
  EXPECT_EQ(scene().findWithTag("nobody"), nullptr);
  EXPECT_EQ(scene().find("a/b/c"), &c);
  // A bare name finds an object at any depth, here two levels down; a name with slashes is
  // followed as a path from the root.
  EXPECT_EQ(scene().find("c"), &c);
  EXPECT_EQ(a.transform().find("b")->gameObject().name, "b");
}

TEST_F(LifecycleTest, ComponentsByTypeOnObjectChildrenAndScene) {
  auto& root = scene().createObject("root");
  auto& kid = scene().createObject("kid", &root.transform());
  auto& p1 = kid.addComponent<Probe>();
  auto& p2 = kid.addComponent<Probe>();
  EXPECT_EQ(root.getComponent<Probe>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Probe>(), &p1);
  EXPECT_EQ(root.getComponentsInChildren<Probe>().size(), 2u);
  EXPECT_EQ(scene().findObjectsOfType<Probe>(), (std::vector<Probe*>{&p1, &p2}));
  // The search upwards begins with the object itself, and of two matches the one added first is
  // returned.
  EXPECT_EQ(kid.getComponentInParent<Probe>(), &p1);
}

// Empty types that differ only in ancestry, so a lookup for PartBase must also match a
// PartDerived, but not the other way round.
struct PartBase : Component {};
struct PartDerived : PartBase {};
struct PartOther : Component {};

// Lookups by a base type and by the exact type, asked in either order on objects of mixed
// types: the remembered answers must stay per type.
TEST_F(LifecycleTest, LookupsByBaseAndExactTypeAgreeWhateverTheOrder) {
  auto& a = scene().createObject("a");
  auto& other = a.addComponent<PartOther>();
  auto& derived = a.addComponent<PartDerived>();
  auto& b = scene().createObject("b");
  auto& base = b.addComponent<PartBase>();
  // The second pass repeats the same questions once each has been answered, so an answer
  // remembered under the wrong type or object would show.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(a.getComponent<PartBase>(), &derived);
    EXPECT_EQ(a.getComponent<PartDerived>(), &derived);
    EXPECT_EQ(a.getComponent<PartOther>(), &other);
    EXPECT_EQ(b.getComponent<PartBase>(), &base);
    EXPECT_EQ(b.getComponent<PartDerived>(), nullptr);
    EXPECT_EQ(b.getComponent<PartOther>(), nullptr);
    EXPECT_EQ(a.getComponents<Component>().size(), 2u);
    EXPECT_EQ(scene().findObjectsOfType<PartBase>(), (std::vector<PartBase*>{&derived, &base}));
  }
}

TEST_F(LifecycleTest, SceneNamesMustBePlainAndKnown) {
  engine.registerScene("good", [](Scene& s) { s.createObject("x"); });
  ASSERT_TRUE(engine.loadSceneNow("good"));
  EXPECT_FALSE(engine.loadScene("../etc/passwd"));
  EXPECT_FALSE(engine.loadScene("unknown"));
  EXPECT_FALSE(engine.loadScene(""));
  engine.frame(0.02f);
  // The refused names left nothing pending: after a whole frame the old scene is still active.
  EXPECT_EQ(engine.activeSceneName(), "good");
  engine.registerScene("next", [](Scene& s) { s.createObject("y").addComponent<Probe>("n"); });
  EXPECT_TRUE(engine.loadScene("next"));
  EXPECT_EQ(engine.activeSceneName(), "good");  // replaced at the end of the frame
  engine.frame(0.02f);
  EXPECT_EQ(engine.activeSceneName(), "next");
  EXPECT_NE(engine.scene().find("y"), nullptr);
}

}  // namespace
}  // namespace sk::test

namespace sk::test {
namespace {

// Uses an engine of its own. A load that is accepted does its work in the next frame, so the
// reports are read after that.
TEST(LoadProgress, ALoadReportsRisingProgressEndingAtOneAndARefusedLoadNeverFinishes) {
  Engine engine;
  engine.registerScene("big", [](Scene& s) {
    for (int i = 0; i < 10; ++i) s.createObject("o");
  });
  std::vector<float> seen;
  std::string lastName;
  engine.setLoadProgressHandler([&](const std::string& name, float f) {
    lastName = name;
    seen.push_back(f);
  });
  ASSERT_TRUE(engine.loadScene("big"));
  engine.frame(0.02f);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 1.0f);
  // Equal neighbours are allowed here; progress may pause but not fall back.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(lastName, "big");
  seen.clear();
  EXPECT_FALSE(engine.loadScene("missing"));
  // A refused load may report something or nothing, as long as it does not report 1.
  EXPECT_TRUE(std::find(seen.begin(), seen.end(), 1.0f) == seen.end());
}

}  // namespace
}  // namespace sk::test
