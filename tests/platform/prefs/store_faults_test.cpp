// The store against what happens outside the game: another program holding the file, damaged
// files, a database of another program, values another program wrote.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/prefs/preferences.h"
#include "support/log_capture.h"
#include "support/store_holder.h"

namespace sk {
namespace {
namespace fs = std::filesystem;

class StoreFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "skidline-store-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    file = dir + "/preferences.sqlite";
  }
  void TearDown() override { fs::remove_all(dir); }

  void seed(int money) {
    PreferencesStore p;
    ASSERT_TRUE(p.open(file));
    p.setInt("currency", money);
    p.setString("Comet", "Comet");
    ASSERT_TRUE(p.flush());
  }
  int filesAside() const {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
          !name.ends_with("-shm") && !name.ends_with("-journal"))
        ++n;
    }
    return n;
  }
  std::string bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void rawSql(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    sqlite3_free(err);
    sqlite3_close(db);
  }

  std::string dir, file;
};

TEST_F(StoreFaultsTest, ABusyFileIsWaitedForAndWrittenOnceFreeNeverMovedAside) {
  struct Case {
    const char* what;
    const char* lock;
    bool readable;  // whether the saved values can be read while the other program holds it
  } cases[] = {
      // An older file in rollback mode, held exclusively (a backup tool, a copy being written).
      {"exclusive", "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 1;",
       false},
      // A second copy of the game in the middle of its write.
      {"writer", "BEGIN IMMEDIATE; UPDATE prefs SET value = 1;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    seed(5000);
    test::StoreHolder other(file, c.lock);
    ASSERT_TRUE(other.held());
    test::LogCapture log;
    PreferencesStore p;
    EXPECT_TRUE(p.open(file));
    EXPECT_EQ(filesAside(), 0);
    EXPECT_EQ(log.count("moved to"), 0);
    EXPECT_EQ(p.fileRead(), c.readable);
    EXPECT_EQ(p.getInt("currency"), c.readable ? 5000 : 0);

    // Changes made meanwhile wait in memory; a failed write is said once a minute, not per
    // try (a file not read yet is only read again, never written).
    p.setInt("pointer", 2);
    EXPECT_FALSE(p.flush());
    for (double t = 1; t < 60; t += 1) p.tick(t);
    EXPECT_EQ(log.count("writing"), 1);
    p.tick(61);
    p.tick(64);
    EXPECT_EQ(log.count("writing"), c.readable ? 2 : 1);
    EXPECT_EQ(log.count("ROLLBACK"), 0);
    EXPECT_TRUE(p.dirty());

    // Free again: the next retry reads the saved values. A change made on values that were
    // read is written; one made before the file could be read is dropped, never written over
    // the saved progress.
    other.letGo();
    p.tick(64 + PreferencesStore::kRetryDelay);
    EXPECT_FALSE(p.dirty());
    EXPECT_TRUE(p.fileRead());
    EXPECT_EQ(p.getInt("currency"), 5000);
    EXPECT_EQ(log.count("dropped"), c.readable ? 0 : 1);
    p.close();
    PreferencesStore q;
    ASSERT_TRUE(q.open(file));
    EXPECT_EQ(q.getInt("currency"), 5000);
    EXPECT_EQ(q.getString("Comet"), "Comet");
    EXPECT_EQ(q.getInt("pointer"), c.readable ? 2 : 0);
  }
}

// The game's first look at a busy file: money set on the empty profile meanwhile (a prize, a
// purchase) never reaches the file, neither once it is free nor at close, and a session that
// stops saving leaves the file as it was.
TEST_F(StoreFaultsTest, AProfileNotReadYetIsNeverWritten) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stops saving" : "read once free");
    fs::remove_all(dir);
    fs::create_directories(dir);
    seed(5000);
    test::StoreHolder other(
        file, "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 1;");
    ASSERT_TRUE(other.held());
    test::LogCapture log;
    PreferencesStore p;
    ASSERT_TRUE(p.open(file));
    ASSERT_TRUE(p.waitingForFile());
    EXPECT_FALSE(p.retryRead());
    p.setInt("currency", 2200);  // $0 and a prize
    if (stop) p.stopSaving();
    EXPECT_FALSE(p.flush());
    other.letGo();
    EXPECT_EQ(p.retryRead(), !stop);
    EXPECT_EQ(p.getInt("currency"), stop ? 2200 : 5000);
    if (!stop) {
      p.setInt("currency", 5100);  // a change on the values read is saved as ever
      EXPECT_TRUE(p.flush());
    }
    p.close();
    PreferencesStore q;
    ASSERT_TRUE(q.open(file));
    EXPECT_EQ(q.getInt("currency"), stop ? 5000 : 5100);
  }
}

TEST_F(StoreFaultsTest, OnlyDamagedFilesMoveAsideAndEachKeepsItsCopy) {
  const std::string damaged[] = {
      "SQLite format 3" + std::string(200, '\x7f') + "garbage",  // a torn header
      "not a database at all, a text file\n",
  };
  for (const std::string& content : damaged) {
    std::ofstream(file, std::ios::binary) << content;
    test::LogCapture log;
    PreferencesStore p;
    EXPECT_TRUE(p.open(file));
    EXPECT_EQ(log.count("moved to"), 1);
    EXPECT_EQ(p.getInt("currency", -1), -1);
    p.setInt("currency", 10);
    EXPECT_TRUE(p.flush());
  }
  // Both in the same second: two copies, each with its own bytes.
  EXPECT_EQ(filesAside(), 2);
  std::set<std::string> kept;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos)
      kept.insert(bytes(e.path().string()));
  EXPECT_EQ(kept, std::set<std::string>(std::begin(damaged), std::end(damaged)));
  PreferencesStore q;
  ASSERT_TRUE(q.open(file));
  EXPECT_EQ(q.getInt("currency"), 10);
}

TEST_F(StoreFaultsTest, ADatabaseOfAnotherProgramIsLeftUntouchedAndSaidWhy) {
  const struct {
    const char* what;
    const char* sql;
    const char* said;  // what the log line says is wrong with it
  } cases[] = {
      {"other tables",
       "CREATE TABLE photos (id INTEGER PRIMARY KEY, title TEXT); "
       "INSERT INTO photos (title) VALUES ('harbour');",
       "no prefs table"},
      {"another program's id", "PRAGMA application_id = 7; CREATE TABLE prefs (k, t, v);",
       "its id is not ours"},
      // A prefs table of another layout is no file of ours, not one that is busy.
      {"a prefs table of another layout",
       "CREATE TABLE prefs (name TEXT PRIMARY KEY, setting TEXT); "
       "INSERT INTO prefs VALUES ('theme', 'dark');",
       "prefs table is of another layout (columns name, setting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    rawSql(c.sql);
    std::string before = bytes(file);
    test::LogCapture log;
    {
      PreferencesStore p;
      EXPECT_FALSE(p.open(file));
      EXPECT_EQ(log.count(c.said), 1);
      EXPECT_EQ(log.count("in use"), 0);
      p.setInt("currency", 100);  // the game goes on in memory
      EXPECT_EQ(p.getInt("currency"), 100);
      p.flush();
    }
    EXPECT_EQ(bytes(file), before);
    EXPECT_EQ(filesAside(), 0);
  }
}

TEST_F(StoreFaultsTest, IntegersOutsideTheIntRangeReadClampedWithALogLine) {
  seed(0);
  rawSql(
      "INSERT OR REPLACE INTO prefs VALUES ('currency', 0, 5000000000);"
      "INSERT OR REPLACE INTO prefs VALUES ('debt', 0, -5000000000);"
      "INSERT OR REPLACE INTO prefs VALUES ('pointer', 0, 4294967297);");
  test::LogCapture log;
  PreferencesStore p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("currency"), INT_MAX);
  EXPECT_EQ(p.getInt("debt"), INT_MIN);
  EXPECT_EQ(p.getInt("pointer"), INT_MAX);
  EXPECT_EQ(log.count("outside the range"), 3);
}

TEST_F(StoreFaultsTest, AValueOfTheWrongStorageReadsAsTheDefaultWithALogLine) {
  seed(0);
  rawSql(
      "INSERT OR REPLACE INTO prefs VALUES ('volumen', 1, NULL);"  // a NaN, as SQLite keeps it
      "INSERT OR REPLACE INTO prefs VALUES ('quality', 1, 'loud');"
      "INSERT OR REPLACE INTO prefs VALUES ('currency', 0, '5000');"
      "INSERT OR REPLACE INTO prefs VALUES ('pointer', 0, 2.5);"
      "INSERT OR REPLACE INTO prefs VALUES ('Comet', 2, x'00');"
      "INSERT OR REPLACE INTO prefs VALUES ('scale', 1, 2);");  // a whole number is a float
  test::LogCapture log;
  PreferencesStore p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getFloat("volumen", 1.0f), 1.0f);
  EXPECT_EQ(p.getFloat("quality", 3.0f), 3.0f);
  EXPECT_EQ(p.getInt("currency", -1), -1);
  EXPECT_EQ(p.getInt("pointer", -1), -1);
  EXPECT_EQ(p.getString("Comet", "none"), "none");
  EXPECT_EQ(p.getFloat("scale"), 2.0f);
  EXPECT_EQ(log.count("reads as its default"), 5);
}

}  // namespace
}  // namespace sk
