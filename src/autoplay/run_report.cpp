/*
 * Collects driving figures for each car frame by frame and writes them out as one JSON document
 * when the engine shuts down. The device registered at the end makes a RunReport if a report file
 * is configured. A scene change drops the car records and searches afresh; after each frame the
 * cars are sampled first, then the added sections. Sections come from a process-wide list of
 * makers that the constructor runs once, so a maker added after that has no effect on an existing
 * report.
 */
#include "autoplay/run_report.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/physics/colliders.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"
#include "vehicle/trackRoad.h"
#include "vehicle/trackWaypoints.h"

namespace game {

// With 80 nodes the marks are 20, 40 and 60 and each window is 10 nodes wide: nodes 20 to 29 pass
// the first mark. After the third, nextMark is 4 and a node from 0 to 9 completes the lap. A
// window jumped over holds progress until the car comes round to it again.
bool LapCounter::update(int node, int nodeCount) {
  // Below eight nodes nodeCount / 8 is 0 and every window would be empty. This also covers a scene
  // with no track path, where the count is 0.
  if (nodeCount < 8) return false;
  if (nextMark <= 3) {
    int mark = nextMark * nodeCount / 4;
    if (node >= mark && node < mark + nodeCount / 8) ++nextMark;
    return false;
  }
  if (node < nodeCount / 8) {
    ++laps;
    nextMark = 1;
    return true;
  }
  return false;
}

namespace {
// A static inside a function is built on first use, so initialisers in other source files can add
// makers whatever order the files start up in.
std::vector<std::function<std::unique_ptr<ReportSection>()>>& sectionMakers() {
  static std::vector<std::function<std::unique_ptr<ReportSection>()>> makers;
  return makers;
}
}  // namespace

void addReportSection(std::function<std::unique_ptr<ReportSection>()> make) {
  sectionMakers().push_back(std::move(make));
}

RunReport::RunReport(std::string file) : file_(std::move(file)) {
  for (auto& make : sectionMakers()) sections_.push_back(make());
}

RunReport::~RunReport() = default;

void RunReport::sceneChanged(sk::Scene& s) {
  for (auto& section : sections_) section->sceneChanged(s);
  scene_ = s.name();
  // The cars in the report are therefore those of the last scene, while seconds_ and frames_ run
  // on over all scenes.
  cars_.clear();
  road_.reset();
  nodeCount_ = 0;
  findCars(s);
}

// Safe to repeat within a scene: a controller that already has a record is skipped, so its totals
// and lap progress are kept.
void RunReport::findCars(sk::Scene& s) {
  for (controller* c : s.findObjectsOfType<controller>()) {
    bool known = false;
    for (auto& r : cars_) known |= r.car.get() == c;
    if (known) continue;
    CarRecord r;
    r.name = c->gameObject().name;
    r.tag = c->gameObject().tag;
    r.car = c;
    r.input = c->gameObject().getComponent<inputManager>();
    r.maxRPM = c->maxRPM;
    r.gearCount = static_cast<int>(c->gears.size());
    // The first lap is timed from the moment the car is found, so it includes any wait at the
    // start.
    r.lapStart = s.engine().time().time;
    cars_.push_back(std::move(r));
  }
  if (!road_) road_ = s.findObjectOfType<trackRoad>();
  if (sk::GameObject* path = s.findWithTag("path"))
    if (auto* t = path->getComponent<trackWaypoints>())
      nodeCount_ = static_cast<int>(t->nodes.size());
}

void RunReport::endFrame(sk::Engine& e) {
  sample(e);
  for (auto& section : sections_) section->sample(e);
}

void RunReport::sample(sk::Engine& e) {
  // Cars may be spawned after the scene starts (the race puts the player's car in).
  if (frames_ % 30 == 0) findCars(e.scene());
  // Counting after the test makes the very first sample search for cars; later searches come every
  // 30 frames.
  ++frames_;
  const float dt = e.time().frameDeltaTime;
  seconds_ += dt;
  const sk::MeshCollider* roadCollider =
      road_ ? road_->gameObject().getComponent<sk::MeshCollider>() : nullptr;
  for (CarRecord& r : cars_) {
    controller* c = r.car.get();
    // A car that is gone keeps its record with the last figures, and still appears in the report.
    if (!c) continue;
    r.topSpeedKph = std::max(r.topSpeedKph, c->KPH);
    r.maxEngineRPM = std::max(r.maxEngineRPM, c->engineRPM);
    r.gears.insert(c->gearNum);
    // Dividing km/h by 3.6 gives metres per second: 72 km/h for half a second adds 10 m.
    r.distanceMetres += c->KPH / 3.6f * dt;
    // Off the road: any wheel standing on something other than the road's surface.
    if (roadCollider) {
      // One wheel is enough, and several count the frame only once. Wheels in the air have no hit
      // and do not count.
      bool off = false;
      for (int i = 0; i < 4; ++i) {
        sk::WheelCollider* w = c->wheel(i);
        sk::WheelHit hit;
        if (w && w->getGroundHit(hit) && hit.collider != roadCollider) off = true;
      }
      if (off) r.offRoadSeconds += dt;
    }
    if (inputManager* im = r.input.get(); im && r.laps.update(im->currentNode, nodeCount_)) {
      r.lapTimes.push_back(e.time().time - r.lapStart);
      r.lapStart = e.time().time;
    }
  }
}

std::string RunReport::json() const {
  nlohmann::json doc;
  doc["scene"] = scene_;
  doc["seconds"] = std::round(seconds_ * 1000) / 1000;
  doc["frames"] = frames_;
  doc["trackNodes"] = nodeCount_;
  auto cars = nlohmann::json::array();
  for (const CarRecord& r : cars_) {
    nlohmann::json c;
    c["name"] = r.name;
    c["tag"] = r.tag;
    c["topSpeedKph"] = std::round(r.topSpeedKph * 10) / 10;
    c["gearsReached"] = std::vector<int>(r.gears.begin(), r.gears.end());
    c["gearCount"] = r.gearCount;
    c["maxRPM"] = r.maxRPM;
    c["maxEngineRPM"] = std::round(r.maxEngineRPM);
    c["laps"] = r.laps.laps;
    c["lapTimes"] = r.lapTimes;
    c["offRoadSeconds"] = std::round(r.offRoadSeconds * 100) / 100;
    c["distanceMetres"] = std::round(r.distanceMetres);
    cars.push_back(std::move(c));
  }
  doc["cars"] = std::move(cars);
  for (auto& section : sections_) {
    // Parsing without exceptions turns malformed text into a discarded value, so one bad section
    // is left out and the rest is still written. A section named like a key above, such as "cars",
    // would replace it.
    auto value = nlohmann::json::parse(section->json(), nullptr, false);
    if (!value.is_discarded() && !value.is_null()) doc[section->name()] = std::move(value);
  }
  return doc.dump(2) + "\n";
}

bool RunReport::write() const {
  std::ofstream out(file_, std::ios::trunc);
  if (out) out << json();
  if (!out) {
    sk::logError("report: cannot write ", file_);
    return false;
  }
  return true;
}

void RunReport::shutdown(sk::Engine&) {
  if (written_) return;
  // Set before writing, so a second shutdown neither rewrites the file nor retries a failed write.
  written_ = true;
  write();
}

}  // namespace game

namespace {
[[maybe_unused]] const bool registered = [] {
  sk::registerDevice(
      "runReport", 60,
      [](const sk::AppConfig& cfg, sk::Engine&) -> std::unique_ptr<sk::EngineModule> {
        if (cfg.reportFile.empty()) return nullptr;
        return std::make_unique<game::RunReport>(cfg.reportFile);
      });
  return true;
}();
}  // namespace
