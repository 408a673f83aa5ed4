/*
 * Steps an Engine by hand, one frame(dt) at a time, and checks when coroutines and named delayed
 * calls run and what ends them. A test starts the work on a component, advances game time in fixed
 * steps and reads a counter or the journal. After a stop, cancel or destroy it runs further frames
 * to see that nothing more is called.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/probe.h"

namespace sk::test {
namespace {

struct Owner : Component {};

// n is a reference held across every suspension, so the caller's variable has to outlive the last
// resume.
Routine countEvery(double seconds, int& n) {
  for (;;) {
    co_await waitSeconds(seconds);
    ++n;
  }
}

TEST(Routines, WaitGameTimeAndStopWithTheirComponent) {
  Engine engine;
  auto& obj = engine.scene().createObject("o");
  auto& owner = obj.addComponent<Owner>();
  int n = 0;
  owner.startRoutine(countEvery(0.1, n));
  for (int i = 0; i < 30; ++i) engine.frame(0.02f);  // 0.6 s
  // 0.6 s holds six waits of five frames each; if rounding pushes every wait to a sixth frame, 30
  // / 6 leaves five.
  EXPECT_GE(n, 5);
  EXPECT_LE(n, 6);
  engine.scene().destroy(owner);
  engine.frame(0.02f);
  int before = n;
  for (int i = 0; i < 30; ++i) engine.frame(0.02f);
  EXPECT_EQ(n, before);
  EXPECT_EQ(engine.scene().routineCount(), 0u);
}

TEST(Routines, StopWhenTheObjectIsDeactivatedAndDoNotComeBack) {
  Engine engine;
  auto& obj = engine.scene().createObject("o");
  auto& owner = obj.addComponent<Owner>();
  int n = 0;
  owner.startRoutine(countEvery(0.02, n));
  engine.frame(0.05f);
  engine.frame(0.05f);
  EXPECT_GT(n, 0);
  obj.setActive(false);
  int before = n;
  engine.frame(0.05f);
  obj.setActive(true);
  for (int i = 0; i < 5; ++i) engine.frame(0.05f);
  EXPECT_EQ(n, before);
}

TEST(Routines, EndOfFrameRunsAfterGuiAndAFaultEndsOnlyThatRoutine) {
  Engine engine;
  journal().clear();
  auto& obj = engine.scene().createObject("o");
  auto& probe = obj.addComponent<Probe>("p");
  engine.frame(0.02f);
  journal().clear();
  // The lambda captures nothing on purpose: the closure is a temporary that dies with this
  // statement, while the coroutine is resumed frames later, so captures would dangle.
  probe.startRoutine([]() -> Routine {
    co_await waitEndOfFrame();
    journal().push_back("eof");
    co_await waitNextFrame();
    throw StepFault("broken routine");
  }());
  int n = 0;
  probe.startRoutine(countEvery(0.0, n));
  engine.frame(0.02f);
  EXPECT_EQ(journal().back(), "eof");
  EXPECT_EQ(journal()[journal().size() - 2], "p.gui");
  engine.frame(0.02f);
  engine.frame(0.02f);
  EXPECT_EQ(engine.scene().routineCount(), 1u);  // the faulty one is gone, the other runs on
  EXPECT_GE(n, 2);
}

TEST(Routines, ARoutineMayStopItselfWhileRunning) {
  Engine engine;
  auto& owner = engine.scene().createObject("o").addComponent<Owner>();
  int n = 0;
  owner.startRoutine([](Owner& o, int& runs) -> Routine {
    for (;;) {
      ++runs;
      // The call comes from inside the running coroutine, which still goes on to the co_await, so
      // its frame has to survive until then. It is not resumed afterwards, so ++runs stops at 3.
      if (runs == 3) o.stopAllRoutines();
      co_await waitNextFrame();
    }
  }(owner, n));
  for (int i = 0; i < 10; ++i) engine.frame(0.02f);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(engine.scene().routineCount(), 0u);
}

TEST(Invoke, ByNameAfterADelayRepeatingAndCancelled) {
  Engine engine;
  auto& p = engine.scene().createObject("o").addComponent<Probe>();
  p.invoke("tick", 0.1f);
  for (int i = 0; i < 4; ++i) engine.frame(0.02f);
  EXPECT_EQ(p.ticks, 0);
  for (int i = 0; i < 2; ++i) engine.frame(0.02f);
  EXPECT_EQ(p.ticks, 1);
  EXPECT_FALSE(p.isInvoking("tick"));

  p.ticks = 0;
  p.invokeRepeating("tick", 0.0f, 0.1f);
  for (int i = 0; i < 50; ++i) engine.frame(0.02f);  // one second
  // With no initial delay the calls fall at about 0, 0.1 ... 0.9 s, which makes ten; an eleventh
  // at 1.0 s depends on rounding.
  EXPECT_GE(p.ticks, 10);
  EXPECT_LE(p.ticks, 11);
  EXPECT_TRUE(p.isInvoking("tick"));
  p.cancelInvoke("tick");
  int before = p.ticks;
  for (int i = 0; i < 20; ++i) engine.frame(0.02f);
  EXPECT_EQ(p.ticks, before);
  EXPECT_FALSE(p.isInvoking("tick"));
}

TEST(Invoke, UnknownOperationIsRefusedAndDestroyedOwnerIsNeverCalled) {
  Engine engine;
  auto& p = engine.scene().createObject("o").addComponent<Probe>();
  p.invoke("noSuchOperation", 0.0f);
  EXPECT_FALSE(p.isInvoking("noSuchOperation"));
  p.invokeRepeating("tick", 0.0f, 0.02f);
  engine.scene().destroy(p.gameObject());
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);  // would crash if the owner were called
  SUCCEED();
}

}  // namespace
}  // namespace sk::test
