// The notify-on-change rule of sliders, toggles and drop-downs, and actions bound in files.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace sk::test {

// Stands in for a game component whose operations buttons and controls are bound to.
class ActionRecorder : public Component {
 public:
  // Each operation adds one line of text here, so a single comparison checks which operations ran,
  // in what order and with what argument.
  std::vector<std::string> calls;
  void hit() { calls.push_back("hit"); }
  void takeInt(int v) { calls.push_back("int " + std::to_string(v)); }
  // std::to_string prints a float with six decimals, so 0.5 is recorded as "0.500000".
  void takeFloat(float v) { calls.push_back("float " + std::to_string(v)); }
  void takeString(std::string s) { calls.push_back("string " + s); }
  void takeObject(Ref<GameObject> o) { calls.push_back("object " + (o ? o->name : "none")); }
  // Lets a test see what happens to the remaining actions when an operation throws.
  void fail() { throw MissingReference("a missing reference"); }
  // Ties each operation to the text name that a binding puts in its op field. A name not listed
  // here cannot be called through a binding.
  static void describe(ComponentBuilder<ActionRecorder>& b) {
    b.op("hit", &ActionRecorder::hit)
        .op("takeInt", &ActionRecorder::takeInt)
        .op("takeFloat", &ActionRecorder::takeFloat)
        .op("takeString", &ActionRecorder::takeString)
        .op("takeObject", &ActionRecorder::takeObject)
        .op("fail", &ActionRecorder::fail);
  }
};
SK_REGISTER_COMPONENT_AS(ActionRecorder, "uiTestActionRecorder")

namespace {

class WidgetValues : public UiTest {
 protected:
  // A bare object without a canvas or rectangle is enough, since the tests call the widgets
  // directly. None of them runs a frame, so listeners and actions must have run by the time the
  // setter or click() returns.
  GameObject& obj = scene().createObject("widget");
};

TEST_F(WidgetValues, SliderClampsAndNotifiesOnlyOnAChange) {
  auto& s = obj.addComponent<Slider>();
  s.minValue = 0.2f;
  s.maxValue = 3;
  // Starts inside the range before anyone listens, so that the first call below is a real change
  // and the list begins empty.
  s.setValueWithoutNotify(1);
  std::vector<float> seen;
  ListenerId id = s.addListener([&](float v) { seen.push_back(v); });

  s.setValue(-4);  // below the range: reads the minimum, one notification
  EXPECT_FLOAT_EQ(s.value(), 0.2f);
  s.setValue(-4);  // the same value again
  s.setValue(0.2f);
  // The clamped result is what counts for a change: -4, 0.2 and -100 all end at 0.2, so only the
  // first of them notifies.
  s.setValue(-100);  // clamps to the same minimum
  EXPECT_EQ(seen, (std::vector<float>{0.2f}));

  s.setValue(9);
  EXPECT_FLOAT_EQ(s.value(), 3);
  s.removeListener(id);
  s.setValue(1);
  // Setting 1 after the removal changes the slider but adds nothing here. The comparison is exact,
  // so listeners must receive the limits themselves and not the requested -4 or 9.
  EXPECT_EQ(seen, (std::vector<float>{0.2f, 3}));
}

TEST_F(WidgetValues, WholeNumberSlidersRoundAndCountRoundedValuesAsTheSame) {
  auto& s = obj.addComponent<Slider>();
  s.minValue = 0;
  s.maxValue = 10;
  s.wholeNumbers = true;
  int notes = 0;
  s.addListener([&](float) { ++notes; });
  s.setValue(3.6f);
  EXPECT_EQ(s.value(), 4);
  // Comparing the raw 4.2 with the stored 4 would notify; rounding has to come before the
  // comparison.
  s.setValue(4.2f);  // rounds to 4: no change
  EXPECT_EQ(notes, 1);
  // Half of the range 0 to 10 is 5, which differs from 4 and gives the second notification.
  s.setNormalizedValue(0.5f);
  EXPECT_EQ(s.value(), 5);
  EXPECT_EQ(notes, 2);
}

TEST_F(WidgetValues, TogglesAndDropDownsNotifyOnlyOnAChange) {
  auto& t = obj.addComponent<Toggle>();
  std::vector<bool> toggles;
  t.addListener([&](bool on) { toggles.push_back(on); });
  // A toggle starts off, so this call is silent.
  t.setIsOn(false);
  t.setIsOn(true);
  t.setIsOn(true);
  t.setIsOn(false);
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));

  auto& d = obj.addComponent<Dropdown>();
  // The options must be filled in before values are set, since clamping depends on their number:
  // with three, 7 becomes index 2.
  d.options = {"Low", "Medium", "High"};
  std::vector<int> picks;
  d.addListener([&](int i) { picks.push_back(i); });
  d.setValue(0);   // already 0
  d.setValue(7);   // clamps to the last option
  d.setValue(2);   // the same
  d.setValue(-3);  // clamps to the first
  EXPECT_EQ(picks, (std::vector<int>{2, 0}));
}

TEST_F(WidgetValues, FileActionsCallOperationsWithTheirArguments) {
  auto& rec = scene().createObject("menu").addComponent<ActionRecorder>();
  GameObject& panel = scene().createObject("panel");
  auto& b = obj.addComponent<Button>();
  // Builds a binding to the recorder. The argument kind selects which payload field is used, and
  // the caller fills that field through back() right after adding the binding.
  auto action = [&](std::string op, BindingArg arg) {
    OperationBinding a;
    a.target = &rec;
    a.op = std::move(op);
    a.arg = arg;
    return a;
  };
  b.onClick.push_back(action("hit", BindingArg::None));
  b.onClick.push_back(action("takeInt", BindingArg::Int));
  b.onClick.back().intArg = 7;
  b.onClick.push_back(action("takeFloat", BindingArg::Float));
  b.onClick.back().floatArg = 0.5f;
  b.onClick.push_back(action("takeString", BindingArg::String));
  b.onClick.back().stringArg = "ComunityMap";
  b.onClick.push_back(action("takeObject", BindingArg::Object));
  b.onClick.back().objectArg = &panel;
  // By object: the first component that offers the operation.
  OperationBinding byObject;
  // Only the object is given here, not the component, so the recorder has to be found by the
  // operation's name.
  byObject.targetObject = &rec.gameObject();
  byObject.op = "takeInt";
  byObject.arg = BindingArg::Int;
  byObject.intArg = 3;
  b.onClick.push_back(byObject);
  int runtime = 0;
  b.addListener([&] { ++runtime; });

  b.click();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"hit", "int 7", "float 0.500000",
                                                 "string ComunityMap", "object panel", "int 3"}));
  EXPECT_EQ(runtime, 1);  // after the file's actions
}

TEST_F(WidgetValues, ControlsPassTheirNewValueToBoundOperations) {
  auto& rec = scene().createObject("player").addComponent<ActionRecorder>();
  auto& s = obj.addComponent<Slider>();
  OperationBinding a;
  a.target = &rec;
  a.op = "takeFloat";
  // Value passes on the control's new value instead of an argument stored in the binding: a float
  // from the slider, the chosen index from the drop-down.
  a.arg = BindingArg::Value;
  s.onValueChanged.push_back(a);
  auto& d = obj.addComponent<Dropdown>();
  d.options = {"a", "b"};
  // The slider's list already holds its own copy, so the same variable can be changed and reused
  // for the drop-down.
  a.op = "takeInt";
  d.onValueChanged.push_back(a);
  s.setValue(0.35f);
  d.setValue(1);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"float 0.350000", "int 1"}));
}

TEST_F(WidgetValues, ABrokenActionIsLoggedAndTheOthersStillRun) {
  std::vector<std::string> lines;
  int sink = addLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  auto& rec = scene().createObject("menu").addComponent<ActionRecorder>();
  auto& b = obj.addComponent<Button>();
  OperationBinding a;
  // Five bindings are made from one variable, each added as a copy. The first fails for want of a
  // target; the next three have one and fail in other ways.
  a.op = "hit";  // no target
  b.onClick.push_back(a);
  a.target = &rec;
  a.op = "fail";
  b.onClick.push_back(a);
  a.op = "noSuchOperation";
  b.onClick.push_back(a);
  a.op = "takeString";  // an int where a string is wanted
  a.arg = BindingArg::Int;
  b.onClick.push_back(a);
  // The valid action comes last on purpose: it is recorded only if the four failures before it did
  // not stop the click.
  a.op = "hit";
  a.arg = BindingArg::None;
  b.onClick.push_back(a);
  b.click();
  // The sink writes to a local vector, so it must go before the test ends. Removing it ahead of
  // the ASSERT also covers an early return.
  removeLogSink(sink);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"hit"}));
  // The lines are indexed below, so a wrong count has to stop the test. They follow the order of
  // the failing actions.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("button 'widget'"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("missing reference"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("noSuchOperation"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("wrong kind"), std::string::npos) << lines[3];
}

TEST_F(WidgetValues, CopiesKeepFileActionsButNotRunTimeListeners) {
  auto& rec = scene().createObject("menu").addComponent<ActionRecorder>();
  auto& b = obj.addComponent<Button>();
  OperationBinding a;
  a.target = &rec;
  a.op = "hit";
  b.onClick.push_back(a);
  int runtime = 0;
  b.addListener([&] { ++runtime; });
  // The recorder is not part of the copied object, so the copy's action still points at the same
  // one.
  GameObject& copy = scene().instantiate(obj);
  Button* cb = copy.getComponent<Button>();
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->listenerCount(), 0u);
  cb->click();
  // Only the copy was clicked, so this one call came through its copied action.
  EXPECT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(runtime, 0);
}

}  // namespace
}  // namespace sk::test
