// A test component with one field of every kind a scene file can set, and a test asset kind.
#pragma once

#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/io/operation_binding.h"
#include "support/probe.h"

namespace sk::test {

enum class Drive { Front, Rear, All };
// The names stand in the enumerators' order; keep both lists in step.
SK_ENUM_NAMES(Drive, "Front", "Rear", "All")

// Known clip names: "beep" and "horn"; anything else fails to load.
struct TestClip : Asset {
  // Must equal the kind string registered in field_zoo.cpp.
  static constexpr const char* kAssetKind = "testclip";
};

// A record of plain floats, which FieldZoo holds both as a single field and as list elements.
struct Grip {
  static constexpr const char* kTypeName = "Grip";
  float extremumSlip = 0.4f, extremumValue = 1, asymptoteSlip = 0.8f, asymptoteValue = 0.5f,
        stiffness = 1;
  static void describe(RecordBuilder<Grip>& b) {
    b.field("extremumSlip", &Grip::extremumSlip)
        .field("extremumValue", &Grip::extremumValue)
        .field("asymptoteSlip", &Grip::asymptoteSlip)
        .field("asymptoteValue", &Grip::asymptoteValue)
        .field("stiffness", &Grip::stiffness);
  }
};

// A record with references inside it. Through FieldZoo::stages its probes form a list within a
// list.
struct Stage {
  static constexpr const char* kTypeName = "Stage";
  std::string name = "stage";
  Ref<GameObject> object;
  Curve fade;
  std::vector<Ref<Probe>> probes;
  static void describe(RecordBuilder<Stage>& b) {
    b.field("name", &Stage::name)
        .field("object", &Stage::object)
        .field("fade", &Stage::fade)
        .field("probes", &Stage::probes);
  }
};

class FieldZoo : public Component {
 public:
  bool flag = false;
  // Starting at 7 rather than 0 lets a test tell an untouched field from one set to 0.
  int count = 7;
  float speed = 1.5f;
  std::string label = "zoo";
  Drive drive = Drive::Rear;
  Vec2 v2{1, 2};
  Vec3 v3{1, 2, 3};
  Vec4 v4{1, 2, 3, 4};
  Color tint{0.5f, 0.5f, 0.5f, 1};
  Quat turn = identityQuat();
  Curve power = Curve::linear(0, 0, 1, 1);
  // Three starting entries make replacing the list differ from appending to it: two new values
  // would leave 2 entries or 5.
  std::vector<float> gears{3.6f, 2.1f, 1.4f};
  Grip grip;
  std::vector<Grip> grips;
  std::vector<Stage> stages;
  Ref<GameObject> other;
  Ref<Probe> probe;
  // Typed as the base class, so it can refer to a Probe or another FieldZoo alike.
  Ref<Component> anything;
  AssetRef<TestClip> clip;
  std::vector<OperationBinding> onClick;

  // Operations of every argument kind, recorded in calls.
  std::vector<std::string> calls;
  void poke() { calls.push_back("poke"); }
  // Only records the call: setCount(3) adds "setCount 3" while count keeps its value.
  void setCount(int n) { calls.push_back("setCount " + std::to_string(n)); }
  // std::to_string writes a float with six decimals, so 2.5 is recorded as "setSpeed 2.500000";
  // expected strings need the zeros.
  void setSpeed(float s) { calls.push_back("setSpeed " + std::to_string(s)); }
  void say(std::string s) { calls.push_back("say " + s); }
  // An empty reference is recorded as "select none", the same entry an object named "none" would
  // give.
  void select(Ref<GameObject> o) {
    calls.push_back("select " + (o ? o->name : std::string("none")));
  }

  // Binds each name to its member, fields first and then the operations. A new member needs an
  // entry here as well; calls has none, so it is reached only from code.
  static void describe(ComponentBuilder<FieldZoo>& b) {
    b.field("flag", &FieldZoo::flag)
        .field("count", &FieldZoo::count)
        .field("speed", &FieldZoo::speed)
        .field("label", &FieldZoo::label)
        .field("drive", &FieldZoo::drive)
        .field("v2", &FieldZoo::v2)
        .field("v3", &FieldZoo::v3)
        .field("v4", &FieldZoo::v4)
        .field("tint", &FieldZoo::tint)
        .field("turn", &FieldZoo::turn)
        .field("power", &FieldZoo::power)
        .field("gears", &FieldZoo::gears)
        .field("grip", &FieldZoo::grip)
        .field("grips", &FieldZoo::grips)
        .field("stages", &FieldZoo::stages)
        .field("other", &FieldZoo::other)
        .field("probe", &FieldZoo::probe)
        .field("anything", &FieldZoo::anything)
        .field("clip", &FieldZoo::clip)
        .field("onClick", &FieldZoo::onClick)
        .op("poke", &FieldZoo::poke)
        .op("setCount", &FieldZoo::setCount)
        .op("setSpeed", &FieldZoo::setSpeed)
        .op("say", &FieldZoo::say)
        .op("select", &FieldZoo::select);
  }
};

}  // namespace sk::test
