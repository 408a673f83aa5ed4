// What the bought levels change on the player's car in a race.
#include <gtest/gtest.h>

#include "garage/profile.h"
#include "race/race_fixture.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

using UpgradesOnRoadTest = RaceTest;

// The keys are the car's name, Blue, followed by the upgrade's name, and are stored before the
// race is loaded. Each kind gets a level that tells it apart where it matters: a wheel level of 3
// against a handling level of 1 shows a mix-up in the grip.
TEST_F(UpgradesOnRoadTest, EachLevelIsAStepOfPowerGripOrReserve) {
  sk::PreferencesStore& p = prefsDir.store;
  p.setInt("BlueengineUpgrade", 2);
  p.setInt("BluehandlingUpgrade", 1);
  p.setInt("BluewheelUpgrade", 3);
  p.setInt("BluenitrusUpgrade", 2);
  loadRace({.upgrades = true});
  steps(1);
  controller& rr = controllerOf(player());
  EXPECT_NEAR(rr.enginePower.evaluate(3000), 500 * (1 + 2 * carModifier::kEnginePowerStep), 1e-2);
  // Wheels raise the grip in both directions, handling the sideways grip alone, where the two
  // factors multiply. Both grow by a fixed step for each level, from a stiffness of 1.
  float wheelGrip = 1 + 3 * carModifier::kWheelGripStep;
  float handlingGrip = 1 + carModifier::kHandlingGripStep;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(rr.wheel(i)->forwardFriction.stiffness, wheelGrip, 1e-5);
    EXPECT_NEAR(rr.wheel(i)->sidewaysFriction.stiffness, wheelGrip * handlingGrip, 1e-5);
  }
  EXPECT_NEAR(rr.nitrusValue, 2 * carModifier::kNitrusReservePerLevel, 0.05);
  sk::Transform& car = player().transform();
  // Wheel level 3 shows wheelSet3 and hides sets 0 to 2.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(car.find("wheelSet" + std::to_string(i))->gameObject().activeSelf(), i == 3) << i;
  // The computer-driven cars are as delivered.
  controller& ai = controllerOf(*aiCars()[0]);
  EXPECT_NEAR(ai.enginePower.evaluate(3000), 500, 1e-2);
  EXPECT_NEAR(ai.wheel(0)->sidewaysFriction.stiffness, 1, 1e-6);
}

// With no level stored the car keeps its base values: 500 at 3000 rpm, a stiffness of 1 and next
// to no nitrus.
TEST_F(UpgradesOnRoadTest, ANewProfileRacesTheCarAsDelivered) {
  loadRace({.upgrades = true});
  steps(1);
  controller& rr = controllerOf(player());
  EXPECT_NEAR(rr.enginePower.evaluate(3000), 500, 1e-2);
  EXPECT_NEAR(rr.wheel(2)->sidewaysFriction.stiffness, 1, 1e-6);
  EXPECT_LT(rr.nitrusValue, 0.1);
}

// Level 12 falls back to the base power of 500 and is logged exactly once, while the stored 12
// stays as it was. The capture starts before the load so that it covers the line written during
// setup.
TEST_F(UpgradesOnRoadTest, ALevelOutsideItsTableRacesLevelZeroWithALogLine) {
  prefsDir.store.setInt("BlueengineUpgrade", 12);
  sk::test::LogCapture log;
  loadRace({.upgrades = true});
  steps(1);
  EXPECT_NEAR(controllerOf(player()).enginePower.evaluate(3000), 500, 1e-2);
  EXPECT_EQ(log.count("engineUpgrade level 12"), 1);
  EXPECT_EQ(prefsDir.store.getInt("BlueengineUpgrade"), 12);
}

}  // namespace
}  // namespace game::test
