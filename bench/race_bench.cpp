// Simulated race seconds per wall-clock second: a whole race of superMarioMap with its 8 cars,
// run as the executable runs it (--headless --autoplay --scene superMarioMap), pinned to one
// core, five times; prints every run and the median, also per second of the core's own time
// (which other work on a shared core moves less than the wall clock).
// Run: build/bench/race_bench [SCENE] [--opponents N]
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/app/app.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  std::string scene = "superMarioMap", opponents;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--opponents" && i + 1 < argc) {
      opponents = argv[++i];
    } else if (!a.empty() && a[0] != '-') {
      scene = a;
    } else {
      std::fprintf(stderr, "usage: race_bench [SCENE] [--opponents N]\n");
      return 2;
    }
  }
  // One core for the whole run, the one it starts on (taskset picks it): a move to another core
  // mid-run costs its caches, and core 0 is where the machine's own chores tend to run.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(std::max(sched_getcpu(), 0), &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) std::fprintf(stderr, "could not pin\n");
  sk::setLogThreshold(sk::LogLevel::Error);

  auto dir = std::filesystem::temp_directory_path() / "skidline-race-bench";
  std::vector<double> ratios, cpuRatios;
  for (int run = 0; run < 5; ++run) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string report = (dir / "report.json").string();
    std::string data = dir.string();
    std::vector<const char*> args = {"skidline",  "--headless",  "--autoplay", "--no-sound",
                                     "--scene",   scene.c_str(), "--report",   report.c_str(),
                                     "--seconds", "600",         "--data-dir", data.c_str()};
    if (!opponents.empty()) args.insert(args.end(), {"--opponents", opponents.c_str()});
    sk::AppConfig cfg;
    sk::ParseResult parsed = sk::parseCommandLine(static_cast<int>(args.size()), args.data(), cfg);
    if (!parsed.ok) {
      std::fprintf(stderr, "race_bench: %s\n", parsed.error.c_str());
      return 2;
    }
    auto start = std::chrono::steady_clock::now();
    double cpuStart = bench::processorSeconds();
    int code = sk::runApp(cfg);
    double cpu = bench::processorSeconds() - cpuStart;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(report);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (code != 0 || doc.is_discarded() || !doc["race"].is_object() ||
        !doc["race"]["playerFinished"].get<bool>()) {
      std::fprintf(stderr, "race_bench: run %d did not finish the race\n", run + 1);
      return 1;
    }
    double simulated = doc["seconds"].get<double>();
    ratios.push_back(simulated / wall);
    cpuRatios.push_back(simulated / cpu);
    std::printf("run %d: %.1f s of race in %.3f s wall (%.3f s cpu): %.0fx real time (%zu cars)\n",
                run + 1, simulated, wall, cpu, simulated / wall, doc["race"]["cars"].size());
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(cpuRatios.begin(), cpuRatios.end());
  std::printf("%s race, median of 5: %.0fx real time (one core, headless); %.0fx per cpu second\n",
              scene.c_str(), ratios[2], cpuRatios[2]);
  std::filesystem::remove_all(dir);
  return 0;
}
