/*
 * Turns profile JSON into bloom settings and picks the volume that governs a scene. Volumes join
 * the scene's RenderWorld list when enabled and leave it when disabled, and active() chooses from
 * that list alone, so a volume that never registered cannot win. Parsing is independent of this:
 * it reports failure through err and a null result.
 */
#include "platform/render/post_process.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace sk {

std::shared_ptr<PostProcessProfile> parsePostProfile(const std::string& text, std::string& err) {
  using nlohmann::json;
  // With exceptions off, malformed text comes back as a discarded value instead of throwing.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    err = "not a JSON object";
    return nullptr;
  }
  auto p = std::make_shared<PostProcessProfile>();
  // value() uses the default for a missing key but throws on a wrong type, such as a string for
  // intensity; the catch below turns that into err.
  try {
    if (auto b = j.find("bloom"); b != j.end() && b->is_object()) {
      BloomSettings& s = p->addBloom();
      s.active = b->value("active", s.active);
      s.intensity = std::max(0.0f, b->value("intensity", s.intensity));
      s.threshold = std::max(0.0f, b->value("threshold", s.threshold));
      s.softKnee = std::clamp(b->value("softKnee", s.softKnee), 0.0f, 1.0f);
      s.diffusion = std::clamp(b->value("diffusion", s.diffusion), 1.0f, 8.0f);
    }
  } catch (const json::exception& e) {
    err = e.what();
    return nullptr;
  }
  return p;
}

void PostProcessVolume::onEnable() {
  scene().system<RenderWorld>().volumes.add(this);
}
void PostProcessVolume::onDisable() {
  if (auto* w = scene().findSystem<RenderWorld>()) w->volumes.remove(this);
}

PostProcessVolume* PostProcessVolume::active(Scene& s) {
  auto* w = s.findSystem<RenderWorld>();
  if (!w) return nullptr;
  PostProcessVolume* best = nullptr;
  // The strict comparison keeps the earlier volume on a tie: priorities 1, 3, 3 give the second.
  for (PostProcessVolume* v : w->volumes.items)
    if (v->isActiveAndEnabled() && v->isGlobal && (!best || v->priority > best->priority)) best = v;
  return best;
}

void PostProcessVolume::describe(ComponentBuilder<PostProcessVolume>& b) {
  b.field("sharedProfile", &PostProcessVolume::sharedProfile)
      .field("isGlobal", &PostProcessVolume::isGlobal)
      .field("priority", &PostProcessVolume::priority)
      .field("weight", &PostProcessVolume::weight);
}

void PostProcessLayer::describe(ComponentBuilder<PostProcessLayer>& b) {
  b.field("antialiasingMode", &PostProcessLayer::antialiasingMode)
      .field("taaSharpness", &PostProcessLayer::taaSharpness)
      .field("taaBlend", &PostProcessLayer::taaBlend);
}

SK_REGISTER_COMPONENT(PostProcessVolume)
SK_REGISTER_COMPONENT(PostProcessLayer)

}  // namespace sk
