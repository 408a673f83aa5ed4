// The four vehicle pickers and the loader in a scene built in code, with the real store: what
// each shows and stores, the wrap of next and previous, the shared "SelectedVehicle" key read
// in the form another picker did not write, and stored numbers that no longer fit.
#include <gtest/gtest.h>

#include "open_map_fixture.h"
#include "platform/ui/button.h"
#include "showroom/LevelLoader.h"
#include "showroom/VehicleSelection.h"
#include "showroom/VehicleSelectionScript.h"
#include "showroom/VehicleSelectionSystem.h"
#include "showroom/VehicleSelector.h"
#include "showroom/picker_keys.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

// Builds a scene around one picker type at a time, presses its buttons or calls its operations,
// and compares the instances in the scene and the stored value with these names, whose positions
// are the vehicle numbers. Values to be read at start are stored before build(), which loads the
// scene and runs a frame. A test that builds several pickers shuts the engine down in between, and
// the store carries over from one to the next.
const char* const kNames[] = {"truck", "kart", "van", "bus"};

class PickersTest : public OpenMapTest {
 protected:
  // The base comes first, as it gives the engine its store and input. The template pose at z 5
  // differs from the picker's own place, so a test can tell which of the two an instance took.
  void SetUp() override {
    OpenMapTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      std::string n = kNames[i];
      engine.registerTemplate(n, [n](sk::GameObject& root) {
        root.name = n;
        root.transform().setPosition({0, 0, 5});
      });
    }
  }
  // The extra setup runs after the vehicle list is filled and before the first frame, so buttons
  // set there are in place at start. The returned reference belongs to the loaded scene and ends
  // with it.
  template <class T>
  T& build(std::function<void(sk::Scene&, T&)> more = {}) {
    engine.registerScene("yard", [this, more](sk::Scene& s) {
      sk::GameObject& o = s.createObject("picker");
      o.transform().setPosition({3, 0, -2});
      T& p = o.addComponent<T>();
      // VehicleSelector switches objects already in the scene on and off, so its tests supply
      // placed objects instead of templates.
      if constexpr (!std::is_same_v<T, VehicleSelector>)
        for (const char* n : kNames) p.vehicles.emplace_back(engine.findTemplate(n));
      if (more) more(s, p);
    });
    load("yard");
    frames(1);
    return *engine.scene().findObjectOfType<T>();
  }
  // Instances in the scene, by object name.
  int count(const char* name) {
    int n = 0;
    // The comparison adds 1 or 0. The name must match in full.
    engine.scene().forEachObject([&](sk::GameObject& o) { n += o.name == name; });
    return n;
  }
  sk::Button& button(sk::Scene& s, const std::string& name) {
    return s.createObject(name).addComponent<sk::Button>();
  }
};

TEST_F(PickersTest, FirstRunDefaults) {
  EXPECT_EQ(build<VehicleSelection>().currentVehicleIndex, 0);
  EXPECT_EQ(count("truck"), 1);
  engine.shutdown();
  auto& script = build<VehicleSelectionScript>();
  // At first run this picker points at the array's own entry and creates no instance, hence the
  // count of 0.
  EXPECT_EQ(script.selectedVehicle.get(), engine.findTemplate("truck"));
  EXPECT_EQ(count("truck"), 0);
  engine.shutdown();
  build<VehicleSelectionSystem>();
  // This picker works by name, and with none stored it spawns nothing rather than the first entry.
  for (const char* n : kNames) EXPECT_EQ(count(n), 0);
  engine.shutdown();
  auto& loader = build<LevelLoader>([](sk::Scene&, LevelLoader& l) {
    l.spawnPosition = {7, 1, 7};
  });
  ASSERT_NE(loader.spawned(), nullptr);
  EXPECT_EQ(loader.spawned()->name, "truck");
  EXPECT_NEAR(loader.spawned()->transform().position().x, 7, 1e-5f);
}

TEST_F(PickersTest, VehicleSelectionWrapsAndStoresOnlyOnSelect) {
  prefsDir.store.setInt(kSelectedVehicleKey, 1);
  sk::Button *next = nullptr, *prev = nullptr, *select = nullptr;
  auto& p = build<VehicleSelection>([&](sk::Scene& s, VehicleSelection& v) {
    v.nextButton = next = &button(s, "next");
    v.prevButton = prev = &button(s, "prev");
    v.selectButton = select = &button(s, "select");
  });
  EXPECT_EQ(p.currentVehicleIndex, 1);
  EXPECT_NEAR(p.currentVehicle->transform().position().x, 3, 1e-5f);  // at the picker's place
  // Three steps from entry 1 go 2, 3 and round to 0.
  next->click();
  next->click();
  next->click();
  EXPECT_EQ(p.currentVehicleIndex, 0);  // from the last entry to the first
  prev->click();
  EXPECT_EQ(p.currentVehicleIndex, 3);
  // The instances stepped past are gone after a frame, which leaves just the bus of entry 3.
  frames(1);
  EXPECT_EQ(count("bus"), 1);
  EXPECT_EQ(count("kart"), 0);
  EXPECT_EQ(prefsDir.store.getInt(kSelectedVehicleKey), 1);  // not stored without select
  select->click();
  EXPECT_EQ(prefsDir.store.getInt(kSelectedVehicleKey), 3);
}

TEST_F(PickersTest, VehicleSelectionScriptSpawnsOnEachPressAndKeepsTheArraysEntry) {
  std::vector<sk::Button*> buttons;
  auto& p = build<VehicleSelectionScript>([&](sk::Scene& s, VehicleSelectionScript& v) {
    for (int i = 0; i < 4; ++i) {
      buttons.push_back(&button(s, "b" + std::to_string(i)));
      v.vehicleButtons.emplace_back(buttons.back());
    }
  });
  // The first press follows a start where the selection is the template itself. Destroying that as
  // the old choice would lose the entry.
  buttons[2]->click();
  frames(1);
  EXPECT_NE(engine.findTemplate("truck"), nullptr);  // the entry shown at start is not destroyed
  EXPECT_EQ(count("van"), 1);
  EXPECT_NEAR(p.selectedVehicle->transform().position().z, 5, 1e-5f);  // the template's own pose
  // Now the previous choice is a spawned instance, so this press must remove the van.
  buttons[1]->click();
  frames(1);
  EXPECT_EQ(count("van"), 0);
  EXPECT_EQ(count("kart"), 1);
  // This picker keeps its number under a key of its own, apart from the one shared by the others.
  EXPECT_EQ(prefsDir.store.getInt(kSelectedVehicleIndexKey), 1);
}

TEST_F(PickersTest, VehicleSelectionSystemByName) {
  auto& p = build<VehicleSelectionSystem>();
  p.SelectVehicle("van");
  // A second call adds another van beside the first; this picker does not remove what it spawned
  // before.
  p.SelectVehicle("van");
  frames(1);
  EXPECT_EQ(count("van"), 2);
  p.SelectVehicle("Van");  // names are told apart exactly
  frames(1);
  EXPECT_EQ(count("van"), 2);
  // The name is stored even though it matched no vehicle and nothing was spawned.
  EXPECT_EQ(prefsDir.store.getString(kSelectedVehicleKey), "Van");
  p.SelectVehicle("bus");
  // The new run spawns the stored name at start. The vans belonged to the old scene, so one bus is
  // what the count must find.
  restart("yard");
  frames(1);
  EXPECT_EQ(count("bus"), 1);
}

TEST_F(PickersTest, VehicleSelectorLeavesExactlyTheChosenEntryActive) {
  // Filled while build() loads the scene, so the pointers are ready once it returns.
  std::vector<sk::GameObject*> placed;
  auto& p = build<VehicleSelector>([&](sk::Scene& s, VehicleSelector& v) {
    for (const char* n : kNames) {
      placed.push_back(&s.createObject(n));
      v.vehicles.emplace_back(placed.back());
    }
  });
  EXPECT_TRUE(placed[0]->activeSelf());
  p.SelectVehicle(2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(placed[i]->activeSelf(), i == 2) << i;
  EXPECT_EQ(prefsDir.store.getInt(kSelectedVehicleKey), 2);
  sk::GameObject& extra = engine.scene().createObject("extra");
  p.AddVehicle(&extra);
  EXPECT_TRUE(extra.activeSelf());  // untouched until the next show
  // The added object follows the four placed ones, so its index is 4. Showing it switches entry 2
  // off.
  p.SelectVehicle(4);
  EXPECT_TRUE(extra.activeSelf());
  EXPECT_FALSE(placed[2]->activeSelf());
}

// "SelectedVehicle" holds a number for three of them and a name for the fourth: each reads the
// other's form as its own first-run default, and neither value is lost until overwritten.
TEST_F(PickersTest, TheSharedKeyReadInTheOtherFormGivesTheReadersDefault) {
  // The loader expects a number here, so the name must give entry 0 and stay stored.
  prefsDir.store.setString(kSelectedVehicleKey, "bus");
  auto& loader = build<LevelLoader>();
  EXPECT_EQ(loader.spawned()->name, "truck");
  EXPECT_EQ(prefsDir.store.getString(kSelectedVehicleKey), "bus");
  engine.shutdown();

  // The other way round: the picker that expects a name finds a number, spawns nothing and leaves
  // it in place.
  prefsDir.store.setInt(kSelectedVehicleKey, 3);
  build<VehicleSelectionSystem>();
  for (const char* n : kNames) EXPECT_EQ(count(n), 0);
  EXPECT_EQ(prefsDir.store.getInt(kSelectedVehicleKey), 3);
}

class StoredNumberOutOfRange : public PickersTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoredNumberOutOfRange, EveryPickerUsesEntryZeroAndKeepsTheStoredNumber) {
  prefsDir.store.setInt(kSelectedVehicleKey, GetParam());
  // VehicleSelectionScript reads this key and the other three the shared one, so both get the bad
  // number.
  prefsDir.store.setInt(kSelectedVehicleIndexKey, GetParam());
  sk::test::LogCapture log;
  EXPECT_EQ(build<VehicleSelection>().currentVehicleIndex, 0);
  engine.shutdown();
  EXPECT_EQ(build<LevelLoader>().spawned()->name, "truck");
  engine.shutdown();
  EXPECT_EQ(build<VehicleSelectionScript>().selectedVehicle.get(), engine.findTemplate("truck"));
  engine.shutdown();
  EXPECT_EQ(build<VehicleSelector>([](sk::Scene& s, VehicleSelector& v) {
              for (const char* n : kNames) v.vehicles.emplace_back(&s.createObject(n));
            }).shownIndex(),
            0);
  // One message from each of the four pickers built above. The picker that works by name is left
  // out, as it has no index to check.
  EXPECT_EQ(log.count("using entry 0"), 4);
  EXPECT_EQ(prefsDir.store.getInt(kSelectedVehicleKey), GetParam());
  EXPECT_EQ(prefsDir.store.getInt(kSelectedVehicleIndexKey), GetParam());
}

// With four vehicles, 4 is the first index past the end, 99 is far outside and -1 lies below the
// start.
INSTANTIATE_TEST_SUITE_P(Pickers, StoredNumberOutOfRange, ::testing::Values(4, 99, -1));

}  // namespace
}  // namespace game::test
