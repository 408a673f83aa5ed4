// The open maps' car: which of its templates is driven and how each car is painted (body, rims,
// calipers). The spawned car is tagged "SelectedCar" for the stunt and reset controls. Every
// choice is stored at once; the three paints per car, so each car keeps its own colours.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace game {

class CarRenderers;
class CarRims;
class CarCalipers;

inline constexpr const char* kSelectedCarTag = "SelectedCar";
inline constexpr const char* kSelectedCarIndexKey = "SelectedCarIndex";
std::string bodyPaintKey(int car);
std::string rimsKey(int car);
std::string calipersKey(int car);

using RendererList = std::vector<sk::Ref<sk::MeshRenderer>>;

class CarSelectionSystem : public sk::Component {
 public:
  std::vector<sk::Ref<sk::GameObject>> carTemplates;
  std::vector<sk::Ref<sk::GameObject>> carButtons;
  sk::Ref<sk::GameObject> selectedCar;
  std::vector<sk::AssetRef<sk::Material>> carMaterials;
  std::vector<sk::AssetRef<sk::Material>> carMaterialsCalipers;
  std::vector<sk::AssetRef<sk::Material>> carMaterialsRims;
  int selectedMaterialIndex = 0;
  int selectedMaterialCalipersIndex = 0;
  int selectedMaterialRimsIndex = 0;

  void onStart() override;

  void ShowSelectedCar();
  // Only places a copy of car selectedVehicle: no tag, no paint, nothing stored or recorded.
  sk::GameObject* ShowSelectedCar(sk::Vec3 spawnPosition, sk::Quat spawnRotation,
                                  int selectedVehicle);
  void ChangeMaterial(int materialIndex);
  void ChangeMaterialRims(int materialRimsIndex);
  void ChangeMaterialCalipers(int materialCalipersIndex);

  int currentCarIndex() const { return selectedCarIndex; }
  // The renderer lists of the shown car (empty when it has none of that kind).
  const RendererList& carRenderers() const;
  const RendererList& carCalipers() const;
  const RendererList& carRims() const;

  static void describe(sk::ComponentBuilder<CarSelectionSystem>& b);

 private:
  void clearLists();
  void takeLists(sk::GameObject& car);
  void paintLiveries(int index);
  int readStored(const std::string& key) const;
  void store(const std::string& key, int value) const;
  // Sets field from the argument and paints the list when it indexes the palette.
  bool paint(int& field, int index, const std::vector<sk::AssetRef<sk::Material>>& palette,
             const RendererList& list, std::string_view what);

  int selectedCarIndex = 0;
  sk::Ref<CarRenderers> carRenderers_;
  sk::Ref<CarCalipers> carCalipers_;
  sk::Ref<CarRims> carRims_;
};

}  // namespace game
