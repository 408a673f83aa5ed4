// The on-screen reset of the free-roam car: 3 s after start it finds the car tagged
// "SelectedCar", and each click puts that car back on its wheels through its controller (the car
// that carries the tag now, once the one it found has been replaced by another pick).
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/vehiclekit/car_controller.h"

namespace game {

class ResetCarButton : public sk::Component {
 public:
  sk::Ref<sk::CarController> carController;

  void onStart() override;
  void OnClickResetCarButton();

  static void describe(sk::ComponentBuilder<ResetCarButton>& b) {
    b.field("carController", &ResetCarButton::carController)
        .op("GetSelectedCar", &ResetCarButton::GetSelectedCar)
        .op("OnClickResetCarButton", &ResetCarButton::OnClickResetCarButton);
  }

 private:
  void GetSelectedCar();
};

// The platform's text form of a component: "objectName (TypeName)", empty for none.
std::string componentText(const sk::Component* c);

}  // namespace game
