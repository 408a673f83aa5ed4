/*
 * Loads scene files from a fixtures folder, and two scenes given as text, and checks what the
 * finished objects look like. The tests follow a file from its values, through references between
 * objects and template copies, to the order in which components come to life. That order is read
 * from a shared journal to which the components add a line as they run, so a test clears it before
 * the part it wants to observe.
 */
#include <gtest/gtest.h>

#include "platform/io/asset_files.h"
#include "support/field_zoo.h"

namespace sk::test {
namespace {

// The macro must expand to a string literal, since it is joined to the path by literal
// concatenation.
const std::string kFixtures = SKIDLINE_SOURCE_DIR "/tests/platform/io/fixtures";

// Notes at creation whether the last object of its tree already exists.
class CreationWitness : public Component {
 public:
  // The lookup uses the full path, so it answers "yes" only if the whole tree is in place and
  // linked when this runs.
  void onCreate() override {
    journal().push_back(std::string("witness sees last: ") +
                        (scene().find("tree/last") ? "yes" : "no"));
  }
};

}  // namespace
}  // namespace sk::test

// Makes the component available to files under the type name "TestCreationWitness". The namespaces
// are closed around this line and reopened after it; the class can still be named through sk::test
// because its unnamed namespace belongs to this same source file.
SK_REGISTER_COMPONENT_AS(sk::test::CreationWitness, "TestCreationWitness")

namespace sk::test {
namespace {

class SceneFileTest : public ::testing::Test {
 protected:
  // The journal outlives a single test, so entries from an earlier one are dropped before the
  // engine is set up.
  void SetUp() override {
    journal().clear();
    installAssetFiles(engine, kFixtures);
  }
  // Finds an object by its full path from the root and throws if there is none, so a test can use
  // the reference without a null check. If several objects share a path, the first one visited is
  // returned.
  GameObject& object(const std::string& path) {
    GameObject* o = nullptr;
    engine.scene().forEachObject([&](GameObject& g) {
      if (!o && objectPath(g) == path) o = &g;
    });
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Walks up the parents and puts each name in front: for a wheel under player, "wheel" becomes
  // "player/wheel".
  static std::string objectPath(const GameObject& g) {
    std::string p = g.name;
    for (auto* t = g.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
  }
  Engine engine;
};

// Compares with a small tolerance, since angles that pass through a quaternion seldom come back
// exact.
void expectVec(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(SceneFileTest, EveryFieldKindIsReadAndUnsetFieldsKeepTheirDefaults) {
  std::string err;
  ASSERT_TRUE(engine.loadSceneNow("fieldRound", &err)) << err;
  GameObject& zooObj = object("zoo");
  EXPECT_EQ(zooObj.tag, "Player");
  expectVec(zooObj.transform().localPosition(), {1, 2, 3});
  expectVec(zooObj.transform().localEulerAngles(), {0, 90, 0});
  expectVec(zooObj.transform().localScale(), {2, 2, 2});

  auto& z = *zooObj.getComponent<FieldZoo>();
  EXPECT_TRUE(z.flag);
  EXPECT_EQ(z.count, -3);
  EXPECT_FLOAT_EQ(z.speed, 2.5f);
  EXPECT_EQ(z.label, "hello");
  EXPECT_EQ(z.drive, Drive::All);
  EXPECT_EQ(z.v2, Vec2(3, 4));
  EXPECT_EQ(z.v3, Vec3(5, 6, 7));
  EXPECT_EQ(z.v4, Vec4(8, 9, 10, 11));
  EXPECT_EQ(z.tint, Color(1, 128 / 255.0f, 0, 1));
  expectVec(toEuler(z.turn), {0, 0, 90});
  // Keys come sorted by time with their tangents.
  ASSERT_EQ(z.power.keys.size(), 3u);
  EXPECT_EQ(z.power.keys[0].outTangent, 2);
  EXPECT_EQ(z.power.keys[1].value, 0.75f);
  EXPECT_EQ(z.power.keys[2].inTangent, 2);
  EXPECT_EQ(z.gears, (std::vector<float>{4, 2.5f}));
  EXPECT_EQ(z.grip.stiffness, 2);
  EXPECT_EQ(z.grip.extremumSlip, 0.4f);
  ASSERT_EQ(z.grips.size(), 2u);
  EXPECT_EQ(z.grips[0].extremumSlip, 0.3f);
  EXPECT_EQ(z.grips[0].asymptoteValue, 0.5f);
  EXPECT_EQ(z.grips[1].stiffness, 1);
  ASSERT_EQ(z.stages.size(), 1u);
  EXPECT_EQ(z.stages[0].name, "first");
  EXPECT_EQ(z.stages[0].object.get(), &object("zoo/wheel"));
  EXPECT_FLOAT_EQ(z.stages[0].fade.evaluate(1), 0.5f);
  ASSERT_EQ(z.stages[0].probes.size(), 2u);
  EXPECT_EQ(z.stages[0].probes[0]->label, "a");
  EXPECT_EQ(z.stages[0].probes[1]->label, "t");
  EXPECT_EQ(z.other.get(), &object("target"));
  EXPECT_EQ(z.probe->label, "w");
  EXPECT_EQ(z.anything.get(), z.stages[0].probes[0].get());
  ASSERT_TRUE(z.clip);
  EXPECT_EQ(z.clip.name, "beep");
  EXPECT_FALSE(zooObj.getComponents<Probe>()[0]->enabled());

  ASSERT_EQ(z.onClick.size(), 5u);
  // Invoking the bindings is what fills the call list compared next. The five entries cover an
  // operation without argument and ones taking an int, a float, a string and an object, and their
  // order shows that the list kept the order of the file.
  for (auto& b : z.onClick) EXPECT_TRUE(b.invoke());
  EXPECT_EQ(z.calls, (std::vector<std::string>{"poke", "setCount 5", "setSpeed 0.500000", "say hi",
                                               "select wheel"}));

  GameObject& defaultsObj = object("defaults");
  EXPECT_FALSE(defaultsObj.activeSelf());
  auto& d = *defaultsObj.getComponent<FieldZoo>();
  // A component made directly in code supplies the expected defaults, so this test needs no change
  // when a default does.
  FieldZoo fresh;
  EXPECT_EQ(d.count, fresh.count);
  EXPECT_EQ(d.label, fresh.label);
  EXPECT_EQ(d.gears, fresh.gears);
  EXPECT_EQ(d.power, fresh.power);
  EXPECT_EQ(d.tint, fresh.tint);
  EXPECT_EQ(d.drive, fresh.drive);
  EXPECT_FALSE(d.other.assigned());
  EXPECT_TRUE(d.onClick.empty());
}

TEST_F(SceneFileTest, ReferencesInsideATemplatePointAtEachInstancesOwnObjects) {
  std::string err;
  ASSERT_TRUE(engine.loadSceneNow("instances", &err)) << err;
  GameObject* templ = engine.findTemplate("zooCar");
  ASSERT_NE(templ, nullptr);
  // Two copies of one template are checked alike. If a reference still pointed into the template,
  // or into the other copy, the comparison with this car's own wheel would fail.
  for (const char* car : {"player", "rival"}) {
    SCOPED_TRACE(car);
    GameObject& root = object(car);
    GameObject& wheel = object(std::string(car) + "/wheel");
    auto& z = *root.getComponent<FieldZoo>();
    EXPECT_EQ(z.other.get(), &wheel);
    EXPECT_EQ(z.probe.get(), wheel.getComponent<Probe>());
    EXPECT_EQ(z.stages[0].object.get(), &root);
    EXPECT_EQ(z.stages[0].probes[0].get(), wheel.getComponent<Probe>());
    // A reference out of the template (to another template) stays.
    EXPECT_EQ(z.anything.get(), engine.findTemplate("zooWheel")->getComponent<Probe>());
    ASSERT_EQ(z.onClick.size(), 1u);
    EXPECT_EQ(z.onClick[0].target.get(), &z);
    EXPECT_EQ(z.onClick[0].objectArg.get(), &wheel);
  }
  expectVec(object("player").transform().position(), {0, 0, 5});
  EXPECT_FALSE(object("rival").activeSelf());
  // An instance takes further components and children after the template's own.
  auto rivalProbes = object("rival").getComponents<Probe>();
  // One probe only: the wheel has its own, but a search on the root doesn't include children. This
  // one was added by the instance, and its target is the copied wheel.
  ASSERT_EQ(rivalProbes.size(), 1u);
  EXPECT_EQ(rivalProbes[0]->target.get(), &object("rival/wheel"));
  EXPECT_EQ(object("rival").transform().child(1)->gameObject().name, "trailer");
  auto& pointer = *object("pointer").getComponent<Probe>();
  EXPECT_EQ(pointer.target.get(), &object("player/wheel"));
  EXPECT_EQ(pointer.peer.get(), object("rival/wheel").getComponent<Probe>());
  // A reference to a template from a scene yields the stored template itself, not a copy of it.
  EXPECT_EQ(object("pointer").getComponent<FieldZoo>()->other.get(), templ);
}

// Loads a tree from a scene file, then makes the same tree from a template, and expects identical
// journals.
TEST_F(SceneFileTest, CreationRunsAfterTheWholeSceneInFileOrderLikeInstantiation) {
  ASSERT_TRUE(engine.loadSceneNow("order"));
  std::vector<std::string> fromFile = journal();
  // Each object is created and enabled before the next is created, yet the witness near the start
  // already sees the last object. Building the whole tree therefore comes before the first
  // onCreate.
  std::vector<std::string> want = {"1.create", "1.enable", "witness sees last: yes",
                                   "2.create", "2.enable", "3.create",
                                   "3.enable", "4.create", "4.enable"};
  EXPECT_EQ(fromFile, want);

  journal().clear();
  GameObject* templ = engine.findTemplate("orderTree");
  ASSERT_NE(templ, nullptr);
  EXPECT_TRUE(journal().empty());  // templates are stored, never run
  Scene& s = engine.scene();
  // The first tree has to be gone before the copy is made. Otherwise the witness would find the
  // old "tree/last" and answer "yes" whatever the state of the new tree.
  s.destroy(*s.roots().front());
  s.processDestroys();
  // Removes whatever was logged while the old tree was torn down, leaving only the entries of the
  // copy.
  journal().clear();
  s.instantiate(*templ);
  EXPECT_EQ(journal(), fromFile);
}

TEST_F(SceneFileTest, AFileLoadedIntoARunningSceneComesToLifeWholeOrNotAtAll) {
  Scene& s = engine.scene();
  // Object a refers to b, which comes later in the text, so the reference can be resolved only
  // once both exist.
  std::string text =
      R"({"objects": [{"name": "a", "components": [{"type": "TestProbe", "fields": {"label": "a", "peer": {"object": "b"}}}]},
                                      {"name": "b", "components": [{"type": "TestProbe", "fields": {"label": "b"}}]}]})";
  ASSERT_EQ(loadSceneText(text, "extra.json", s).status, LoadStatus::Loaded);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
  EXPECT_EQ(s.find("a")->getComponent<Probe>()->peer.get(), s.find("b")->getComponent<Probe>());

  journal().clear();
  // The fault sits in the last object on purpose of order: c and its child d are valid and come
  // first, so they are the ones that would be left behind if loading stopped halfway.
  std::string broken =
      R"({"objects": [{"name": "c", "components": [{"type": "TestProbe", "fields": {"label": "c"}}],
                                        "children": [{"name": "d", "components": [{"type": "TestProbe", "fields": {"label": "d"}}]}]},
                                       {"name": "e", "components": [{"type": "TestProbe", "fields": {"ticks": true}}]}]})";
  LoadResult r = loadSceneText(broken, "broken.json", s);
  EXPECT_EQ(r.status, LoadStatus::Failed);
  EXPECT_EQ(r.error,
            "broken.json: object 'e', component 'TestProbe', field 'ticks': expected a whole "
            "number, got true");
  // Runs a frame so that a leftover object would get its chance to log something. Only entries of
  // a and b may appear, and the scene must still have just those two roots.
  engine.frame(0.02f);
  for (auto& e : journal()) EXPECT_TRUE(e[0] == 'a' || e[0] == 'b') << e;
  EXPECT_EQ(s.roots().size(), 2u);
}

}  // namespace
}  // namespace sk::test
