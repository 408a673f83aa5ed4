/*
 * Runs PreferencesStore against real files, covering typed values and defaults, delayed writes, a
 * damaged file, an unwritable path and the engine's flush points. The fixture gives each test an
 * empty folder of its own. Where persistence matters, one store sets values and flushes or closes,
 * then a second store opens the same file, so its answers come from disk and not from the first
 * one's memory. The delay test passes its own times to tick() and so needs no sleep.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace sk {
namespace {
namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("skidline-prefs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "preferences.sqlite").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string file;
};

TEST_F(PreferencesTest, TypesDefaultsAndValuesOfAnotherType) {
  PreferencesStore p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("currency"), 0);
  EXPECT_EQ(p.getInt("currency", 7), 7);
  // 0.5 and 0.25 are exact in binary, so plain equality is enough for the floats here.
  EXPECT_EQ(p.getFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(p.getString("name", "none"), "none");
  p.setInt("currency", 1500);
  p.setFloat("volume", 0.25f);
  p.setString("name", "Blue");
  EXPECT_EQ(p.getInt("currency"), 1500);
  EXPECT_EQ(p.getFloat("volume"), 0.25f);
  EXPECT_EQ(p.getString("name"), "Blue");
  // Another type gives the caller's default; writing another type replaces the value.
  EXPECT_EQ(p.getFloat("currency", -1.0f), -1.0f);
  EXPECT_EQ(p.getString("currency", "d"), "d");
  EXPECT_EQ(p.getInt("name", 3), 3);
  p.setString("currency", "lots");
  EXPECT_EQ(p.getInt("currency", 9), 9);
  EXPECT_EQ(p.getString("currency"), "lots");
  // Extremes and odd keys survive.
  p.setInt("max", INT32_MAX);
  p.setInt("min", INT32_MIN);
  p.setString("quote's \"key\"; DROP TABLE prefs;--", "it's");
  ASSERT_TRUE(p.flush());
  p.close();
  PreferencesStore q;
  ASSERT_TRUE(q.open(file));
  EXPECT_EQ(q.getInt("max"), INT32_MAX);
  EXPECT_EQ(q.getInt("min"), INT32_MIN);
  EXPECT_EQ(q.getString("quote's \"key\"; DROP TABLE prefs;--"), "it's");
  EXPECT_EQ(q.getFloat("volume"), 0.25f);
}

TEST_F(PreferencesTest, SurvivesARestartOfTheProcess) {
  // The fork comes before the parent opens a store, because an SQLite connection must not be
  // carried into a child process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    PreferencesStore p;
    p.open(file);
    p.setInt("pointer", 3);
    p.setString("Blue", "Blue");
    p.flush();
    p.setInt("late", 1);  // written by the store's own close at exit
    p.close();
    // _exit runs no destructors, so the close() above has to be explicit.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  PreferencesStore p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("pointer"), 3);
  EXPECT_EQ(p.getString("Blue"), "Blue");
  EXPECT_EQ(p.getInt("late"), 1);
}

TEST_F(PreferencesTest, WritesReachTheFileOnlyOnFlushOrAfterTheDelay) {
  PreferencesStore p;
  ASSERT_TRUE(p.open(file));
  // Opens a fresh store per call to see the file as it is now; -1 means the key is absent, as no
  // test value is negative.
  auto onDisk = [&](const std::string& key) {
    PreferencesStore other;
    other.open(file);
    return other.getInt(key, -1);
  };
  // Sets the clock to 10 before the change, so 11 falls inside the delay and 10 + kFlushDelay +
  // 0.1 just past it.
  p.tick(10.0);
  p.setInt("a", 1);
  EXPECT_EQ(onDisk("a"), -1);
  p.tick(11.0);
  EXPECT_EQ(onDisk("a"), -1);
  p.tick(10.0 + PreferencesStore::kFlushDelay + 0.1);
  EXPECT_EQ(onDisk("a"), 1);
  p.deleteKey("a");
  EXPECT_EQ(p.getInt("a", 5), 5);
  ASSERT_TRUE(p.flush());
  EXPECT_EQ(onDisk("a"), -1);
}

TEST_F(PreferencesTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  {
    std::ofstream f(file, std::ios::binary);
    // The 15 letters of SQLite's signature are followed by 0x7f where the format requires a zero
    // byte, so the header is invalid.
    f << "SQLite format 3" << std::string(200, '\x7f') << "garbage";
  }
  std::vector<std::string> errors;
  int sink = addLogSink([&](LogLevel l, const std::string& s) {
    if (l == LogLevel::Error) errors.push_back(s);
  });
  PreferencesStore p;
  EXPECT_TRUE(p.open(file));
  removeLogSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved to"), std::string::npos);
  EXPECT_EQ(p.getInt("currency", 0), 0);
  int aside = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) ++aside;
  EXPECT_EQ(aside, 1);
  p.setInt("currency", 10);
  ASSERT_TRUE(p.flush());
  p.close();
  PreferencesStore q;
  ASSERT_TRUE(q.open(file));
  EXPECT_EQ(q.getInt("currency"), 10);
}

TEST_F(PreferencesTest, AnUnwritableFolderKeepsTheGameGoingInMemory) {
  PreferencesStore p;
  // procfs refuses new folders even to root, so this open fails whichever user runs the tests.
  EXPECT_FALSE(p.open("/proc/self/no/such/place/preferences.sqlite"));
  p.setInt("x", 1);
  EXPECT_EQ(p.getInt("x"), 1);
  EXPECT_FALSE(p.flush());
}

TEST_F(PreferencesTest, TheEngineFlushesOnSceneChangeAndBackground) {
  PreferencesStore p;
  ASSERT_TRUE(p.open(file));
  Engine engine;
  PreferencesModule m(p);
  engine.addModule(&m);
  engine.registerScene("a", [](Scene&) {});
  p.setInt("k", 1);
  ASSERT_TRUE(engine.loadSceneNow("a"));
  EXPECT_FALSE(p.dirty());
  // Makes the store dirty again, so the pause is tested apart from the scene load.
  p.setInt("k", 2);
  engine.setApplicationPaused(true);
  EXPECT_FALSE(p.dirty());
  // m is destroyed before engine, which was declared first, so it is unregistered while still
  // alive.
  engine.removeModule(&m);
}

}  // namespace
}  // namespace sk
