// A race built in code: a closed track of nodes tagged "path", race cars with the layout the
// drivetrain expects, the race manager with its HUD labels and results row, and a catalogue
// template of the player's car. Frames are real engine frames with real physics.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "garage/carModifier.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "race/GameManager.h"
#include "race/finishTrigger.h"
#include "support/prefs_dir.h"
#include "support/test_car.h"
#include "vehicle/carEffects.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"
#include "vehicle/trackWaypoints.h"

namespace game::test {

// A drivable car on root: the test chassis (1200 kg, four wheels under "wheelColliders") plus
// wheel meshes, centre of mass, drivetrain, input, effects and the finish detector.
inline controller& dressRaceCar(sk::GameObject& root, const std::string& carName,
                                const std::string& tag) {
  sk::Scene& s = root.scene();
  const sk::test::TestCarBuild dims;
  root.name = carName;
  root.tag = tag;
  auto& body = root.addComponent<sk::Rigidbody>();
  body.mass = dims.mass;
  auto& box = root.addComponent<sk::BoxCollider>();
  box.size = dims.bodySize;
  box.center = dims.bodyCenter;
  sk::GameObject& group = s.createObject("wheelColliders", &root.transform());
  sk::GameObject& meshes = s.createObject("wheelMeshes", &root.transform());
  // Front pair first, then rear, with -x before +x in each pair. The index becomes the object's
  // name under both groups, so wheel collider "2" and mesh "2" belong to the same corner;
  // reordering the mounts changes which wheels count as front.
  const sk::Vec3 mounts[4] = {{-dims.halfTrack, 0, dims.frontAxle},
                              {dims.halfTrack, 0, dims.frontAxle},
                              {-dims.halfTrack, 0, dims.rearAxle},
                              {dims.halfTrack, 0, dims.rearAxle}};
  for (int i = 0; i < 4; ++i) {
    sk::GameObject& w = s.createObject(std::to_string(i), &group.transform());
    w.transform().setLocalPosition(mounts[i]);
    auto& wheel = w.addComponent<sk::WheelCollider>();
    wheel.radius = dims.wheelRadius;
    wheel.suspensionDistance = dims.suspensionDistance;
    wheel.suspensionSpring = dims.spring;
    // The mesh holders are bare transforms left at the group's origin, with nothing to draw. They
    // only give each wheel's pose somewhere to go.
    s.createObject(std::to_string(i), &meshes.transform());
  }
  s.createObject("mass", &root.transform()).transform().setLocalPosition(dims.centerOfMass);
  auto& c = root.addComponent<controller>();
  c.carName = carName;
  c.maxRPM = 6500;
  c.minRPM = 2500;
  // Five ratios go with four change speeds below; keep the second list one entry shorter when
  // adding a gear.
  c.gears = {3.2f, 2.2f, 1.6f, 1.2f, 0.95f};
  c.gearChangeSpeed = {30, 60, 95, 130};
  c.enginePower = sk::Curve::smooth({{0, 300}, {3000, 500}, {6000, 600}, {8000, 400}});
  root.addComponent<inputManager>();
  // Each car gets a material of its own, so a change to one car's brake lights can't show on
  // another's.
  root.addComponent<carEffects>().brakeLights =
      sk::AssetRef<sk::Material>(std::make_shared<sk::Material>());
  root.addComponent<finishTrigger>().Controller = &c;
  return c;
}

// Four levels (0, 100, 200, 300) of engine, handling, nitrous and wheels, with a wheel set per
// level.
inline carModifier& addUpgrades(sk::GameObject& root, controller& c) {
  // One price list serves all four upgrades, indexed by level, with level 0 free. The loop below
  // makes one wheel set per price, so its count of 4 must follow the list's length.
  auto& m = root.addComponent<carModifier>();
  m.controllerRef = &c;
  const std::vector<int> prices = {0, 100, 200, 300};
  m.engineUpgrade = m.handlingUpgrade = m.nitrusUpgrade = m.wheelUpgrade = true;
  m.P_engineUpgrade = m.P_handlingUpgrade = m.P_nitrusUpgrade = m.P_wheelUpgrade = prices;
  for (int i = 0; i < 4; ++i)
    m.L_wheelUpgrade.emplace_back(
        &root.scene().createObject("wheelSet" + std::to_string(i), &root.transform()));
  return m;
}

// The root is placed before dressRaceCar adds the body and colliders, so they are added at the
// final pose. The default rotation is the identity, w first. The scene owns the car; callers only
// borrow the reference.
inline sk::GameObject& buildRaceCar(sk::Scene& s, const std::string& carName,
                                    const std::string& tag, sk::Vec3 pos,
                                    sk::Quat rot = sk::Quat(1, 0, 0, 0)) {
  sk::GameObject& root = s.createObject(carName);
  root.transform().setPositionAndRotation(pos, rot);
  dressRaceCar(root, carName, tag);
  return root;
}

// The component is dereferenced unchecked, so the car must have been through dressRaceCar. The
// same holds for inputOf.
inline controller& controllerOf(sk::GameObject& car) {
  return *car.getComponent<controller>();
}
inline inputManager& inputOf(sk::GameObject& car) {
  return *car.getComponent<inputManager>();
}

// Every node number here must lie in 0 to nodes - 1, because buildRace uses it to index a per-node
// count. Repeating a node is fine: those cars are spread sideways.
struct RaceSetup {
  std::vector<int> aiNodes = {4, 6};  // one "AI" car at each of these nodes
  int playerNode = 2;
  int nodes = 40;
  float radius = 80;  // of the circular track, m
  // Seconds on the manager's countdown; the default 4 lasts 200 frames of 1/50 s.
  float timeLeft = 4;
  bool upgrades = false;  // the player's template offers engine, handling, nitrous and wheels
};

// The objects a test reads, looked up by name after the scene is loaded.
struct RaceView {
  // These pointers are borrowed from the loaded scene and must not be used once it is replaced or
  // the engine is gone.
  GameManager* manager = nullptr;
  sk::Text* kph = nullptr;
  sk::Text* rank = nullptr;
  sk::Text* gear = nullptr;
  sk::Text* countdown = nullptr;
  sk::Text* prize = nullptr;
  sk::Slider* gauge = nullptr;
  sk::GameObject* needle = nullptr;
  sk::GameObject* folder = nullptr;
  sk::GameObject* backImage = nullptr;
};

// A test calls loadRace once to build and load the scene, then advances it with steps or seconds
// and reads the returned RaceView.
class RaceTest : public ::testing::Test {
 protected:
  // Declared before the engine so that it is destroyed after it: the engine keeps a pointer to
  // this store.
  sk::test::PrefsDir prefsDir;
  sk::Engine engine;

  void SetUp() override { engine.setService(&prefsDir.store); }

  // Node 0 is at the origin and the circle's centre at (0, 0, radius). With 40 nodes and a radius
  // of 80, node 10 is at (80, 0, 80) and node 20 at (0, 0, 160), with neighbours about 12.6 m
  // apart along the arc.
  static sk::Vec3 trackPoint(const RaceSetup& r, int i) {
    float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(r.nodes);
    return {r.radius * std::sin(a), 0, -r.radius * std::cos(a) + r.radius};
  }

  // Registers the player's catalogue car and the race scene "race", and loads it.
  RaceView loadRace(const RaceSetup& r = {}) {
    // Registered before the scene loads, because buildRace looks the template up by this name.
    // Both callbacks copy r, since they are kept by the engine and r may be a temporary default
    // argument.
    engine.registerTemplate("playerCar", [r](sk::GameObject& root) {
      controller& c = dressRaceCar(root, "Blue", "Player");
      if (r.upgrades) addUpgrades(root, c);
    });
    engine.registerScene("race", [this, r](sk::Scene& s) { buildRace(s, r); });
    // EXPECT, not ASSERT, because gtest's ASSERT macros return without a value and this function
    // must return a RaceView.
    EXPECT_TRUE(engine.loadSceneNow("race"));
    RaceView v;
    sk::Scene& s = engine.scene();
    v.manager = s.findObjectOfType<GameManager>();
    sk::Transform& hud = s.find("hud")->transform();
    // Lookups are by name and unchecked, so each name here must match an object buildRace puts
    // under "hud".
    auto obj = [&](const char* n) { return &hud.find(n)->gameObject(); };
    auto text = [&](const char* n) { return obj(n)->getComponent<sk::Text>(); };
    v.kph = text("kph");
    v.rank = text("rank");
    v.gear = text("gear");
    v.countdown = text("countdown");
    v.prize = text("prize");
    v.gauge = obj("gauge")->getComponent<sk::Slider>();
    v.needle = obj("needle");
    v.folder = obj("rows");
    v.backImage = obj("back");
    return v;
  }

  // No car tagged "Player" is built here: that tag comes only from the "playerCar" template, which
  // the manager is given through its vehicle list along with the start position.
  void buildRace(sk::Scene& s, const RaceSetup& r) {
    sk::test::buildGround(s);
    sk::GameObject& path = s.createObject("path");
    path.tag = "path";
    auto& track = path.addComponent<trackWaypoints>();
    for (int i = 0; i < r.nodes; ++i) {
      sk::GameObject& n = s.createObject("n" + std::to_string(i), &path.transform());
      n.transform().setLocalPosition(trackPoint(r, i));
      track.nodes.emplace_back(&n);
    }
    // Cars at the same node stand side by side, 3 m apart across the track.
    std::vector<int> atNode(r.nodes, 0);
    // Slots run outward from the centre: the first car at a node stands on it, the next 3 m
    // further out. With aiNodes {4, 4} and radius 80 they stand 80 m and 83 m from the centre.
    // Each call takes a slot, so call it once per car. The 0.4 m lift starts cars above the
    // ground.
    auto place = [&](int node) {
      sk::Vec3 p = trackPoint(r, node);
      sk::Vec3 out = glm::normalize(p - sk::Vec3(0, 0, r.radius));
      return p + out * (3.0f * static_cast<float>(atNode[node]++)) + sk::Vec3(0, 0.4f, 0);
    };
    for (size_t i = 0; i < r.aiNodes.size(); ++i)
      buildRaceCar(s, "AI" + std::to_string(i), "AI", place(r.aiNodes[i]));
    sk::GameObject& start = s.createObject("start");
    // Placed after the computer cars, so if one shares the player's node, the start takes the
    // outer slot.
    start.transform().setPosition(place(r.playerNode));
    // Turns +z to +x, the track's direction at node 0. At the default node 2 the track has already
    // curved 18 degrees away from that.
    start.transform().setRotation(sk::angleAxis(90.0f, sk::Vec3(0, 1, 0)));

    sk::GameObject& hud = s.createObject("hud");
    auto label = [&](const char* n, const char* initial) -> sk::Text& {
      sk::GameObject& o = s.createObject(n, &hud.transform());
      o.addComponent<sk::RectTransform>();
      auto& t = o.addComponent<sk::Text>();
      t.text = initial;
      return t;
    };
    sk::Text& kph = label("kph", "-");
    sk::Text& rank = label("rank", "scene");
    sk::Text& gear = label("gear", "N");
    sk::Text& countdown = label("countdown", "ready");
    sk::Text& prize = label("prize", "");
    sk::GameObject& gaugeObj = s.createObject("gauge", &hud.transform());
    auto& gauge = gaugeObj.addComponent<sk::Slider>();
    sk::GameObject& needle = s.createObject("needle", &hud.transform());
    sk::GameObject& rows = s.createObject("rows", &hud.transform());
    rows.addComponent<sk::RectTransform>();
    sk::GameObject& row = s.createObject("row", &hud.transform());
    // The row is a pattern, kept beside the "rows" folder rather than in it, so the folder starts
    // empty. It is switched off below so the pattern itself isn't shown.
    row.addComponent<sk::RectTransform>();
    for (const char* child : {"vehicle name", "vehicle node"}) {
      sk::GameObject& c = s.createObject(child, &row.transform());
      c.addComponent<sk::RectTransform>();
      c.addComponent<sk::Text>();
    }
    row.setActive(false);
    sk::GameObject& back = s.createObject("back", &hud.transform());
    back.setActive(false);

    sk::GameObject& gm = s.createObject("gameManager");
    gm.tag = "gameManager";
    auto& list = gm.addComponent<vehicleList>();
    list.vehicles.emplace_back(engine.findTemplate("playerCar"));
    // Added last because its fields take the addresses of the start, list and HUD objects made
    // above.
    auto& m = gm.addComponent<GameManager>();
    m.list = &list;
    m.neeedle = &needle;
    m.startPosition = &start;
    m.kph = &kph;
    m.currentPosition = &rank;
    m.gearNum = &gear;
    m.nitrusSlider = &gauge;
    m.timeLeft = r.timeLeft;
    m.timeLeftText = &countdown;
    m.uiList = &row;
    m.uiListFolder = &rows;
    m.backImage = &back;
    m.prizeText = &prize;
  }

  // Valid only after loadRace, once the player's car exists; the result is dereferenced unchecked.
  sk::GameObject& player() { return *engine.scene().findWithTag("Player"); }
  std::vector<sk::GameObject*> aiCars() { return engine.scene().findGameObjectsWithTag("AI"); }

 public:
  // Frames of 1/50 s: one physics step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(sk::Time::kFixedStep);
  }
  // Rounded, not truncated, so a quotient that lands just under a whole number doesn't lose a
  // step; seconds(4) runs 200 steps.
  void seconds(float s) { steps(static_cast<int>(std::lround(s / sk::Time::kFixedStep))); }
};

}  // namespace game::test
