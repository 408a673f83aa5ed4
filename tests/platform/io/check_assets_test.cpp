#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>

#include "support/temp_assets.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;

struct CommandRun {
  int exitCode;
  std::string output;
};

CommandRun checkAssets(const TempAssets& files) {
  std::string cmd = "SKIDLINE_ASSETS='" + files.dir() +
                    "' '" SKIDLINE_BINARY "' --check-assets --data-dir '" + files.outside() +
                    "/data' 2>&1";
  CommandRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CheckAssets, ReportsEveryBrokenFileAndFailsTheRun) {
  TempAssets files;
  files.scene("fine", R"({"objects": [{"name": "a", "template": "part"}]})");
  files.scene("typo", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})");
  files.scene("not-a-name", R"({"objects": []})");
  files.templ("part", R"({"root": {"name": "p"}})");
  files.templ("cut", R"({"root": {"name": "p")");
  CommandRun r = checkAssets(files);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.output,
              HasSubstr("error: assets/scenes/typo.json: object 'a': unknown component 'Nope'"));
  EXPECT_THAT(r.output, HasSubstr("error: assets/templates/cut.json: malformed JSON"));
  EXPECT_THAT(
      r.output,
      HasSubstr("error: assets/scenes/not-a-name.json: the file name is not a plain identifier"));
  EXPECT_THAT(r.output, HasSubstr("checked 2 scenes and 2 templates"));
  EXPECT_THAT(r.output, HasSubstr(": 3 errors"));

  files.scene("typo", R"({"objects": []})");
  std::filesystem::remove(files.dir() + "/scenes/not-a-name.json");
  std::filesystem::remove(files.dir() + "/templates/cut.json");
  r = checkAssets(files);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_THAT(r.output, HasSubstr(": 0 errors"));
}

}  // namespace
}  // namespace sk::test
