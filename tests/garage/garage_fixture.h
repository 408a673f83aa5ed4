// A garage built in code: the scene "awakeScene" with the menu's screens and labels, the
// upgrade shop's kind buttons, and a catalogue of car templates configured per test. The store
// is the real one in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "garage/CarUpgrades.h"
#include "garage/awakeManager.h"
#include "garage/carModifier.h"
#include "garage/profile.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/prefs_dir.h"
#include "vehicle/controller.h"

namespace game::test {

// Builds a small garage without asset files. Plain car descriptions become engine templates named
// car0, car1 and so on, the scene builder lists those templates and wires up the menu and the
// shop, and a view gathers the pointers that tests read. A test may change the catalogue or the
// store first, then calls load(), which registers everything and enters the scene. Names and key
// words tie the steps together, so a template or button must be registered or created under the
// same word by which it is later looked up.
struct CatalogueCar {
  std::string name;
  int price = 0;
  bool modifier = true;  // false: a template without a carModifier
  // Offered kinds with their price tables; an empty table is a kind not offered.
  std::vector<int> engine, handling, nitrus, wheels, spoiler, paint;
  bool spoilerOffered = true;  // false: spoiler objects that the car does not offer
};

// One shared material per number, made on demand: a first call with 9 creates paint0 to paint9.
// The list is static, so the same level gives the same pointer for every car and test, and
// materials can be compared by address. The level must not be negative, as it indexes the list
// directly.
inline std::shared_ptr<sk::Material> paintOf(int level) {
  static std::vector<std::shared_ptr<sk::Material>> paints;
  while (static_cast<int>(paints.size()) <= level) {
    auto m = std::make_shared<sk::Material>();
    m->name = "paint" + std::to_string(paints.size());
    paints.push_back(m);
  }
  return paints[level];
}

// The template: controller with name and price; body, spoilers and wheel sets as children.
inline void dressGarageCar(sk::GameObject& root, const CatalogueCar& c) {
  sk::Scene& s = root.scene();
  root.name = c.name;
  // The tests find the shown car by this tag.
  root.tag = "Player";
  auto& ctl = root.addComponent<controller>();
  ctl.carName = c.name;
  ctl.carPrice = c.price;
  ctl.enginePower = sk::Curve::linear(0, 100, 8000, 500);
  sk::GameObject& body = s.createObject("body", &root.transform());
  // The body starts in paint9, beyond the three paints of the longest default colour table, so
  // applying one of those colour levels visibly changes the material.
  body.addComponent<sk::MeshRenderer>().materials = {sk::AssetRef<sk::Material>(paintOf(9))};
  // Without a modifier the car ends here with its controller and body, and its price tables are
  // ignored.
  if (!c.modifier) return;
  auto& m = root.addComponent<carModifier>();
  m.controllerRef = &ctl;
  m.car = &body;
  // The offered flag and the prices come from the same vector, so an empty table switches the kind
  // off. The index in a table is the level: {0, 100, 250, 400} describes levels 0 to 3.
  m.engineUpgrade = !c.engine.empty();
  m.P_engineUpgrade = c.engine;
  m.handlingUpgrade = !c.handling.empty();
  m.P_handlingUpgrade = c.handling;
  m.nitrusUpgrade = !c.nitrus.empty();
  m.P_nitrusUpgrade = c.nitrus;
  m.wheelUpgrade = !c.wheels.empty();
  m.P_wheelUpgrade = c.wheels;
  // One object per price keeps the two lists the same length, so a level indexes both: {0, 250}
  // gives wheels0 and wheels1.
  for (size_t i = 0; i < c.wheels.size(); ++i)
    m.L_wheelUpgrade.emplace_back(&s.createObject("wheels" + std::to_string(i), &root.transform()));
  // The flag needs both a table and spoilerOffered, while the loop below looks at the table alone.
  // With spoilerOffered false the car therefore still has its spoiler objects and prices.
  m.spoilerUpgrade = !c.spoiler.empty() && c.spoilerOffered;
  m.P_spoilerUpgrade = c.spoiler;
  for (size_t i = 0; i < c.spoiler.size(); ++i)
    m.L_spoilerUpgrade.emplace_back(
        &s.createObject("spoiler" + std::to_string(i), &root.transform()));
  m.colorUpgrade = !c.paint.empty();
  m.P_colorUpgrade = c.paint;
  for (size_t i = 0; i < c.paint.size(); ++i)
    m.L_colorUpgrade.emplace_back(paintOf(static_cast<int>(i)));
}

// The tables follow the field order engine, handling, nitrus, wheels, spoiler, paint. Blue is free
// and offers engine, nitrus and paint, Red offers all six kinds, and Grey has no modifier at all.
inline std::vector<CatalogueCar> defaultCatalogue() {
  return {
      {"Blue", 0, true, {0, 100, 250, 400}, {}, {0, 150}, {}, {}, {0, 0, 80}},
      {"Red", 2500, true, {0, 300}, {0, 200}, {0, 100}, {0, 250}, {0, 120, 240}, {0, 90}},
      {"Grey", 900, false, {}, {}, {}, {}, {}, {}},
  };
}

// What the tests touch, looked up after loading.
struct GarageView {
  // These point into the scene that was active when the view was taken; after another load, take a
  // new view.
  awakeManager* menu = nullptr;
  CarUpgrades* shop = nullptr;
  sk::GameObject *defaultScreen = nullptr, *browseScreen = nullptr, *mapScreen = nullptr,
                 *shopScreen = nullptr, *buy = nullptr, *start = nullptr, *turntable = nullptr,
                 *levels = nullptr, *exit = nullptr;
  sk::Text *money = nullptr, *shopMoney = nullptr, *browseMoney = nullptr, *status = nullptr;
  std::map<std::string, sk::GameObject*> kinds;  // by key word
};

class GarageTest : public ::testing::Test {
 public:
  sk::test::PrefsDir prefsDir;
  sk::Engine engine;
  std::vector<CatalogueCar> catalogue = defaultCatalogue();

  // The two maps are stubs with a single object, enough to check that a map load by name arrives.
  // The garage scene itself waits for load(), because it depends on the catalogue.
  void SetUp() override {
    engine.setService(&prefsDir.store);
    for (const char* map : {"superMarioMap", "ComunityMap"})
      engine.registerScene(map, [](sk::Scene& s) { s.createObject("track"); });
  }
  sk::PreferencesStore& store() { return prefsDir.store; }

  // Templates are registered before the scene loads, because build() looks them up by name. Each
  // lambda holds its own copy of the car, so a later change to the catalogue does not reach a
  // template already registered. A test may call this again to enter the garage afresh with the
  // same store.
  GarageView load() {
    for (size_t i = 0; i < catalogue.size(); ++i) {
      CatalogueCar c = catalogue[i];
      engine.registerTemplate("car" + std::to_string(i),
                              [c](sk::GameObject& root) { dressGarageCar(root, c); });
    }
    engine.registerScene("awakeScene", [this](sk::Scene& s) { build(s); });
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a view.
    EXPECT_TRUE(engine.loadSceneNow("awakeScene"));
    return view();
  }

  // Needs the garage as the active scene, since the menu, the shop and the kind buttons are used
  // without a null check.
  GarageView view() {
    sk::Scene& s = engine.scene();
    GarageView v;
    v.menu = s.findObjectOfType<awakeManager>(true);
    v.shop = s.findObjectOfType<CarUpgrades>(true);
    v.defaultScreen = v.menu->DeafaultCanvas.get();
    v.browseScreen = v.menu->vehicleSelectCanvas.get();
    v.mapScreen = v.menu->mapSelectorCanvas.get();
    v.shopScreen = v.menu->upgradesCanvas.get();
    v.buy = v.menu->buyButton.get();
    v.start = v.menu->startButton.get();
    v.turntable = v.menu->toRotate.get();
    v.money = v.menu->DeafaultCanvasCurrency.get();
    v.shopMoney = v.menu->upgradesCurrency.get();
    v.browseMoney = v.menu->currency.get();
    v.status = v.menu->carInfo.get();
    v.levels = v.shop->chilldObject.get();
    v.exit = v.shop->exitPanelButton.get();
    // The profile's key words are also the names of the kind buttons, so one word serves for both
    // the path and the map key.
    for (const char* k : {profile::kEngine, profile::kHandling, profile::kNitrus, profile::kWheel,
                          profile::kSpoiler, profile::kColor})
      v.kinds[k] = &v.shopScreen->transform().find(std::string("kinds/") + k)->gameObject();
    return v;
  }

  void frame() { engine.frame(1.0f / 60); }

  // The level buttons shown: x position and price label, in row order.
  struct LevelButton {
    float x;
    std::string label;
    sk::Button* button;
  };
  std::vector<LevelButton> levelRow(const GarageView& v) {
    std::vector<LevelButton> out;
    for (auto& r : v.shop->generatedArray) {
      sk::GameObject* b = r.get();
      // References that no longer hold an object are skipped, so a position in the result equals
      // the level only while the whole row exists.
      if (!b) continue;
      out.push_back({b->transform().localPosition().x,
                     b->transform().find("price")->gameObject().getComponent<sk::Text>()->text,
                     b->getComponent<sk::Button>()});
    }
    return out;
  }

 private:
  void build(sk::Scene& s) {
    auto screen = [&](const char* name, bool active) -> sk::GameObject& {
      sk::GameObject& o = s.createObject(name);
      o.addComponent<sk::RectTransform>();
      o.setActive(active);
      return o;
    };
    auto label = [&](sk::GameObject& parent, const char* name) -> sk::Text& {
      sk::GameObject& o = s.createObject(name, &parent.transform());
      o.addComponent<sk::RectTransform>();
      auto& t = o.addComponent<sk::Text>();
      // A placeholder that the menu never shows: a label that still reads "scene" was not written.
      t.text = "scene";
      return t;
    };
    auto button = [&](sk::GameObject& parent, const std::string& name) -> sk::GameObject& {
      sk::GameObject& o = s.createObject(name, &parent.transform());
      o.addComponent<sk::RectTransform>();
      o.addComponent<sk::Button>();
      return o;
    };
    sk::GameObject& turntable = s.createObject("turntable");
    sk::GameObject& def = screen("default", true);
    // Browse and maps start active, so finding them hidden after a load proves that the menu hid
    // them.
    sk::GameObject& browse = screen("browse", true);
    sk::GameObject& maps = screen("maps", true);
    sk::GameObject& shopScreen = screen("shop", false);

    sk::GameObject& kinds = s.createObject("kinds", &shopScreen.transform());
    kinds.addComponent<sk::RectTransform>();
    sk::GameObject& levels = s.createObject("levels", &shopScreen.transform());
    levels.addComponent<sk::RectTransform>();

    sk::GameObject& menuObj = s.createObject("menu");
    auto& list = menuObj.addComponent<vehicleList>();
    // The position in this list is the car number that the store keeps under kPointer.
    for (size_t i = 0; i < catalogue.size(); ++i)
      list.vehicles.emplace_back(engine.findTemplate("car" + std::to_string(i)));
    auto& menu = menuObj.addComponent<awakeManager>();
    menu.DeafaultCanvas = &def;
    menu.DeafaultCanvasCurrency = &label(def, "money");
    menu.mapSelectorCanvas = &maps;
    menu.upgradesCurrency = &label(shopScreen, "money");
    menu.upgradesCanvas = &shopScreen;
    menu.vehicleSelectCanvas = &browse;
    menu.buyButton = &button(browse, "buy");
    menu.startButton = &button(browse, "start");
    menu.listOfVehicles = &list;
    menu.currency = &label(browse, "money");
    menu.carInfo = &label(browse, "status");
    menu.toRotate = &turntable;

    auto& shop = shopScreen.addComponent<CarUpgrades>();
    shop.list = &list;
    shop.chilldObject = &levels;
    shop.exitPanelButton = &button(shopScreen, "exit");
    // Pointers to members let one loop fill the shop's separate fields: the kEngine row sets
    // engineUpgrade to its button and enginePrice to the label on it.
    struct K {
      const char* word;
      sk::Ref<sk::GameObject> CarUpgrades::*button;
      sk::Ref<sk::Text> CarUpgrades::*price;
    } ks[] = {{profile::kEngine, &CarUpgrades::engineUpgrade, &CarUpgrades::enginePrice},
              {profile::kSpoiler, &CarUpgrades::spoilerUpgrade, &CarUpgrades::spoilerPrice},
              {profile::kNitrus, &CarUpgrades::nitrusUpgrade, &CarUpgrades::nitrusPrice},
              {profile::kColor, &CarUpgrades::colorUpgrade, &CarUpgrades::colorPrice},
              {profile::kWheel, &CarUpgrades::wheelUpgrade, &CarUpgrades::wheelPrice},
              {profile::kHandling, &CarUpgrades::handlingUpgrade, &CarUpgrades::handlingPrice}};
    for (auto& k : ks) {
      sk::GameObject& b = button(kinds, k.word);
      b.setActive(false);  // shown when the car offers the kind
      shop.*k.button = &b;
      shop.*k.price = &label(b, "price");
    }
  }
};

}  // namespace game::test
