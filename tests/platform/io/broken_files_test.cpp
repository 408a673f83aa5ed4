/*
 * Feeds an engine asset files it must refuse, and checks the wording of the error as well as what
 * is left standing afterwards. A table pairs scene texts with expected messages; each text
 * overwrites the same scene file and is loaded while a good scene is current, and that scene has
 * to survive. The other tests cover templates that fail or contain themselves, the object limit
 * counted across template copies, and names or symlinks that lead out of the assets folder. They
 * share a fixture that fills a temporary folder and points the engine at it, and files written
 * after that point are picked up too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io/asset_files.h"
#include "support/field_zoo.h"
#include "support/temp_assets.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;

// A scene "bad" of one object car > wheels > 0 whose zoo component gets the given fields.
std::string carWith(const std::string& fields, const std::string& extraObjects = "") {
  // The fields argument is the inside of a JSON object, without its braces. The extra objects land
  // after car in the top list, so their text has to begin with a comma, as in the "ambiguous path"
  // case. This nesting fixes the places quoted in the table: the zoo's speed is at
  // /objects/0/children/0/children/0/components/0/fields/speed. The probe sits on car alone, which
  // lets a case point at car/wheels as an object that lacks one.
  return R"({"objects": [{"name": "car", "components": [{"type": "TestProbe"}], "children": [
            {"name": "wheels", "children": [{"name": "0", "components": [
              {"type": "TestFieldZoo", "fields": {)" +
         fields + R"(}}]}]}]})" + extraObjects + "]}";
}

// One refused scene: a label for the failure trace, the whole text of the file and the start of
// the error it must give. The message is matched as a substring, so an entry may stop early, as
// those that end inside a list of field names do.
struct Broken {
  const char* what;
  std::string text;
  std::string message;  // expected after "assets/scenes/bad.json: "
};

// The place prefix for faults inside the zoo component. It spells out the tree that carWith
// builds, so a renamed object there has to be renamed here too.
const std::string kZoo = "object 'car/wheels/0', component 'TestFieldZoo', ";

// Each entry is loaded by itself, so their order carries no meaning and a new one can go anywhere.
// The quoted positions are counted from 1: in the "malformed" text the brace after the stray comma
// is character 27, and in the "bad UTF-8" text the 0xff byte is character 24, so editing either
// text moves its column. The number cases sit just past a type's range: 1e39 is above the largest
// float, about 3.4e38, and 3000000000 is above 2147483647. Entries that name brokenPart or loopA
// need the templates written by the fixture.
std::vector<Broken> brokenScenes() {
  return {
      {"malformed", R"({"objects": [{"name": "a",}]})",
       "malformed JSON: parse error at line 1, column 27: syntax error while parsing object key"},
      {"empty file", "", "malformed JSON"},
      {"not an object at the top", "[]", "expected an object at the top, got a list"},
      {"no objects", R"({"object": []})", "unknown key 'object' at the top"},
      {"unknown format", R"({"format": 2, "objects": []})", "format 2 is not one this game reads"},
      {"duplicate key", carWith(R"("speed": 1, "speed": 2)"),
       "the key 'speed' appears twice in one object (at "
       "/objects/0/children/0/children/0/components/0/fields/speed)"},
      {"unknown component",
       R"({"objects": [{"name": "car", "children": [{"name": "wheels", "children": [
            {"name": "0", "components": [{"type": "Hovercraft"}]}]}]}]})",
       "object 'car/wheels/0': unknown component 'Hovercraft'"},
      {"unknown field", carWith(R"("mass": 1200)"),
       kZoo + "field 'mass': unknown field (fields: flag, count, speed,"},
      {"wrong type", carWith(R"("speed": "heavy")"),
       kZoo + "field 'speed': expected a number, got \"heavy\""},
      {"float out of range", carWith(R"("speed": 1e39)"),
       kZoo + "field 'speed': the number 1e+39 is out of range"},
      {"int with a fraction", carWith(R"("count": 1.5)"),
       kZoo + "field 'count': expected a whole number, got 1.5"},
      {"int out of range", carWith(R"("count": 3000000000)"),
       kZoo + "field 'count': the number 3000000000 is out of range"},
      {"bool", carWith(R"("flag": 1)"), kZoo + "field 'flag': expected true or false, got 1"},
      {"unknown enum name", carWith(R"("drive": "Fast")"),
       kZoo + "field 'drive': unknown value 'Fast', expected one of Front, Rear, All"},
      {"vector element", carWith(R"("v3": [1, "a", 3])"),
       kZoo + "field 'v3[1]': expected a number, got \"a\""},
      {"vector size", carWith(R"("v2": [1, 2, 3])"),
       kZoo + "field 'v2': expected [x, y], got a list"},
      {"colour", carWith(R"("tint": "#12345g")"), kZoo + "field 'tint': expected a colour"},
      {"zero quaternion", carWith(R"("turn": [0, 0, 0, 0])"),
       kZoo + "field 'turn': the quaternion [0,0,0,0] is not a rotation"},
      {"curve key", carWith(R"("power": [[0, 1], [1]])"),
       kZoo + "field 'power[1]': expected a key [time, value]"},
      {"record field", carWith(R"("grips": [{}, {"stiffness": "x"}])"),
       kZoo + "field 'grips[1].stiffness': expected a number, got \"x\""},
      {"unknown record field", carWith(R"("grip": {"stifness": 1})"),
       kZoo + "field 'grip': unknown field 'stifness' of Grip (fields: extremumSlip,"},
      {"dangling path", carWith(R"("other": {"object": "car/nope"})"),
       kZoo +
           "field 'other': no object 'car/nope' in this file (nothing named 'nope' under 'car')"},
      {"dangling id", carWith(R"("stages": [{"probes": [{"id": "ghost"}]}])"),
       kZoo + "field 'stages[0].probes[0]': no object or component has the id 'ghost'"},
      {"object without the component", carWith(R"("probe": {"object": "car/wheels"})"),
       kZoo + "field 'probe': 'car/wheels' has no TestProbe component"},
      {"component of another type",
       carWith(R"("probe": {"object": "car/wheels/0", "component": "TestFieldZoo"})"),
       kZoo + "field 'probe': a TestFieldZoo is not a TestProbe"},
      {"reference shape", carWith(R"("other": "car")"),
       kZoo + "field 'other': expected an object reference"},
      {"ambiguous path",
       carWith(R"("other": {"object": "twin"})", R"(, {"name": "twin"}, {"name": "twin"})"),
       kZoo +
           "field 'other': the path 'twin' is ambiguous: more than one object is named 'twin' at "
           "the top of the file; give the object an id"},
      {"template name", carWith(R"("other": {"template": "../secrets"})"),
       kZoo + "field 'other': '../secrets' is not a template name"},
      {"missing template", carWith(R"("other": {"template": "nowhere"})"),
       kZoo + "field 'other': template 'nowhere': no template named 'nowhere'"},
      {"asset name", carWith(R"("clip": "../../etc/passwd")"),
       kZoo + "field 'clip': '../../etc/passwd' is not an asset name"},
      {"missing asset", carWith(R"("clip": "siren")"),
       kZoo + "field 'clip': cannot load testclip 'siren': no clip file"},
      {"unknown operation",
       carWith(R"("onClick": [{"target": {"object": "car/wheels/0"}, "op": "explode"}])"),
       kZoo + "field 'onClick[0].op': TestFieldZoo has no operation 'explode' (operations: "
              "poke, say, "
              "select, setCount, setSpeed)"},
      {"no component of the object offers it",
       carWith(R"("onClick": [{"targetObject": {"object": "car/wheels"}, "op": "poke"}])"),
       kZoo + "field 'onClick[0].op': no component of 'car/wheels' has an operation 'poke'"},
      {"wrong argument kind",
       carWith(
           R"("onClick": [{"target": {"object": "car/wheels/0"}, "op": "setCount", "arg": "string", "stringArg": "five"}])"),
       kZoo + "field 'onClick[0].arg': 'setCount' takes a whole number, not 'string'"},
      {"argument value of the wrong type",
       carWith(
           R"("onClick": [{"target": {"object": "car/wheels/0"}, "op": "setCount", "arg": "int", "intArg": "five"}])"),
       kZoo + "field 'onClick[0].intArg': expected a whole number, got \"five\""},
      {"argument to an operation without one",
       carWith(
           R"("onClick": [{"target": {"object": "car/wheels/0"}, "op": "poke", "arg": "int"}])"),
       kZoo + "field 'onClick[0].arg': 'poke' takes no argument"},
      {"missing argument",
       carWith(R"("onClick": [{"target": {"object": "car/wheels/0"}, "op": "say"}])"),
       kZoo + "field 'onClick[0]': 'say' needs an argument (a string)"},
      {"argument in another kind's key",
       carWith(
           R"("onClick": [{"target": {"object": "car/wheels/0"}, "op": "say", "arg": "string", "intArg": 3}])"),
       kZoo + "field 'onClick[0].intArg': intArg is given but arg is 'string'"},
      {"unknown argument kind",
       carWith(
           R"("onClick": [{"target": {"object": "car/wheels/0"}, "op": "say", "arg": "text"}])"),
       kZoo + "field 'onClick[0].arg': unknown value 'text', expected one of none, int, float, "
              "string, object, value"},
      {"the old keys",
       carWith(R"("onClick": [{"target": {"object": "car/wheels/0"}, "operation": "poke"}])"),
       kZoo + "field 'onClick[0]': unknown field 'operation' of OperationBinding (fields: target, "
              "targetObject, op, arg,"},
      {"binding without target", carWith(R"("onClick": [{"op": "poke"}])"),
       kZoo + "field 'onClick[0]': the binding has no target (target or targetObject)"},
      {"binding with two targets",
       carWith(
           R"("onClick": [{"target": {"object": "car/wheels/0"}, "targetObject": {"object": "car"}, "op": "poke"}])"),
       kZoo + "field 'onClick[0]': the binding has both a target and a targetObject; give one"},
      {"binding without operation",
       carWith(R"("onClick": [{"target": {"object": "car/wheels/0"}}])"),
       kZoo + "field 'onClick[0]': the binding has no operation (op)"},
      {"object key", R"({"objects": [{"name": "car", "positon": [0, 0, 0]}]})",
       "object 'car': unknown key 'positon'"},
      {"transform",
       R"({"objects": [{"name": "car", "children": [{"name": "w", "position": [1, 2]}]}]})",
       "object 'car/w', field 'position': expected [x, y, z], got a list"},
      {"rotation", R"({"objects": [{"name": "car", "rotation": {"euler": [0, "up", 0]}}]})",
       "object 'car', field 'rotation.euler[1]': expected a number, got \"up\""},
      {"name with a slash", R"({"objects": [{"name": "a/b"}]})",
       "object 'a/b': the name must be 1 to 256 bytes without '/'"},
      {"no name", R"({"objects": [{"tag": "x"}]})",
       "object '#0': an object needs a name (or a template)"},
      {"taken id", R"({"objects": [{"name": "a", "id": "x"}, {"name": "b", "id": "x"}]})",
       "object 'b': the id 'x' is already taken in this file"},
      {"component entry",
       R"({"objects": [{"name": "a", "components": [{"type": "TestProbe", "feilds": {}}]}]})",
       "object 'a', component 'TestProbe': unknown key 'feilds'"},
      {"template instance name", R"({"objects": [{"template": "../../x"}]})",
       "object '#0': 'template' must be a template name, got \"../../x\""},
      {"broken template", R"({"objects": [{"template": "brokenPart"}]})",
       "object '#0': template 'brokenPart': assets/templates/brokenPart.json: object 'part', "
       "component 'TestProbe', field 'ticks': expected a whole number, got \"many\""},
      {"template cycle", R"({"objects": [{"template": "loopA"}]})",
       "object '#0': template 'loopA': assets/templates/loopA.json: object 'a': template 'loopB': "
       "assets/templates/loopB.json: object 'b': template 'loopA': template 'loopA' contains "
       "itself "
       "(loopA > loopB > loopA)"},
      {"deep nesting", R"({"objects": [)" + std::string(200, '[') + std::string(200, ']') + "]}",
       "values nest deeper than 96 levels (at /objects/0/0/0/"},
      {"long list",
       carWith(R"("gears": [)" +
               [] {
                 // One zero followed by 70000 more makes a list of 70001 elements. The limit is
                 // 65536, so indices 0 to 65535 pass and the refusal comes at index 65536, the
                 // number that ends the expected path. The length is built in a loop because a
                 // text this long can't sensibly be written out.
                 std::string s = "0";
                 for (int i = 0; i < 70000; ++i) s += ",0";
                 return s;
               }() +
               "]"),
       "a list is longer than 65536 (at "
       "/objects/0/children/0/children/0/components/0/fields/gears/65536)"},
      {"long string", carWith(R"("label": ")" + std::string(70000, 'x') + "\""),
       "a string is longer than 65536 bytes (at "
       "/objects/0/children/0/children/0/components/0/fields/label)"},
      {"bad UTF-8", "{\"objects\": [{\"name\": \"\xff\"}]}",
       "malformed JSON: parse error at line 1, column 24: syntax error while parsing value - "
       "invalid string: ill-formed UTF-8 byte"},
  };
}

// Gives each test its own folder of assets and its own engine reading from it, so files and scenes
// don't carry over between tests.
class BrokenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene that stays current while others are refused. Its single probe reports to the
    // journal, and its name is what the tests look for afterwards.
    files.scene(
        "good",
        R"({"objects": [{"name": "keeper", "components": [{"type": "TestProbe", "fields": {"label": "keeper"}}]}]})");
    // A template that is well-formed JSON but gives text to a field that takes a whole number, so
    // it fails on its values and not on its syntax.
    files.templ(
        "brokenPart",
        R"({"root": {"name": "part", "components": [{"type": "TestProbe", "fields": {"ticks": "many"}}]}})");
    // Two templates whose roots are instances of each other. Starting from loopA the chain is
    // loopA > loopB > loopA, which the loader has to notice instead of following it without end.
    // Writing them does no harm by itself, since the fault shows only when one of them is asked
    // for.
    files.templ("loopA", R"({"root": {"name": "a", "template": "loopB"}})");
    files.templ("loopB", R"({"root": {"name": "b", "template": "loopA"}})");
    installAssetFiles(engine, files.dir());
  }
  // Declared before the engine, so it is built first and destroyed last: the engine never outlives
  // the object that owns the folder it reads.
  TempAssets files;
  Engine engine;
};

// Runs the whole table against one engine. Sharing it is deliberate in effect: a case that left
// something behind would also show in the checks after the loop.
TEST_F(BrokenFilesTest, EachFaultIsNamedByFileAndPlaceAndTheCurrentSceneStays) {
  // Has to succeed before anything else, because the later checks compare against this scene.
  ASSERT_TRUE(engine.loadSceneNow("good"));
  // Drops what the keeper's probe logged while it was coming to life. From here on an entry in the
  // journal would mean that a component of a refused file ran.
  journal().clear();
  for (const Broken& b : brokenScenes()) {
    SCOPED_TRACE(b.what);
    // Replaces the previous case under the same name, so the loader must read the file again on
    // each turn and can't answer from an earlier attempt.
    files.scene("bad", b.text);
    // Fresh for each case, so a message left by the previous one can't satisfy the match.
    std::string err;
    EXPECT_FALSE(engine.loadSceneNow("bad", &err));
    // The path and the message are joined before matching, so the message must follow the file
    // name directly. A match somewhere later in a longer error would not count.
    EXPECT_THAT(err, HasSubstr("assets/scenes/bad.json: " + b.message));
    EXPECT_EQ(engine.scene().name(), "good");
  }
  // Nothing of a refused file came to life, and the kept scene is untouched.
  EXPECT_TRUE(journal().empty());
  // Stops the test on null, as the next line dereferences the result.
  ASSERT_NE(engine.scene().find("keeper"), nullptr);
  EXPECT_NE(engine.scene().find("keeper")->getComponent<Probe>(), nullptr);
  // The same refusal through the other entry point, called here without an error string. The file
  // still holds the last entry of the table, the one with the bad byte. The frame that follows
  // gives a scene change that had been queued by mistake the chance to happen before the name is
  // checked again.
  EXPECT_FALSE(engine.loadScene("bad"));
  engine.frame(0.02f);
  EXPECT_EQ(engine.scene().name(), "good");
}

// A failed template must not leave a half-built tree among the stored ones. With loopA this covers
// a nested failure as well, since loading it also starts on loopB before the cycle is found.
TEST_F(BrokenFilesTest, ARefusedTemplateLeavesNothingInTheStore) {
  // Taken before any template is requested, so the final comparison covers both failed requests
  // together.
  size_t before = engine.templateStore().roots().size();
  std::string err;
  EXPECT_EQ(engine.findTemplate("brokenPart", &err), nullptr);
  EXPECT_THAT(err, HasSubstr("assets/templates/brokenPart.json: object 'part'"));
  EXPECT_EQ(engine.findTemplate("loopA", &err), nullptr);
  EXPECT_EQ(engine.templateStore().roots().size(), before);
}

// The limit applies to the objects a file produces, not to the entries it lists. The template
// "four" makes 4 objects, a root and three children, so two entries give 8 and stay within 10,
// while three give 12 and are refused.
TEST_F(BrokenFilesTest, ObjectCountIncludesTemplateCopies) {
  // A separate engine, so the low limit is installed here alone and the fixture's engine keeps the
  // defaults. Both read the same folder.
  Engine small;
  FileLimits limits;
  limits.maxObjects = 10;
  installAssetFiles(small, files.dir(), limits);
  files.templ(
      "four",
      R"({"root": {"name": "r", "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]}})");
  files.scene("two", R"({"objects": [{"template": "four"}, {"template": "four"}]})");
  files.scene("three",
              R"({"objects": [{"template": "four"}, {"template": "four"}, {"template": "four"}]})");
  std::string err;
  EXPECT_TRUE(small.loadSceneNow("two", &err)) << err;
  // Fails at the third entry, the one that crosses the limit. The entry has no name of its own, so
  // the error shows its position counted from 0, '#2'.
  EXPECT_FALSE(small.loadSceneNow("three", &err));
  EXPECT_THAT(
      err, HasSubstr("assets/scenes/three.json: object '#2': the file makes more than 10 objects"));
}

// Checks two separate barriers. Names that could step out of the folder are refused for their
// spelling, and a link with an acceptable name is refused for where it leads. The target is a
// valid scene, so a load that did reach it would succeed and be noticed, not fail for some other
// reason.
TEST_F(BrokenFilesTest, NoNameOrLinkReachesAFileOutsideTheAssetsFolder) {
  // A perfectly good scene just outside the folder, and links to it from inside.
  std::string good = R"({"objects": [{"name": "intruder"}]})";
  std::ofstream(files.outside() + "/outside.json") << good;
  std::ofstream(files.outside() + "/scenes.json") << good;
  // One link among the scenes and one among the templates, because the two kinds are loaded
  // through different calls and both must check the target.
  std::filesystem::create_symlink(files.outside() + "/outside.json",
                                  files.dir() + "/scenes/link.json");
  std::filesystem::create_symlink(files.outside() + "/outside.json",
                                  files.dir() + "/templates/link.json");

  // Besides paths with dots and slashes, the list holds near misses of files that do exist: "good"
  // with a line break and "link" with a trailing space. They must be refused as they stand, not
  // trimmed into a valid name.
  for (const char* name : {"../outside", "../../outside", "/etc/passwd", "scenes/../../outside",
                           "outside.json", "", "good\n", "..", "link "}) {
    SCOPED_TRACE(name);
    std::string err;
    EXPECT_FALSE(engine.loadSceneNow(name, &err));
    EXPECT_EQ(engine.findTemplate(name, &err), nullptr);
    std::string text;
    // Asks the reader directly, below the engine, so the refusal doesn't depend on a check made by
    // the callers. The output text must stay empty too, so no content slips out beside the failed
    // status.
    EXPECT_EQ(readAssetFile(files.dir(), "scenes", name, text).status, LoadStatus::Failed);
    EXPECT_TRUE(text.empty());
  }
  std::string err;
  // The name "link" passes the spelling rules and the file is there, so the refusal can only come
  // from following the link. The error names the link's own path inside the folder, not its
  // target.
  EXPECT_FALSE(engine.loadSceneNow("link", &err));
  EXPECT_THAT(err, HasSubstr("assets/scenes/link.json: leads outside the assets folder"));
  EXPECT_EQ(engine.findTemplate("link", &err), nullptr);
  EXPECT_THAT(err, HasSubstr("assets/templates/link.json: leads outside the assets folder"));
  // The object exists only in the outside file, so finding it would prove that the content was
  // loaded after all.
  EXPECT_EQ(engine.scene().find("intruder"), nullptr);

  // Asset names may have folders, underscores, hyphens and dots inside a part. The refused list
  // below marks the edges: an empty name or part, a parent step, a leading or trailing slash, a
  // leading dot, a backslash and a space.
  EXPECT_TRUE(isAssetName("cars/blue_body.v2"));
  EXPECT_TRUE(isAssetName("engine-low"));
  for (const char* bad : {"", "../x", "a/../../b", "/abs", "a//b", "a/", ".hidden", "a\\b", "a b"})
    EXPECT_FALSE(isAssetName(bad)) << bad;
}

}  // namespace
}  // namespace sk::test
