#include "autoplay/touch_driver.h"

#include <array>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "autoplay/run_report.h"
#include "platform/host/app_config.h"
#include "platform/input/input.h"
#include "platform/ui/gui.h"
#include "vehicle/touchControls.h"

namespace game {
namespace {

constexpr int kFirstFinger = 20;  // clear of a real finger's slot
constexpr const char* kNames[touchControls::kControls] = {"steerLeft", "steerRight", "brake",
                                                          "throttle",  "handbrake",  "nitrous"};

struct TouchLog {
  bool used = false;
  std::array<int, touchControls::kControls> presses{};
  std::array<double, touchControls::kControls> heldSeconds{};
};
TouchLog& touchLog() {
  static TouchLog log;
  return log;
}

// Which controls a command asks for. The steering buttons ramp the wheel: holding one while
// the wheel is short of the command and letting go once it is past keeps it near the command.
std::array<bool, touchControls::kControls> wanted(const AutopilotCommand& c, float wheel) {
  std::array<bool, touchControls::kControls> w{};
  w[touchControls::SteerRight] = c.steer > 0.05f && wheel < c.steer;
  w[touchControls::SteerLeft] = c.steer < -0.05f && wheel > c.steer;
  w[touchControls::Throttle] = c.throttle >= 0.5f;
  w[touchControls::Brake] = c.throttle < -0.1f;
  w[touchControls::Nitrous] = c.boost;
  return w;
}

class Fingers {
 public:
  explicit Fingers(sk::Input& in) : in_(in) {}

  void operator()(sk::Engine& e, const AutopilotCommand& c) {
    sk::Vec2 screen(static_cast<float>(sk::gui::screenWidth()),
                    static_cast<float>(sk::gui::screenHeight()));
    if (screen.x <= 0 || screen.y <= 0) return;  // no GUI laid out yet
    TouchLog& log = touchLog();
    log.used = true;
    auto want = wanted(c, in_.getAxis("Horizontal"));
    // Looked up once per scene, not every frame: again when the scene's name changes or the
    // controls found went with their scene (a restart keeps the name).
    if (e.activeSceneName() != sceneName_ || (found_ && !shown_)) {
      sceneName_ = e.activeSceneName();
      shown_ = e.scene().findObjectOfType<touchControls>();
      found_ = shown_.get() != nullptr;
    }
    const touchControls* shown = shown_.get();
    const float inset = shown ? shown->rightInset : 0;
    for (int i = 0; i < touchControls::kControls; ++i) {
      if (down_[i]) log.heldSeconds[i] += e.time().unscaledDeltaTime;
      if (want[i] == down_[i]) continue;
      sk::Vec4 r = touchControls::layout(static_cast<touchControls::Control>(i), screen, inset);
      sk::Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
      in_.touchEvent(want[i] ? sk::PointerEvent::Phase::Down : sk::PointerEvent::Phase::Up,
                     kFirstFinger + i, centre);
      if (want[i]) ++log.presses[i];
      down_[i] = want[i];
    }
  }

 private:
  sk::Input& in_;
  std::array<bool, touchControls::kControls> down_{};
  std::string sceneName_;
  sk::Ref<touchControls> shown_;
  bool found_ = false;
};

class TouchSection : public ReportSection {
 public:
  const char* name() const override { return "touch"; }
  void sample(sk::Engine&) override {}
  std::string json() const override {
    const TouchLog& log = touchLog();
    if (!log.used) return "null";
    nlohmann::json doc;
    for (int i = 0; i < touchControls::kControls; ++i)
      doc[kNames[i]] = {{"presses", log.presses[i]},
                        {"heldSeconds", std::round(log.heldSeconds[i] * 100) / 100}};
    return doc.dump();
  }
};

[[maybe_unused]] const bool kRegistered = [] {
  sk::registerOption(
      {"--touch", "", "with --autoplay: drive with fingers on the on-screen controls"});
  addReportSection([] { return std::make_unique<TouchSection>(); });
  return true;
}();

}  // namespace

std::function<void(sk::Engine&, const AutopilotCommand&)> touchDriver(sk::Input& input) {
  auto fingers = std::make_shared<Fingers>(input);
  return [fingers](sk::Engine& e, const AutopilotCommand& c) { (*fingers)(e, c); };
}

}  // namespace game
