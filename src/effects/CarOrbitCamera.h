// The car viewer's camera: orbits the car on show, one of a list of cars standing in the scene.
// Drag with the left mouse button or one finger to orbit, the mouse wheel or a pinch to move in
// and out, drag with the right button to change the field of view; a pad's right stick orbits
// and its triggers zoom. Left alone it turns slowly around the car. The car switch glides to
// the neighbouring car (wrapping at the ends). Escape, the pad's B button or the Back button
// return to the garage.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace game {

class CarOrbitCamera : public sk::Component {
 public:
  std::vector<sk::Ref<sk::GameObject>> cars;   // on show, in order
  std::vector<std::string> titles;             // caption of each car; missing: its object's name
  float distance = 6.5f;                       // m from the point looked at
  float minDistance = 3.5f, maxDistance = 12;  // m
  float targetHeight = 0.7f;                   // m above the car's origin
  float pitch = 14;                            // degrees above level
  float minPitch = 0, maxPitch = 65;           // degrees
  float orbitSpeed = 0.3f;                     // degrees per pixel dragged
  float zoomStep = 0.6f;                       // m per wheel notch
  float padOrbitSpeed = 120;                   // degrees per second at full stick
  float idleSpin = 8;                          // degrees per second while untouched
  float idleDelay = 4;                         // s without input before the idle spin
  float moveTime = 0.35f;                      // s: time constant of the glide between cars
  float minFieldOfView = 25, maxFieldOfView = 75;  // degrees, for the right-button drag
  float guiStripHeight = 110;  // px at the bottom that belong to the GUI's buttons, not orbiting
  std::string backScene = "awakeScene";

  void onStart() override;
  void onUpdate() override;
  void onGui() override;

  int carIndex() const { return index_; }
  int carCount() const { return static_cast<int>(cars.size()); }
  std::string titleOf(int i) const;
  // The car switch: false the previous car, true the next; sets the guiSelect's title beside
  // it and returns the new index.
  int switchCar(bool next);
  void Back();

  float yaw() const { return yaw_; }
  sk::Vec3 focus() const { return focus_; }

  static void describe(sk::ComponentBuilder<CarOrbitCamera>& b);

 private:
  struct Touch {
    int id;
    sk::Vec2 pos;
  };
  void readPointers(float dt);
  void readPad(float dt);
  sk::Vec3 targetPoint() const;
  void place();

  int index_ = 0;
  float yaw_ = 35;
  float idle_ = 0;
  sk::Vec3 focus_{0};
  std::vector<Touch> touches_;
  bool mouseDrag_ = false;
  bool padBackHeld_ = true;
};

}  // namespace game
