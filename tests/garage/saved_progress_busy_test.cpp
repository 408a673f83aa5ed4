// The game started while another program holds its saved progress (a backup tool, a database
// browser with an open write transaction): a child process holds the file; the game never
// plays on the empty profile it would read meanwhile, and the saved money survives.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "garage/profile.h"
#include "garage/progressWait.h"
#include "platform/core/engine.h"
#include "platform/host/app_config.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/text.h"
#include "support/game_binary.h"
#include "support/store_holder.h"

namespace game::test {
namespace {
namespace fs = std::filesystem;

// A backup tool's hold: an older rollback-journal file, locked so that it cannot be read.
constexpr const char* kExclusive =
    "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 1;";

class SavedProgressBusy : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "skidline-busy-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    file = dir + "/preferences.sqlite";
    sk::PreferencesStore p;
    ASSERT_TRUE(p.open(file));
    p.setInt(profile::kCurrency, 5000);
    ASSERT_TRUE(p.flush());
  }
  void TearDown() override { fs::remove_all(dir); }
  int savedMoney() {
    sk::PreferencesStore p;
    EXPECT_TRUE(p.open(file));
    return p.getInt(profile::kCurrency, -1);
  }

  // The game as a child process, its output on a pipe read line by line.
  void start(std::vector<const char*> args) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    std::vector<const char*> argv = sk::test::gameArgv(args);
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      close(out[1]);
      // execvp: the emulator of a cross build (qemu-aarch64-static) is found on PATH.
      execvp(argv[0], const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(out[1]);
    game = fdopen(out[0], "r");
  }
  // Reads the game's output until a line holds one of these; false if it ended first.
  bool readUntil(std::initializer_list<std::string> any) {
    char line[4096];
    while (fgets(line, sizeof line, game)) {
      output += line;
      for (const std::string& what : any)
        if (std::string(line).find(what) != std::string::npos) return true;
    }
    return false;
  }
  int finish() {
    readUntil({});  // to the end
    fclose(game);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir, file, output;
  pid_t pid = -1;
  FILE* game = nullptr;
};

TEST_F(SavedProgressBusy, LetGoWhileTheGameWaitsTheRoundPlaysOnTheSavedMoney) {
  sk::test::StoreHolder other(file, kExclusive);
  ASSERT_TRUE(other.held());
  const std::string report = dir + "/report.json";
  start({"--headless", "--no-sound", "--autoplay", "--seconds", "600", "--data-dir", dir.c_str(),
         "--report", report.c_str()});
  // The backup ends mid-session: once the game says it waits, or has been paid (the garage's
  // rewarded ad) by a game that plays on meanwhile.
  ASSERT_TRUE(readUntil({"waiting up to", "ad reward:"})) << output;
  other.letGo();
  ASSERT_EQ(finish(), 0) << output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << output;
  nlohmann::json round = nlohmann::json::parse(in)["round"];
  ASSERT_FALSE(round["scenes"].empty()) << output;
  EXPECT_EQ(round["scenes"][0]["money"].get<int>(), 5000) << output;
  EXPECT_EQ(savedMoney(), round["scenes"].back()["money"].get<int>()) << output;
}

TEST_F(SavedProgressBusy, HeldForLongerThanAHeadlessRunWaitsItEndsWithAnErrorAndSavesNothing) {
  sk::test::StoreHolder other(file, kExclusive);
  ASSERT_TRUE(other.held());
  start({"--headless", "--no-sound", "--autoplay", "--seconds", "600", "--data-dir", dir.c_str(),
         "--store-wait", "0.3"});
  EXPECT_EQ(finish(), 1) << output;
  EXPECT_NE(output.find("nothing was played"), std::string::npos) << output;
  other.letGo();
  EXPECT_EQ(savedMoney(), 5000);
}

// The window's wait, in the game's own process with the holder as the other program.
class ProgressWaitScreen : public SavedProgressBusy {
 protected:
  void SetUp() override {
    SavedProgressBusy::SetUp();
    engine.setService(&cfg);
    engine.setService(&store);
    engine.setService(&input);
    engine.addModule(&input);
    sk::installAssetFiles(engine);
  }
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(&input);
    store.close();
    SavedProgressBusy::TearDown();
  }
  void openWhileHeld(sk::test::StoreHolder& other) {
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(store.open(file));
    ASSERT_TRUE(store.waitingForFile());
    ASSERT_TRUE(engine.loadSceneNow(progressWait::kSceneName));
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  sk::GameObject& ui(const char* name) { return *engine.scene().find(std::string("ui/") + name); }

  sk::AppConfig cfg;
  sk::PreferencesStore store;
  sk::Input input;
  sk::Engine engine;
  sk::GuiDevice gui{engine, {.width = 1280, .height = 720}};
};

TEST_F(ProgressWaitScreen, SaysWhatWaitsAndGoesOnByItselfOnceTheFileIsRead) {
  sk::test::StoreHolder other(file, kExclusive);
  openWhileHeld(other);
  EXPECT_EQ(engine.scene().name(), progressWait::kSceneName);
  EXPECT_NE(ui("detail").getComponent<sk::Text>()->text.find(file), std::string::npos);
  EXPECT_EQ(gui.focused(), &ui("play"));  // keys and pads start on a button
  frames(120);
  EXPECT_EQ(engine.scene().name(), progressWait::kSceneName);  // still held: still waiting
  other.letGo();
  for (int i = 0; i < 120 && engine.scene().name() != cfg.scene; ++i) frames(1);
  EXPECT_EQ(engine.scene().name(), cfg.scene);
  EXPECT_EQ(store.getInt(profile::kCurrency), 5000);
}

TEST_F(ProgressWaitScreen, PlayingWithoutSavingLeavesTheFileAsItWasAndBackQuits) {
  {
    sk::test::StoreHolder other(file, kExclusive);
    openWhileHeld(other);
    ASSERT_TRUE(gui.tap(ui("play")));
    frames(2);
    EXPECT_EQ(engine.scene().name(), cfg.scene);
    EXPECT_TRUE(store.savingStopped());
    store.setInt(profile::kCurrency, 2200);  // $0 and a prize
    store.flush();
  }
  EXPECT_EQ(savedMoney(), 5000);

  sk::test::StoreHolder again(file, kExclusive);
  openWhileHeld(again);
  input.keyEvent(sk::Key::Escape, true);
  frames(1);
  input.keyEvent(sk::Key::Escape, false);
  frames(1);
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace game::test
