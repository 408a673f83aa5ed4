// --autoplay in an open map: the game plays free roam by itself as a player would, through the
// GUI's pointer and the input axes. It picks a car and paints its body, rims and calipers, drives
// a lap of the road (over its jump), goes to the stunt lane and rides the kicker on two wheels
// (holding the on-screen tip button while the car leans past its tipping point), stops, presses
// the reset button, and leaves for the garage (or quits, when the run started in the open map).
// The report's "freeRoam" section holds what happened.
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "autoplay/autopilot.h"
#include "autoplay/round_log.h"
#include "autoplay/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/text.h"
#include "platform/vehiclekit/car_controller.h"
#include "showroom/CarSelectionSystem.h"
#include "showroom/TwoWheelsDriving.h"
#include "vehicle/trackWaypoints.h"

namespace game {
namespace {

// Where the car stands and how it is turned. json() rounds each number to three decimals, so
// 1.23456 is written as 1.235.
struct Pose {
  sk::Vec3 position{0}, euler{0};
  nlohmann::json json() const {
    auto r = [](float v) { return std::round(static_cast<double>(v) * 1000) / 1000; };
    return {{"position", {r(position.x), r(position.y), r(position.z)}},
            {"euler", {r(euler.x), r(euler.y), r(euler.z)}}};
  }
};

// What free roam did, shared by the autoplay (which writes it) and the report (which owns it).
struct FreeRoamLog {
  std::vector<nlohmann::json> presses, jumps, rollSamples;
  std::string car;
  nlohmann::json paints = nlohmann::json::object();
  bool lapDone = false;
  double lapSeconds = 0;
  float twoWheelSeconds = 0, maxRoll = 0;
  // What the stunt's control did meanwhile (its TIP held, the torques it gave the car).
  float tipHeldSeconds = 0, balancedSeconds = 0;
  int tips = 0;
  bool resetDone = false;
  Pose beforeReset, afterReset;
  std::vector<std::string> problems;
};

double r2(double v) {
  return std::round(v * 100) / 100;
}

Pose poseOf(const sk::Transform& t) {
  return {t.position(), t.eulerAngles()};
}

class FreeRoamSection : public ReportSection {
 public:
  const char* name() const override { return "freeRoam"; }
  void sceneChanged(sk::Scene& s) override {
    if (!s.engine().service<FreeRoamLog>()) s.engine().setService(&log_);
    entered_ = entered_ || s.findObjectOfType<CarSelectionSystem>() != nullptr;
  }
  void sample(sk::Engine&) override {}
  std::string json() const override {
    if (!entered_) return "null";
    nlohmann::json d;
    d["car"] = log_.car;
    d["paints"] = log_.paints;
    d["presses"] = log_.presses;
    d["lap"] = {{"completed", log_.lapDone}, {"seconds", r2(log_.lapSeconds)}};
    d["jumps"] = log_.jumps;
    d["stunt"] = {{"twoWheelSeconds", r2(log_.twoWheelSeconds)},
                  {"maxRollDegrees", std::round(static_cast<double>(log_.maxRoll) * 10) / 10},
                  {"rollSamples", log_.rollSamples},
                  {"tipButton",
                   {{"heldSeconds", r2(log_.tipHeldSeconds)},
                    {"tips", log_.tips},
                    {"balancedSeconds", r2(log_.balancedSeconds)}}}};
    d["reset"] = {{"done", log_.resetDone},
                  {"liftedMetres", r2(log_.afterReset.position.y - log_.beforeReset.position.y)},
                  {"before", log_.beforeReset.json()},
                  {"after", log_.afterReset.json()}};
    d["problems"] = log_.problems;
    return d.dump();
  }

 private:
  FreeRoamLog log_;
  bool entered_ = false;
};

constexpr float kStuntSpeed = 45;  // km/h up the stunt lane
// Compared with rollAngle() in stuntStep, which holds the tip button above this and lets it go
// below.
constexpr float kLeanPast = 70;    // degrees of roll past which the tip button balances
constexpr float kLaneX = -20;      // the stunt lane's centre line (heading +z)
constexpr float kLaneEnd = 150;
// Seconds of game time, counted from the end of the menu.
constexpr double kLapTimeout = 150;

class FreeRoamAutoplay : public sk::EngineModule {
 public:
  explicit FreeRoamAutoplay(bool quitAtEnd) : quitAtEnd_(quitAtEnd) {}

  void sceneChanged(sk::Scene& s) override {
    scene_ = &s;
    active_ = s.findObjectOfType<CarSelectionSystem>() != nullptr;
    phase_ = Phase::Menu;
    wait_ = 0.6f;  // the panel opens first, and the choices come at their old times
    // The panel opened, the choices, and the panel shut again to drive.
    menu_ = {"hud/open",          "hud/panel/car3",      "hud/panel/paints5",
             "hud/panel/rims3",   "hud/panel/calipers2", "hud/panel/car0",
             "hud/panel/paints1", "hud/panel/rims2",     "hud/panel/calipers1",
             "hud/panel/close"};
    nodes_.clear();
    held_ = resetPressed_ = false;
    ride_ = air_ = 0;
    laneTarget_ = 0;
    if (!active_) return;
    if (sk::GameObject* path = s.findWithTag("path"))
      if (auto* t = path->getComponent<trackWaypoints>())
        for (auto& n : t->nodes)
          if (n) nodes_.push_back(n->transform().position());
  }

  void endFrame(sk::Engine& e) override {
    // The phase and the nodes belong to the scene last given to sceneChanged; in another scene
    // they mean nothing.
    if (!active_ || &e.scene() != scene_) return;
    const float dt = e.time().unscaledDeltaTime;
    // Runs on during a wait too, so a wait given to next() counts towards that phase's time limit.
    phaseTime_ += e.time().frameDeltaTime;
    // The frame that uses up the wait still returns. With a wait of 0.5 s and frames of 0.25 s,
    // two frames pass and the step runs on the third.
    if (wait_ > 0) {
      wait_ -= dt;
      return;
    }
    switch (phase_) {
      case Phase::Menu:
        return menuStep(e);
      case Phase::Lap:
        return lapStep(e);
      case Phase::ToLane:
        return toLaneStep(e);
      case Phase::Stunt:
        return stuntStep(e);
      case Phase::Stop:
        return stopStep(e);
      case Phase::Reset:
        return resetStep(e);
      case Phase::Leave:
        return leaveStep(e);
      case Phase::Done:
        return;
    }
  }

 private:
  enum class Phase { Menu, Lap, ToLane, Stunt, Stop, Reset, Leave, Done };

  FreeRoamLog* log(sk::Engine& e) { return e.service<FreeRoamLog>(); }
  void problem(sk::Engine& e, const std::string& what) {
    sk::logWarning("autoplay: ", what);
    if (FreeRoamLog* l = log(e)) l->problems.push_back(what);
  }
  // Clearing phaseTime_ here is what makes the limits in the steps count from the start of their
  // own phase.
  void next(Phase p, float wait = 0) {
    phase_ = p;
    phaseTime_ = 0;
    wait_ = wait;
  }
  // Looked up anew on each call, so no pointer to a car is kept from one frame to the next. Null
  // when there is no selected car or it has no controller.
  sk::CarController* car(sk::Engine& e) {
    sk::GameObject* o = e.scene().findWithTag(kSelectedCarTag);
    return o ? o->getComponent<sk::CarController>() : nullptr;
  }
  void drive(sk::Engine& e, float throttle, float steer) {
    if (sk::Input* in = e.service<sk::Input>()) {
      in->setVirtualAxis("Vertical", throttle);
      in->setVirtualAxis("Horizontal", steer);
    }
  }

  // Taps a button and logs it, here and in the RoundLog if there is one. Returns false, with
  // nothing logged, when the object or the GUI is absent or the tap is refused.
  bool press(sk::Engine& e, const char* path) {
    sk::GameObject* obj = e.scene().find(path);
    sk::GuiDevice* gui = sk::GuiDevice::of(e);
    if (!obj || !gui || !gui->tap(*obj)) return false;
    // The button's actions joined by commas, each with its integer argument unless that is 0: "a"
    // with 3 and "b" with 0 give "a 3,b".
    std::string op;
    if (auto* b = obj->getComponent<sk::Button>())
      for (auto& a : b->onClick)
        op += (op.empty() ? "" : ",") + a.op + (a.intArg ? " " + std::to_string(a.intArg) : "");
    // A car button's work is a run-time listener: say which car it picks.
    if (op.empty())
      if (sk::Transform* label = obj->transform().find("label"))
        if (auto* t = label->gameObject().getComponent<sk::Text>()) op = "car " + t->text;
    if (FreeRoamLog* l = log(e)) l->presses.push_back({{"button", path}, {"op", op}});
    if (RoundLog* r = e.service<RoundLog>())
      r->presses.push_back({e.scene().name(), path, op, e.time().unscaledTime});
    return true;
  }
  // Holds or lets go of an on-screen button as a finger would.
  void hold(sk::Engine& e, const char* path, bool down) {
    sk::GuiDevice* gui = sk::GuiDevice::of(e);
    sk::GameObject* obj = e.scene().find(path);
    sk::Vec2 lo, hi;
    if (!gui || !obj || !gui->screenRectOf(*obj, lo, hi)) return;
    if (down)
      gui->pointerDown((lo + hi) * 0.5f, 1);
    else
      gui->pointerUp((lo + hi) * 0.5f, 1);
    // Reached only when the finger was really moved. After an early return held_ keeps its old
    // value, so stuntStep tries again on the next frame.
    held_ = down;
    if (down)
      if (FreeRoamLog* l = log(e)) l->presses.push_back({{"button", path}, {"op", "hold"}});
  }

  // Presses one button per call, 0.4 s apart; one that cannot be pressed is noted and dropped.
  // Once the list is empty, it logs the final choice and starts the drive.
  void menuStep(sk::Engine& e) {
    if (menu_.empty()) {
      if (FreeRoamLog* l = log(e)) {
        CarSelectionSystem* s = e.scene().findObjectOfType<CarSelectionSystem>();
        if (s && s->selectedCar) l->car = s->selectedCar->name;
        if (s)
          l->paints = {{"body", s->selectedMaterialIndex},
                       {"rims", s->selectedMaterialRimsIndex},
                       {"calipers", s->selectedMaterialCalipersIndex}};
      }
      lapStart_ = e.time().time;
      progress_ = 0;
      // No node yet, so the lap's first frame only sets the starting node and counts no progress.
      lastNode_ = -1;
      // lapStep counts a step only if it is below n / 4 in whole numbers. With fewer than 8 nodes
      // that limit is at most 1 and no step would count, so the lap is left out.
      return next(nodes_.size() >= 8 ? Phase::Lap : Phase::ToLane, 0.5f);
    }
    if (!press(e, menu_.front().c_str())) problem(e, "cannot press " + menu_.front());
    menu_.erase(menu_.begin());
    wait_ = 0.4f;
  }

  int nearest(sk::Vec3 p) const {
    int best = 0;
    float bestD = INFINITY;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      float d = glm::length(nodes_[i] - p);
      if (d < bestD) bestD = d, best = static_cast<int>(i);
    }
    return best;
  }

  // Airborne spells longer than a hop are jumps: where, how long and how high.
  void watchJumps(sk::Engine& e, const sk::CarController& c) {
    const sk::Vec3 p = c.transform().position();
    if (!c.isGrounded) {
      // The first airborne frame marks the take-off; air_ at 0 means no spell is running.
      if (air_ == 0) takeoff_ = p, apex_ = p.y;
      air_ += e.time().frameDeltaTime;
      apex_ = std::max(apex_, p.y);
      return;
    }
    // A take-off at height 2.0 with a peak of 3.2 logs 1.2 m of height. The length is the straight
    // line from take-off to the first grounded frame.
    if (air_ > 0.3f)
      if (FreeRoamLog* l = log(e))
        l->jumps.push_back({{"at", {std::round(takeoff_.x), std::round(takeoff_.z)}},
                            {"airSeconds", r2(air_)},
                            {"heightMetres", r2(apex_ - takeoff_.y)},
                            {"lengthMetres", std::round(glm::length(p - takeoff_))}});
    air_ = 0;
  }

  void lapStep(sk::Engine& e) {
    sk::CarController* c = car(e);
    if (!c) return problem(e, "no car to drive"), next(Phase::Leave);
    watchJumps(e, *c);
    // The planner wants metres per second, and a speed without sign. Nitrous is given as 0, so it
    // never asks for a boost.
    AutopilotCommand cmd = planDriving(c->transform(), std::abs(c->speedKph) / 3.6f, nodes_, 0);
    drive(e, cmd.throttle, cmd.steer);
    const int n = static_cast<int>(nodes_.size());
    const int i = nearest(c->transform().position());
    if (lastNode_ >= 0) {
      // Steps forward round the loop, past its end as well. With 40 nodes, going from 38 to 1
      // gives 3 and counts; slipping back from 5 to 4 gives 39, which is not below 10 and is
      // ignored.
      int step = (i - lastNode_ + n) % n;
      if (step > 0 && step < n / 4) progress_ += step;
    }
    lastNode_ = i;
    const double t = e.time().time - lapStart_;
    // A lap is as many steps as there are nodes, wherever it began. After a timeout the run still
    // goes on to the stunt lane.
    if (progress_ >= n || t > kLapTimeout) {
      if (FreeRoamLog* l = log(e)) {
        l->lapDone = progress_ >= n;
        l->lapSeconds = t;
      }
      if (progress_ < n) problem(e, "the lap of the road took too long");
      laneTarget_ = 0;
      next(Phase::ToLane);
    }
  }

  // Steers towards a point on the ground; returns the distance left.
  float steerTo(sk::Engine& e, const sk::CarController& c, sk::Vec2 target, float kph) {
    const sk::Vec3 p = c.transform().position();
    const sk::Vec2 to = target - sk::Vec2(p.x, p.z);
    // Degrees from +z towards +x; the target's second component is a world z.
    const float want = std::atan2(to.x, to.y) * sk::kRadToDeg;
    // Wrapped to the shorter way round: wanting 170 at a heading of -170 gives -20, not 340, and
    // so a steer of -0.8.
    const float err = std::remainder(want - sk::headingOf(c.transform()), 360.0f);
    // For 50 km/h: full throttle below 50, a light 0.1 up to 58, braking above that.
    const float throttle = c.speedKph < kph ? 1.0f : (c.speedKph > kph + 8 ? -0.4f : 0.1f);
    // A target more than 100 degrees off is mostly behind, so the car turns at a gentle throttle
    // whatever its speed.
    drive(e, std::abs(err) > 100 ? 0.4f : throttle, std::clamp(err / 25, -1.0f, 1.0f));
    return glm::length(to);
  }

  void toLaneStep(sk::Engine& e) {
    sk::CarController* c = car(e);
    if (!c) return next(Phase::Leave);
    watchJumps(e, *c);
    // Round by the plaza, then line up with the lane well before its kicker.
    const sk::Vec2 points[] = {{kLaneX + 25, -25}, {kLaneX, -28}, {kLaneX, 20}};
    // A point counts as reached within 6 m. On the third, next() clears phaseTime_, so the time
    // limit below cannot fire in the same frame, and points[] is not read past its end.
    if (steerTo(e, *c, points[laneTarget_], laneTarget_ < 2 ? 50 : kStuntSpeed) < 6 &&
        ++laneTarget_ == 3)
      next(Phase::Stunt);
    if (phaseTime_ > 90) problem(e, "cannot reach the stunt lane"), next(Phase::Stop);
  }

  void stuntStep(sk::Engine& e) {
    sk::CarController* c = car(e);
    if (!c) return next(Phase::Leave);
    const sk::Vec3 p = c->transform().position();
    const float heading = std::remainder(sk::headingOf(c->transform()), 360.0f);
    const bool twoWheels = c->onTwoWheels();
    // Straight up the lane's centre, at the stunt's speed; the wheel is left alone on two wheels.
    float steer = twoWheels ? 0 : std::clamp(0.35f * (kLaneX - p.x) - 0.06f * heading, -1.0f, 1.0f);
    drive(e, c->speedKph > kStuntSpeed ? 0.15f : 1.0f, steer);
    const bool lean = twoWheels && c->rollAngle() > kLeanPast;
    if (lean != held_) hold(e, "hud/tip", lean);
    FreeRoamLog* l = log(e);
    if (l && held_) l->tipHeldSeconds += e.time().frameDeltaTime;
    if (twoWheels) {
      ride_ += e.time().frameDeltaTime;
      if (l && (sampleTimer_ -= e.time().frameDeltaTime) <= 0) {
        sampleTimer_ = 0.1f;
        l->rollSamples.push_back(
            {{"t", r2(ride_)},
             {"roll", std::round(static_cast<double>(c->rollAngle()) * 10) / 10}});
      }
      if (l) l->maxRoll = std::max(l->maxRoll, c->rollAngle());
    } else if (ride_ > 0) {
      if (l) l->twoWheelSeconds = std::max(l->twoWheelSeconds, ride_);
      ride_ = 0;
    }
    const bool done = l && l->twoWheelSeconds >= 1.0f && p.z > 75;
    if (done || p.z > kLaneEnd || phaseTime_ > 40) {
      if (held_) hold(e, "hud/tip", false);
      if (!done) problem(e, "the two-wheel ride did not last a second");
      noteStuntControl(e);
      next(Phase::Stop);
    }
  }

  // The ride is the kicker's and the balance's together: say what the control itself gave.
  void noteStuntControl(sk::Engine& e) {
    FreeRoamLog* l = log(e);
    const TwoWheelsDriving* stunt = e.scene().findObjectOfType<TwoWheelsDriving>();
    if (!l || !stunt) return;
    l->tips = stunt->tipsGiven();
    l->balancedSeconds = stunt->balancedSeconds();
    if (l->tipHeldSeconds > 0.1f && l->balancedSeconds < 0.5f * l->tipHeldSeconds)
      problem(e, "TIP was held but its control did not balance the car");
  }

  void stopStep(sk::Engine& e) {
    sk::CarController* c = car(e);
    if (!c) return next(Phase::Leave);
    // Brakes until nearly still, for at most 12 s. The speed is taken without sign, so rolling
    // backwards does not pass for standing.
    if (std::abs(c->speedKph) > 1.5f && phaseTime_ < 12) return drive(e, -1, 0);
    // Pedal and wheel are let go before the wait, as no step runs during it to do so.
    drive(e, 0, 0);
    next(Phase::Reset, 1.0f);
  }

  void resetStep(sk::Engine& e) {
    sk::CarController* c = car(e);
    if (!c) return next(Phase::Leave);
    if (!resetPressed_) {
      before_ = poseOf(c->transform());
      resetPressed_ = press(e, "hud/reset");
      if (!resetPressed_) problem(e, "cannot press the reset button"), next(Phase::Leave);
      return;
    }
    if (FreeRoamLog* l = log(e)) {
      l->beforeReset = before_;
      l->afterReset = poseOf(c->transform());
      // Done only if the car was put back: lifted (a reset lifts it 3 m).
      l->resetDone = l->afterReset.position.y - before_.position.y > 1.5f;
      if (!l->resetDone) problem(e, "RESET did not move the car");
    }
    next(Phase::Leave, 2.0f);
  }

  void leaveStep(sk::Engine& e) {
    // Set first, so the step is not repeated while the old scene is still up; Done then idles
    // until sceneChanged starts over.
    next(Phase::Done);
    drive(e, 0, 0);
    if (quitAtEnd_) {
      sk::logInfo("autoplay: free roam is over");
      return e.quit();
    }
    // If the button fails, the garage scene is loaded directly, so the run does not get stuck in
    // the map.
    if (!press(e, "hud/garage"))
      problem(e, "cannot press the garage button"), e.loadScene("awakeScene");
  }

  // One line at the end of a run in the open map, for whoever watches it.
  void shutdown(sk::Engine& e) override {
    FreeRoamLog* l = log(e);
    if (!quitAtEnd_ || !l) return;
    char line[256];
    std::snprintf(line, sizeof line,
                  "skidline autoplay: free roam: lap %s in %.1f s; two wheels %.1f s, TIP held "
                  "%.1f s; reset %s",
                  l->lapDone ? "done" : "not done", l->lapSeconds, l->twoWheelSeconds,
                  l->tipHeldSeconds, l->resetDone ? "lifted the car" : "did nothing");
    std::string text = line;
    if (!l->problems.empty())
      text += "; " + std::to_string(l->problems.size()) + " problem(s), see the log";
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }

  bool quitAtEnd_;
  // Only compared with the current scene, never followed.
  sk::Scene* scene_ = nullptr;
  bool active_ = false;
  Phase phase_ = Phase::Menu;
  float wait_ = 0, phaseTime_ = 0;
  std::vector<std::string> menu_;
  std::vector<sk::Vec3> nodes_;
  double lapStart_ = 0;
  int progress_ = 0, lastNode_ = -1, laneTarget_ = 0;
  float air_ = 0, apex_ = 0, ride_ = 0, sampleTimer_ = 0;
  sk::Vec3 takeoff_{0};
  bool held_ = false, resetPressed_ = false;
  Pose before_;
};

[[maybe_unused]] const bool registered = [] {
  addReportSection([] { return std::make_unique<FreeRoamSection>(); });
  sk::registerDevice(
      "freeRoamAutoplay", 56,
      [](const sk::AppConfig& cfg, sk::Engine&) -> std::unique_ptr<sk::EngineModule> {
        if (!cfg.autoplay) return nullptr;
        // Quits at the end only when the run was started with a scene other than the garage's;
        // otherwise it goes back to the garage.
        return std::make_unique<FreeRoamAutoplay>(cfg.sceneGiven && cfg.scene != "awakeScene");
      });
  return true;
}();

}  // namespace
}  // namespace game
