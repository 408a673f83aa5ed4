/*
 * Carries upgrade levels between the profile and a car. In the scene named awakeScene it reloads
 * the levels every frame and shows the matching spoiler, paint and wheels; in any other scene the
 * player's car gets its power, boost and grip raised once, at the start. In the other direction,
 * applyUpgrades writes a changed level field back to the store. Since the garage reload overwrites
 * the level fields, a change has to be stored before the next update or it is lost.
 */
#include "garage/carModifier.h"

#include "garage/profile.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/wheel_collider.h"
#include "platform/prefs/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/controller.h"

namespace game {

void carModifier::describe(sk::ComponentBuilder<carModifier>& b) {
  b.field("controllerRef", &carModifier::controllerRef)
      .field("engineUpgrade", &carModifier::engineUpgrade)
      .field("I_engineUpgrade", &carModifier::I_engineUpgrade)
      .field("P_engineUpgrade", &carModifier::P_engineUpgrade)
      .field("spoilerUpgrade", &carModifier::spoilerUpgrade)
      .field("I_spoilerUpgrade", &carModifier::I_spoilerUpgrade)
      .field("L_spoilerUpgrade", &carModifier::L_spoilerUpgrade)
      .field("P_spoilerUpgrade", &carModifier::P_spoilerUpgrade)
      .field("nitrusUpgrade", &carModifier::nitrusUpgrade)
      .field("I_nitrusUpgrade", &carModifier::I_nitrusUpgrade)
      .field("P_nitrusUpgrade", &carModifier::P_nitrusUpgrade)
      .field("car", &carModifier::car)
      .field("colorUpgrade", &carModifier::colorUpgrade)
      .field("I_colorUpgrade", &carModifier::I_colorUpgrade)
      .field("L_colorUpgrade", &carModifier::L_colorUpgrade)
      .field("P_colorUpgrade", &carModifier::P_colorUpgrade)
      .field("wheelUpgrade", &carModifier::wheelUpgrade)
      .field("I_wheelUpgrade", &carModifier::I_wheelUpgrade)
      .field("L_wheelUpgrade", &carModifier::L_wheelUpgrade)
      .field("P_wheelUpgrade", &carModifier::P_wheelUpgrade)
      .field("handlingUpgrade", &carModifier::handlingUpgrade)
      .field("I_handlingUpgrade", &carModifier::I_handlingUpgrade)
      .field("P_handlingUpgrade", &carModifier::P_handlingUpgrade)
      .op("applyUpgrades", &carModifier::applyUpgrades)
      .op("test", &carModifier::test);
}

using profile::store;

void carModifier::onStart() {
  // Comes first because it loads the level fields that applyDrivingUpgrades reads.
  updateValues();
  // Only the player's own car drives on the profile's levels; a computer-driven car built from
  // the same template keeps the car as delivered.
  if (engine().activeSceneName() != "awakeScene" && gameObject().tag == "Player")
    applyDrivingUpgrades();
}

void carModifier::onUpdate() {
  if (engine().activeSceneName() == "awakeScene") updateValues();
}

// Keys are built from the car's name and the kind, so cars sharing a carName share their levels.
// controllerRef has to be set.
void carModifier::loadLevels() {
  sk::PreferencesStore& p = store(engine());
  const std::string& name = controllerRef->carName;
  I_engineUpgrade = p.getInt(profile::levelKey(name, profile::kEngine));
  I_colorUpgrade = p.getInt(profile::levelKey(name, profile::kColor));
  I_handlingUpgrade = p.getInt(profile::levelKey(name, profile::kHandling));
  I_nitrusUpgrade = p.getInt(profile::levelKey(name, profile::kNitrus));
  I_spoilerUpgrade = p.getInt(profile::levelKey(name, profile::kSpoiler));
  I_wheelUpgrade = p.getInt(profile::levelKey(name, profile::kWheel));
}

void carModifier::updateValues() {
  loadLevels();
  applySpoilerUpgrade();
  applyColorUpgrade();
  applyWheelSet();
}

// The wheel objects of the level: one set shown, the others hidden.
void carModifier::applyWheelSet() {
  if (!wheelUpgrade || L_wheelUpgrade.empty()) return;
  int level = usable(I_wheelUpgrade, L_wheelUpgrade.size(), profile::kWheel);
  // Walks all the sets, so the one shown before is hidden as well: with four sets and level 2,
  // sets 0, 1 and 3 go off. Empty entries are skipped.
  for (size_t i = 0; i < L_wheelUpgrade.size(); ++i)
    if (sk::GameObject* set = L_wheelUpgrade[i].get()) set->setActive(static_cast<int>(i) == level);
}

// On the road the wheels spin and steer: the parts of the shown set named "0" to "3" move onto
// the wheel meshes of the same number, where they stand at rest.
void carModifier::attachWheelSet() {
  if (L_wheelUpgrade.empty()) return;
  int level = usable(I_wheelUpgrade, L_wheelUpgrade.size(), profile::kWheel);
  if (level >= static_cast<int>(L_wheelUpgrade.size())) return;
  sk::GameObject* set = L_wheelUpgrade[level].get();
  sk::Transform* meshes = transform().find("wheelMeshes");
  if (!set || !meshes) return;
  // The children are copied first, since setParent takes parts out of the set while the loop is
  // still running. A part without a wheel mesh of its name stays where it is.
  std::vector<sk::Transform*> parts(set->transform().children());
  for (sk::Transform* part : parts)
    if (sk::Transform* wheel = meshes->find(part->gameObject().name)) part->setParent(wheel, true);
}

// Also returns 0 for an empty table, so callers that index with the result test for emptiness
// beforehand. Callers that only multiply by the level need no such test, as 0 means no change.
int carModifier::usable(int level, size_t tableSize, const char* kind) {
  if (level >= 0 && level < static_cast<int>(tableSize)) return level;
  // The garage gets here every frame; remembering kind and level together keeps it to one log line
  // for each bad pair on this car.
  std::string key = std::string(kind) + std::to_string(level);
  if (warned_.insert(key).second)
    sk::logWarning("car '", controllerRef ? controllerRef->carName : std::string("?"), "': stored ",
                   kind, " level ", level, " is outside its table of ", tableSize,
                   "; showing level 0");
  return 0;
}

void carModifier::applySpoilerUpgrade() {
  if (!spoilerUpgrade || L_spoilerUpgrade.empty()) return;
  // All spoilers are hidden before one is shown, so no earlier choice stays visible beside the new
  // one.
  for (auto& s : L_spoilerUpgrade)
    if (s) s->setActive(false);
  int level = usable(I_spoilerUpgrade, L_spoilerUpgrade.size(), profile::kSpoiler);
  L_spoilerUpgrade[level]->setActive(true);
}

void carModifier::applyColorUpgrade() {
  if (!colorUpgrade || L_colorUpgrade.empty()) return;
  int level = usable(I_colorUpgrade, L_colorUpgrade.size(), profile::kColor);
  sk::MeshRenderer* r = car->getComponent<sk::MeshRenderer>();
  if (!r) throw sk::MissingReference("the painted body has no mesh renderer");
  // The garage repeats this every frame, so the material is assigned only when it differs from the
  // one on the body.
  if (r->sharedMaterial() != L_colorUpgrade[level].get())
    r->setSharedMaterial(L_colorUpgrade[level].ptr);
}

// Stores at most one changed kind per call, the first in the order of the table below whose field
// differs from the profile. It takes no money; it only saves the level and zeroes the prices now
// covered.
void carModifier::applyUpgrades() {
  sk::PreferencesStore& p = store(engine());
  const std::string& name = controllerRef->carName;
  struct Kind {
    const char* word;
    int level;
    // A pointer, so that updatePrices changes the component's own table; the level beside it is
    // just a copy.
    std::vector<int>* prices;
  } kinds[] = {
      {profile::kEngine, I_engineUpgrade, &P_engineUpgrade},
      {profile::kColor, I_colorUpgrade, &P_colorUpgrade},
      {profile::kHandling, I_handlingUpgrade, &P_handlingUpgrade},
      {profile::kNitrus, I_nitrusUpgrade, &P_nitrusUpgrade},
      {profile::kSpoiler, I_spoilerUpgrade, &P_spoilerUpgrade},
      {profile::kWheel, I_wheelUpgrade, &P_wheelUpgrade},
  };
  for (auto& k : kinds) {
    std::string key = profile::levelKey(name, k.word);
    if (k.level == p.getInt(key)) continue;
    p.setInt(key, k.level);
    updatePrices(*k.prices, k.level);
    return;
  }
}

// The reload follows the store, so the saved level is shown at once. If two kinds had changed, the
// second is overwritten with its stored level.
void carModifier::test() {
  applyUpgrades();
  updateValues();
}

// Zeroes the entries from 0 up to and including index, stopping at the table's end: {0, 200, 400,
// 800} with index 2 becomes {0, 0, 0, 800}. Level 0 leaves the table as it is. The change is in
// memory only.
void carModifier::updatePrices(std::vector<int>& givenArray, int index) {
  if (index == 0) return;
  for (int i = 0; i < static_cast<int>(givenArray.size()) && i <= index; ++i) givenArray[i] = 0;
}

// Multiplies and adds in place, so a second call on the same car would stack the upgrades.
// carStats builds the garage figures from the same steps and price table sizes, so a change to the
// power or grip formula belongs in both places.
void carModifier::applyDrivingUpgrades() {
  controller& c = *controllerRef;
  if (engineUpgrade) {
    int level = usable(I_engineUpgrade, P_engineUpgrade.size(), profile::kEngine);
    float scale = 1 + kEnginePowerStep * static_cast<float>(level);
    // The tangents are slopes of the curve and must grow with the values, or its shape between the
    // keys would change. At level 3 everything is multiplied by 1.3.
    for (auto& k : c.enginePower.keys) {
      k.value *= scale;
      k.inTangent *= scale;
      k.outTangent *= scale;
    }
  }
  if (nitrusUpgrade) {
    int level = usable(I_nitrusUpgrade, P_nitrusUpgrade.size(), profile::kNitrus);
    // Capped at 10: a car starting with 6 at level 2 would reach 11 and gets 10.
    c.nitrusValue =
        std::min(10.0f, c.nitrusValue + kNitrusReservePerLevel * static_cast<float>(level));
  }
  float sideways = 1, forward = 1;
  if (handlingUpgrade) {
    int level = usable(I_handlingUpgrade, P_handlingUpgrade.size(), profile::kHandling);
    sideways *= 1 + kHandlingGripStep * static_cast<float>(level);
  }
  if (wheelUpgrade) {
    int level = usable(I_wheelUpgrade, P_wheelUpgrade.size(), profile::kWheel);
    // Wheel grip multiplies on top of handling. Handling 2 and wheels 2 give 1.12 x 1.10 = 1.232
    // sideways, and 1.10 forward.
    float g = 1 + kWheelGripStep * static_cast<float>(level);
    sideways *= g;
    forward *= g;
    // Uses the level fitted to the wheel sets' own table, while the grip above is fitted to the
    // price table; the two agree as long as both tables have the same length.
    attachWheelSet();
  }
  if (sideways != 1 || forward != 1) {
    for (sk::WheelCollider* w : gameObject().getComponentsInChildren<sk::WheelCollider>(true)) {
      w->forwardFriction.stiffness *= forward;
      w->sidewaysFriction.stiffness *= sideways;
    }
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::carModifier)
