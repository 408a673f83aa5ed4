// In a browser page, what the player sees, for whoever drives the page from outside (the page
// tests through the DevTools protocol): Module.look() gives the scene, the clock, the quality
// level, every button and text on the screen with its place, and the car being driven. The
// tests press what they find there with real touches, clicks and keys, as a player would.
// Nothing is recorded until the first look; off the browser nobody looks.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/render/quality.h"
#include "platform/ui/gui_device.h"
#include "platform/vehiclekit/car_controller.h"
#include "platform/window/browser_page.h"
#include "showroom/CarSelectionSystem.h"
#include "vehicle/controller.h"

namespace game {
namespace {

double r2(double v) {
  return std::round(v * 100) / 100;
}

const char* kindName(sk::GuiItem::Kind k) {
  switch (k) {
    case sk::GuiItem::Kind::Panel:
      return "panel";
    case sk::GuiItem::Kind::Text:
      return "text";
    case sk::GuiItem::Kind::Control:
      return "control";
  }
  return "?";
}

nlohmann::json screenOf(sk::Engine& e) {
  nlohmann::json items = nlohmann::json::array();
  sk::GuiDevice* gui = sk::GuiDevice::of(e);
  if (!gui) return items;
  static bool recording = false;
  if (!recording) gui->recordItems(recording = true);
  for (const sk::GuiItem& i : gui->items()) {
    if (i.kind == sk::GuiItem::Kind::Panel) continue;
    items.push_back({{"kind", kindName(i.kind)},
                     {"owner", i.owner},
                     {"text", i.text},
                     {"box", {r2(i.min.x), r2(i.min.y), r2(i.max.x), r2(i.max.y)}}});
  }
  return items;
}

// The open maps' car, else the race's player car.
nlohmann::json carOf(sk::Scene& s) {
  if (sk::GameObject* o = s.findWithTag(kSelectedCarTag))
    if (auto* c = o->getComponent<sk::CarController>()) {
      const sk::Vec3 p = c->transform().position();
      nlohmann::json j = {{"position", {r2(p.x), r2(p.y), r2(p.z)}},
                          {"kph", r2(c->speedKph)},
                          {"headingDegrees", r2(sk::headingOf(c->transform()))},
                          {"rollDegrees", r2(c->rollAngle())},
                          {"twoWheels", c->onTwoWheels()},
                          {"grounded", c->isGrounded}};
      if (auto* sel = s.findObjectOfType<CarSelectionSystem>())
        j["paint"] = {{"body", sel->selectedMaterialIndex},
                      {"rims", sel->selectedMaterialRimsIndex},
                      {"calipers", sel->selectedMaterialCalipersIndex}};
      return j;
    }
  for (sk::GameObject* o : s.findGameObjectsWithTag("Player"))
    if (auto* c = o->getComponent<controller>(); c && o->activeInHierarchy()) {
      const sk::Vec3 p = c->transform().position();
      return {{"position", {r2(p.x), r2(p.y), r2(p.z)}}, {"kph", r2(c->KPH)}};
    }
  return nullptr;
}

std::string look(sk::Engine& e) {
  const sk::Quality& q = sk::quality(e);
  nlohmann::json j = {{"scene", e.scene().name()},
                      {"frame", e.time().frameCount},
                      {"time", e.time().time},
                      {"timeScale", e.time().timeScale},
                      {"applicationPaused", e.applicationPaused()},
                      {"quality", {{"level", q.level()}, {"name", q.current().name}}},
                      {"items", screenOf(e)},
                      {"car", carOf(e.scene())}};
  if (sk::GuiDevice* gui = sk::GuiDevice::of(e))
    j["screen"] = {gui->screenSize().x, gui->screenSize().y};
  return j.dump();
}

class PageLook : public sk::EngineModule {
 public:
  explicit PageLook(sk::Engine& e) {
    sk::browser::setPageLook([&e] { return look(e); });
  }
  ~PageLook() override { sk::browser::setPageLook(nullptr); }
};

[[maybe_unused]] const bool registered = [] {
  sk::registerDevice("pageLook", 99, [](const sk::AppConfig&, sk::Engine& e) {
    return std::unique_ptr<sk::EngineModule>(std::make_unique<PageLook>(e));
  });
  return true;
}();

}  // namespace
}  // namespace game
