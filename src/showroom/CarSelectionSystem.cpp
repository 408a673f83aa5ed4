/*
 * Spawns one car from a list of templates, tags it and paints it from three palettes using the
 * choices kept in storage. Startup and each car button go through ShowSelectedCar, which removes
 * the old tagged car, takes the new one's renderer lists and dresses them. The ChangeMaterial
 * methods later repaint those same lists and store the result under a key for the current car.
 * selectedCarIndex and the three list references are shared by all of this, so they must describe
 * the spawned car before anything is painted or stored.
 */
#include "showroom/CarSelectionSystem.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "showroom/CarCalipers.h"
#include "showroom/CarRenderers.h"
#include "showroom/CarRims.h"
#include "showroom/stored_choice.h"

namespace game {

// The number is the car's place in carTemplates: car 2 with paint 3 is kept as 3 under
// "SelectedMaterialIndex_2". Reordering the templates would hand saved paints to other cars, and
// changing this text would leave them unread.
std::string bodyPaintKey(int car) {
  return "SelectedMaterialIndex_" + std::to_string(car);
}
std::string rimsKey(int car) {
  return "SelectedMaterialRimsIndex_" + std::to_string(car);
}
std::string calipersKey(int car) {
  return "SelectedMaterialCalipersIndex_" + std::to_string(car);
}

void CarSelectionSystem::describe(sk::ComponentBuilder<CarSelectionSystem>& b) {
  // ShowSelectedCar has two overloads, so the cast picks the one without arguments for the op; the
  // bare name would be ambiguous.
  b.field("carTemplates", &CarSelectionSystem::carTemplates)
      .field("carButtons", &CarSelectionSystem::carButtons)
      .field("selectedCar", &CarSelectionSystem::selectedCar)
      .field("carMaterials", &CarSelectionSystem::carMaterials)
      .field("carMaterialsCalipers", &CarSelectionSystem::carMaterialsCalipers)
      .field("carMaterialsRims", &CarSelectionSystem::carMaterialsRims)
      .field("selectedMaterialIndex", &CarSelectionSystem::selectedMaterialIndex)
      .field("selectedMaterialCalipersIndex", &CarSelectionSystem::selectedMaterialCalipersIndex)
      .field("selectedMaterialRimsIndex", &CarSelectionSystem::selectedMaterialRimsIndex)
      .op("ShowSelectedCar",
          static_cast<void (CarSelectionSystem::*)()>(&CarSelectionSystem::ShowSelectedCar))
      .op("ChangeMaterial", &CarSelectionSystem::ChangeMaterial)
      .op("ChangeMaterialRims", &CarSelectionSystem::ChangeMaterialRims)
      .op("ChangeMaterialCalipers", &CarSelectionSystem::ChangeMaterialCalipers);
}

namespace {
// Lets the list accessors return a reference even when the car lacks the component; a local empty
// vector would dangle.
const RendererList kNoRenderers;
}

int CarSelectionSystem::readStored(const std::string& key) const {
  return storedInt(engine(), key);
}

void CarSelectionSystem::store(const std::string& key, int value) const {
  storeInt(engine(), key, value);
}

void CarSelectionSystem::onStart() {
  selectedCarIndex = readStored(kSelectedCarIndexKey);
  ShowSelectedCar();
  for (size_t i = 0; i < carButtons.size(); ++i) {
    sk::GameObject* obj = carButtons[i].get();
    sk::Button* button = obj ? obj->getComponent<sk::Button>() : nullptr;
    if (!button) {
      sk::logWarning("CarSelectionSystem: car button ", i, " has no button widget");
      continue;
    }
    const int car = static_cast<int>(i);
    // The index is stored last because ShowSelectedCar may correct it, so storage gets the car
    // really shown. car is captured by value, which gives each button its own number.
    button->addListener([this, car] {
      selectedCarIndex = car;
      ShowSelectedCar();
      store(kSelectedCarIndexKey, selectedCarIndex);
    });
  }
}

const RendererList& CarSelectionSystem::carRenderers() const {
  CarRenderers* c = carRenderers_.get();
  return c ? c->carRenderers : kNoRenderers;
}
const RendererList& CarSelectionSystem::carCalipers() const {
  CarCalipers* c = carCalipers_.get();
  return c ? c->carCalipers : kNoRenderers;
}
const RendererList& CarSelectionSystem::carRims() const {
  CarRims* c = carRims_.get();
  return c ? c->carRims : kNoRenderers;
}

// Empties the lists inside the outgoing car's own components. It has to run before takeLists,
// which points the references at the new car; on the first call they are still unset and nothing
// happens.
void CarSelectionSystem::clearLists() {
  if (CarRenderers* c = carRenderers_.get()) {
    c->carRenderers.clear();
    c->liveryRenderers.clear();
  }
  if (CarCalipers* c = carCalipers_.get()) c->carCalipers.clear();
  if (CarRims* c = carRims_.get()) c->carRims.clear();
}

void CarSelectionSystem::takeLists(sk::GameObject& car) {
  carRenderers_ = car.getComponent<CarRenderers>();
  carCalipers_ = car.getComponent<CarCalipers>();
  carRims_ = car.getComponent<CarRims>();
  // A template without one of the lists is still painted where it can be.
  if (!carRenderers_ || !carCalipers_ || !carRims_)
    sk::logWarning("CarSelectionSystem: car '", car.name,
                   "' lacks one of CarRenderers, CarCalipers and CarRims; those parts keep their "
                   "own materials");
}

void CarSelectionSystem::ShowSelectedCar() {
  if (sk::GameObject* old = scene().findWithTag(kSelectedCarTag)) scene().destroy(*old);
  clearLists();
  if (carTemplates.empty()) {
    sk::logError("CarSelectionSystem on '", gameObject().name, "': no car templates");
    return;
  }
  const int car =
      choiceOrFirst(selectedCarIndex, carTemplates.size(), "car number", "CarSelectionSystem");
  // Written back so that later paint choices are stored under the number of the car on show, even
  // when the requested number had no template.
  selectedCarIndex = car;
  sk::GameObject& instance = scene().instantiate(*carTemplates[static_cast<size_t>(car)]);
  instance.tag = kSelectedCarTag;
  selectedCar = &instance;
  takeLists(instance);
  // Restores one part's stored paint. An empty palette leaves the field and the car's own
  // materials alone; otherwise the indexing here, and paintLiveries after it, rely on
  // choiceOrFirst giving a number within the palette. The choice is not written back to storage.
  auto apply = [&](int& field, const std::string& key,
                   const std::vector<sk::AssetRef<sk::Material>>& palette, const RendererList& list,
                   std::string_view what) {
    if (palette.empty()) return;
    field = choiceOrFirst(readStored(key), palette.size(), what, "CarSelectionSystem");
    for (auto& r : list)
      if (sk::MeshRenderer* m = r.get())
        m->setSharedMaterial(palette[static_cast<size_t>(field)].ptr);
  };
  apply(selectedMaterialIndex, bodyPaintKey(car), carMaterials, carRenderers(), "body paint");
  if (!carMaterials.empty()) paintLiveries(selectedMaterialIndex);
  apply(selectedMaterialRimsIndex, rimsKey(car), carMaterialsRims, carRims(), "rim material");
  apply(selectedMaterialCalipersIndex, calipersKey(car), carMaterialsCalipers, carCalipers(),
        "caliper material");
}

sk::GameObject* CarSelectionSystem::ShowSelectedCar(sk::Vec3 spawnPosition, sk::Quat spawnRotation,
                                                    int selectedVehicle) {
  // Unlike the overload above, a bad number is refused, not replaced: with 3 templates, 0 to 2 are
  // placed and 3 gives null, which the caller must check for.
  if (selectedVehicle < 0 || static_cast<size_t>(selectedVehicle) >= carTemplates.size()) {
    sk::logWarning("CarSelectionSystem: no car ", selectedVehicle, " to place");
    return nullptr;
  }
  return &scene().instantiate(*carTemplates[static_cast<size_t>(selectedVehicle)], spawnPosition,
                              spawnRotation);
}

// Checks the index before touching anything, so a refusal leaves both the field and the car as
// they were: a palette of 4 accepts 0 to 3. Empty renderer references are skipped, and true is
// returned even when the list is empty, so the choice can still be stored.
bool CarSelectionSystem::paint(int& field, int index,
                               const std::vector<sk::AssetRef<sk::Material>>& palette,
                               const RendererList& list, std::string_view what) {
  if (index < 0 || static_cast<size_t>(index) >= palette.size()) {
    sk::logWarning("CarSelectionSystem: no ", what, " ", index, " in a palette of ", palette.size(),
                   "; nothing changed");
    return false;
  }
  field = index;
  for (auto& r : list)
    if (sk::MeshRenderer* m = r.get())
      m->setSharedMaterial(palette[static_cast<size_t>(index)].ptr);
  return true;
}

void CarSelectionSystem::ChangeMaterial(int materialIndex) {
  if (!paint(selectedMaterialIndex, materialIndex, carMaterials, carRenderers(), "body paint"))
    return;
  // Safe to index with here because paint has accepted the number, which also proves that
  // carMaterials is not empty.
  paintLiveries(selectedMaterialIndex);
  store(bodyPaintKey(selectedCarIndex), selectedMaterialIndex);
}

// The palette's paint index (in range) as the car's livery of it.
void CarSelectionSystem::paintLiveries(int index) {
  CarRenderers* c = carRenderers_.get();
  if (!c) return;
  // With liveries for paints 0 and 1, paint 3 falls back to carMaterials[3], so these renderers
  // still match the body.
  auto worn = c->liveryOf(static_cast<size_t>(index), carMaterials[static_cast<size_t>(index)].ptr);
  for (auto& r : c->liveryRenderers)
    if (sk::MeshRenderer* m = r.get()) m->setSharedMaterial(worn);
}

void CarSelectionSystem::ChangeMaterialRims(int materialRimsIndex) {
  if (paint(selectedMaterialRimsIndex, materialRimsIndex, carMaterialsRims, carRims(),
            "rim material"))
    store(rimsKey(selectedCarIndex), selectedMaterialRimsIndex);
}

void CarSelectionSystem::ChangeMaterialCalipers(int materialCalipersIndex) {
  if (paint(selectedMaterialCalipersIndex, materialCalipersIndex, carMaterialsCalipers,
            carCalipers(), "caliper material"))
    store(calipersKey(selectedCarIndex), selectedMaterialCalipersIndex);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::CarSelectionSystem)
