// The run report's "graphics" section: the picture settings each scene ran with, as the renderer
// had them after the scene's second frame (its Load_Settings applies the store in the first, and
// a resolution it asks for takes effect at the start of the next).
#include <nlohmann/json.hpp>

#include "autoplay/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/post_process.h"
#include "platform/render/quality.h"
#include "platform/render/screen.h"
#include "settings/Display_FPS.h"
#include "settings/Load_Settings.h"

namespace game {
namespace {

nlohmann::json pictureOf(sk::Scene& s) {
  const sk::Quality& q = sk::quality(s.engine());
  nlohmann::json j = {{"scene", s.name()},
                      {"qualityLevel", q.level()},
                      {"qualityName", q.current().name},
                      {"msaa", q.msaa()},
                      {"vSyncCount", q.vSyncCount()},
                      {"targetFrameRate", q.targetFrameRate()},
                      {"fog", q.fog().enabled},
                      {"renderScale", q.renderScale()},
                      {"screen", {sk::screen::width(), sk::screen::height()}},
                      {"fullscreen", sk::screen::fullscreen()},
                      {"loadSettings", s.findObjectOfType<Load_Settings>() != nullptr},
                      {"frameRateShown", s.findObjectOfType<Display_FPS>() != nullptr}};
  if (sk::Camera* c = sk::Camera::main(s)) {
    j["hdr"] = c->allowHDR;
    j["dynamicResolution"] = c->allowDynamicResolution;
    auto* layer = c->gameObject().getComponent<sk::PostProcessLayer>();
    j["postEffects"] = layer && layer->isActiveAndEnabled();
    j["temporalAA"] = layer && layer->antialiasingMode == sk::Antialiasing::Temporal;
  }
  sk::PostProcessVolume* v = sk::PostProcessVolume::active(s);
  sk::BloomSettings* bloom = v && v->sharedProfile ? v->sharedProfile->bloom() : nullptr;
  j["bloom"] = bloom && bloom->active;
  return j;
}

class GraphicsSection : public ReportSection {
 public:
  const char* name() const override { return "graphics"; }
  void sceneChanged(sk::Scene&) override { frames_ = 0; }
  void sample(sk::Engine& e) override {
    if (++frames_ == 2) scenes_.push_back(pictureOf(e.scene()));
  }
  std::string json() const override {
    return scenes_.empty() ? "null" : nlohmann::json{{"scenes", scenes_}}.dump();
  }

 private:
  int frames_ = 0;  // of the current scene
  std::vector<nlohmann::json> scenes_;
};

[[maybe_unused]] const bool registered = [] {
  addReportSection([] { return std::make_unique<GraphicsSection>(); });
  return true;
}();

}  // namespace
}  // namespace game
