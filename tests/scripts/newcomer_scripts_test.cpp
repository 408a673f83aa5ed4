// The first commands a newcomer runs say what is wrong before doing minutes of work: the
// scripts run as child processes with stand-ins for the system's tools on PATH.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/run_game.h"

namespace sk::test {
namespace {
namespace fs = std::filesystem;

class ScriptsTest : public ::testing::Test {
 protected:
  // The new folder is the whole PATH of the scripts, so a tool that is neither linked here nor
  // faked by a test does not exist for them. mkdtemp fills in the X's in place, which is why it
  // gets the string's own buffer.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "skidline-scripts-XXXXXX").string();
    bin = mkdtemp(tmpl.data());
    for (const char* tool : {"bash", "env", "grep", "dirname", "cat", "mkdir", "rm"}) {
      std::string found = "/usr/bin/" + std::string(tool);
      if (!fs::exists(found)) found = "/bin/" + std::string(tool);
      fs::create_symlink(found, fs::path(bin) / tool);
    }
  }
  void TearDown() override { fs::remove_all(bin); }
  // A stand-in tool: prints its name and arguments to the marks file, then runs body.
  void fake(const std::string& name, const std::string& body) {
    std::string path = bin + "/" + name;
    std::ofstream(path) << "#!/bin/sh\necho " << name << " \"$@\" >> '" << bin << "/marks'\n"
                        << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string marks() {
    std::ifstream in(bin + "/marks");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  GameRun script(const std::string& line) {
    // env -i drops the caller's whole environment, including any DISPLAY, so the result does not
    // depend on the machine's session. Errors are joined to the output for the tests to search.
    std::string cmd = "env -i PATH='" + bin + "' HOME=/tmp " + line + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int status = pclose(p);
    // A script ended by a signal has no exit code and gives -1, which no expected code matches.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  std::string bin;
};

// The user id is 1000 and no sudo is on the PATH. The output must name the apt-get command, while
// the marks must show that it was not run.
TEST_F(ScriptsTest, InstallDepsWithoutRootOrSudoSaysWhatToRun) {
  fake("dpkg-query", "exit 1");  // nothing installed
  fake("id", "echo 1000");
  fake("apt-get", "exit 0");
  GameRun r = script("/usr/bin/env bash '" SKIDLINE_SOURCE_DIR "/scripts/install-deps'");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("needs root"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("apt-get install -y --no-install-recommends"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("command not found"), std::string::npos) << r.output;
  EXPECT_EQ(marks().find("apt-get"), std::string::npos) << marks();
}

// The packages count as installed and the user as root, so the missing display is the one thing
// left to stop the script. A mark from cmake would mean that the build had begun first.
TEST_F(ScriptsTest, PlayWithoutADisplaySaysSoBeforeBuilding) {
  fake("cmake", "exit 0");
  fake("dpkg-query", "echo 'install ok installed'");
  fake("id", "echo 0");
  GameRun r = script("'" SKIDLINE_SOURCE_DIR "/scripts/play'");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("there is no display"), std::string::npos) << r.output;
  EXPECT_EQ(marks().find("cmake"), std::string::npos) << marks();
}

}  // namespace
}  // namespace sk::test
