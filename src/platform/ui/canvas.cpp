#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/ui/gui_device.h"

namespace sk {

float Canvas::scaleFor(Vec2 screen) const {
  if (!scaleWithScreen || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  if (screen.x <= 0 || screen.y <= 0) return 1;
  // Blended in log space, so that a screen twice as wide and half as high keeps scale 1.
  float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  float scale = std::exp2(lw + (lh - lw) * t);
  if (fitInside)
    scale = std::min({scale, screen.x / referenceResolution.x, screen.y / referenceResolution.y});
  return scale;
}

namespace {

// The canvases that are enabled in a scene; the GUI lays them out every frame.
struct CanvasSet : SceneSystem {
  explicit CanvasSet(Scene&) {}
  std::vector<Canvas*> items;
};

// Sibling indices from the root down: comparing them orders objects as the scene lists them.
std::vector<int> scenePath(const GameObject& o) {
  std::vector<int> path;
  for (const Transform* t = &o.transform(); t; t = t->parent()) path.push_back(t->siblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

void Canvas::onEnable() {
  scene().system<CanvasSet>().items.push_back(this);
}

void Canvas::onDisable() {
  std::erase(scene().system<CanvasSet>().items, this);
}

std::vector<Canvas*> Canvas::enabledInSceneOrder(Scene& scene) {
  CanvasSet* set = scene.findSystem<CanvasSet>();
  if (!set) return {};
  std::vector<Canvas*> out = set->items;
  if (out.size() > 1) {
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : out) keyed.push_back({scenePath(c->gameObject()), c});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].second;
  }
  return out;
}

Vec2 uiScreenSize(const Engine& engine) {
  if (auto* gui = engine.service<GuiDevice>()) return gui->screenSize();
  if (auto* cfg = engine.service<const AppConfig>())
    return {static_cast<float>(cfg->width), static_cast<float>(cfg->height)};
  return {1280, 720};
}

SK_REGISTER_COMPONENT(Canvas)

}  // namespace sk
