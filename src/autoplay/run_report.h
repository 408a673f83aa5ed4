// What an unattended run did, per car: top speed, gears reached, laps, time off the road and
// the highest engine speed. Written as JSON when the run ends (--report FILE), so that scripted
// runs and tests can judge a drive without watching it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace game {

class controller;
class inputManager;
class trackRoad;

// Laps by the car's nearest track node: a lap counts once the car has passed the quarter,
// half and three-quarter marks in order and comes back to the first eighth of the track.
struct LapCounter {
  int laps = 0;
  int nextMark = 1;  // 1..3: the mark to pass next; 4: heading for the line
  // Returns true when this node completes a lap.
  bool update(int node, int nodeCount);
};

struct CarRecord {
  std::string name, tag;
  sk::Ref<controller> car;
  sk::Ref<inputManager> input;
  float maxRPM = 0;
  int gearCount = 0;
  float topSpeedKph = 0;
  float maxEngineRPM = 0;
  std::set<int> gears;
  LapCounter laps;
  std::vector<double> lapTimes;  // seconds of game time of each finished lap
  double lapStart = 0;
  float offRoadSeconds = 0;
  float distanceMetres = 0;
};

// A part of the report kept by another part of the game (the race adds its standings): sampled
// after every frame, written as one JSON value under its name.
class ReportSection {
 public:
  virtual ~ReportSection() = default;
  virtual const char* name() const = 0;
  virtual void sceneChanged(sk::Scene& s) { (void)s; }
  virtual void sample(sk::Engine& e) = 0;
  // A JSON value; "null" leaves the section out.
  virtual std::string json() const = 0;
};
void addReportSection(std::function<std::unique_ptr<ReportSection>()> make);

class RunReport : public sk::EngineModule {
 public:
  explicit RunReport(std::string file);
  ~RunReport() override;
  void endFrame(sk::Engine& e) override;
  void sceneChanged(sk::Scene& s) override;
  void shutdown(sk::Engine& e) override;

  // Samples every car of the scene once (also used by tests without the device).
  void sample(sk::Engine& e);
  const std::vector<CarRecord>& cars() const { return cars_; }
  std::string json() const;
  bool write() const;

 private:
  void findCars(sk::Scene& s);

  std::string file_;
  std::vector<std::unique_ptr<ReportSection>> sections_;
  std::string scene_;
  std::vector<CarRecord> cars_;
  sk::Ref<trackRoad> road_;
  int nodeCount_ = 0;
  double seconds_ = 0;
  long frames_ = 0;
  bool written_ = false;
};

}  // namespace game
