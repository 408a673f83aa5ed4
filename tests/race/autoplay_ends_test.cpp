// --autoplay ends whatever it meets: a round that cannot go on is a problem in the report and a
// non-zero exit, not a run until the time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "garage/profile.h"
#include "support/prefs_dir.h"
#include "support/run_game.h"
#include "support/temp_assets.h"

namespace game::test {
namespace {
namespace fs = std::filesystem;

TEST(AutoplayEnds, ARoundThatCannotGoOnIsAProblemAndAFailedRun) {
  // A map whose car template has a field of the wrong kind: the map does not load.
  sk::test::TempAssets broken;
  fs::copy(SKIDLINE_SOURCE_DIR "/assets", broken.dir(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The template of the first computer-driven car the map places.
  nlohmann::json map =
      nlohmann::json::parse(std::ifstream(broken.dir() + "/scenes/superMarioMap.json"));
  std::string name;
  for (auto& o : map["objects"])
    if (o.contains("template") && name.empty()) name = o["template"];
  ASSERT_FALSE(name.empty());
  std::string tmpl = broken.dir() + "/templates/" + name + ".json";
  nlohmann::json car = nlohmann::json::parse(std::ifstream(tmpl));
  car["root"]["components"][0]["fields"]["mass"] = "heavy";
  std::ofstream(tmpl) << car.dump();

  struct Case {
    const char* what;
    std::string args, env;
    int pointer = 0, money = 0;  // the profile before the run
    const char* problem;
  } cases[] = {
      {"a scene without a race", "--scene sandbox", "", 0, 0, "no race"},
      {"a chosen car neither owned nor affordable", "", "", 1, 0, "not owned"},
      {"a map that does not load", "", "SKIDLINE_ASSETS='" + broken.dir() + "'", 0, 0,
       "still shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sk::test::PrefsDir data;
    data.store.setInt(profile::kPointer, c.pointer);
    data.store.setInt(profile::kCurrency, c.money);
    data.store.close();
    std::string report = data.dir + "/report.json";
    // --seconds only bounds a run that would otherwise never end.
    sk::test::GameRun run =
        sk::test::runGame("--headless --no-sound --autoplay --seconds 300 " + c.args +
                              " --report '" + report + "' --data-dir '" + data.dir + "'",
                          c.env);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    std::ifstream in(report);
    ASSERT_TRUE(in) << run.output;
    nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_LT(doc["seconds"].get<double>(), 60);
    ASSERT_EQ(doc["round"]["problems"].size(), 1u) << doc["round"]["problems"].dump();
    EXPECT_NE(doc["round"]["problems"][0].get<std::string>().find(c.problem), std::string::npos)
        << doc["round"]["problems"][0];
    // The one-line summary says so too.
    size_t summary = run.output.find("skidline autoplay: no race finished;");
    ASSERT_NE(summary, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("; 1 problem", summary), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace game::test
