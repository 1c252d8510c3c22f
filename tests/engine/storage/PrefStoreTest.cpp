/*
 * Checks the integer key-value store on SQLite: its plain semantics in memory, its durability on
 * disk, and what it does with files it cannot use. The disk tests follow one pattern: prepare the
 * file, open a store on it, then look at the values, the files left in the folder and the number
 * of warnings or errors logged. A store closes when its scope ends, so the inner braces decide
 * which store has the file open. The log is shared by a whole test and is replaced wherever a
 * count has to start from zero.
 */
#include "engine/storage/PrefStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/storage/DataFolder.h"
#include "tests/engine/storage/StorageFixture.h"

namespace haunt {
namespace {

namespace fs = std::filesystem;

class PrefStoreTest : public test::StorageFixture {
 protected:
  std::string DbPath() const { return (dir / "prefs.sqlite3").string(); }

  // Files the store moved aside (not their -wal companions).
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal")) out.push_back(e.path());
    }
    return out;
  }

  // Changes a file behind the store's back over a connection of its own, closed again before the
  // next store opens. A failed ASSERT leaves only this helper, not the test that called it.
  static void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    // SQLite allocated the message, so SQLite has to free it. After a success the pointer is null,
    // and freeing that does nothing.
    sqlite3_free(err);
    sqlite3_close(db);
  }
};

TEST_F(PrefStoreTest, GetSetHasDeleteSemantics) {
  PrefStore s(log, PrefStore::kInMemory);
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(s.GetInt("Resource_Coins"), 0);
  EXPECT_EQ(s.GetInt("SoundOn", 1), 1);
  // Asking for a default must not store it.
  EXPECT_FALSE(s.HasKey("SoundOn"));

  // Keys that would break spliced SQL, and the extremes of the value range.
  const std::vector<std::pair<std::string, int>> cases = {
      {"Resource_Coins", 12}, {"it's'); DROP TABLE prefs;--", -7}, {"", INT_MIN},
      {"Монеты", INT_MAX},    {std::string("a\0b", 3), 3},
  };
  // All keys are written before the first is read back, so a key that overwrote another would be
  // noticed.
  for (auto& [k, v] : cases) s.SetInt(k, v);
  for (auto& [k, v] : cases) {
    EXPECT_TRUE(s.HasKey(k)) << k;
    EXPECT_EQ(s.GetInt(k, 99), v) << k;
  }
  EXPECT_FALSE(s.HasKey("a")) << "a key with a NUL must not be cut short";

  s.SetInt("Resource_Coins", 13);
  EXPECT_EQ(s.GetInt("Resource_Coins"), 13);

  s.DeleteKey("Resource_Coins");
  s.DeleteKey("never-set");
  EXPECT_FALSE(s.HasKey("Resource_Coins"));
  EXPECT_EQ(s.GetInt("Resource_Coins", 5), 5);
  // The one deleted key is gone, and deleting a key that was never set changed nothing: 5 - 1 = 4.
  EXPECT_EQ(s.Keys().size(), cases.size() - 1);

  s.DeleteAll();
  EXPECT_TRUE(s.Keys().empty());
  for (auto& [k, v] : cases) EXPECT_FALSE(s.HasKey(k)) << k;
  // DeleteAll empties the store but leaves it usable.
  s.SetInt("CurrentLevelIndex", 2);
  EXPECT_EQ(s.GetInt("CurrentLevelIndex"), 2);
  EXPECT_EQ(Count(LogLevel::Warning) + Count(LogLevel::Error), 0);
}

TEST_F(PrefStoreTest, OnWriteTracesEveryWriteInOrder) {
  PrefStore s(log, PrefStore::kInMemory);
  std::vector<std::pair<std::string, std::optional<int>>> trace;
  s.onWrite = [&](const std::string& k, std::optional<int> v) { trace.emplace_back(k, v); };

  s.DeleteAll();  // empty: nothing removed, nothing reported
  s.SetInt("b", 1);
  s.SetInt("b", 1);
  s.SetInt("c", 2);
  s.SetInt("a", 3);
  s.DeleteKey("missing");
  s.DeleteKey("c");
  s.SetInt("c", 4);
  s.DeleteAll();

  using T = std::vector<std::pair<std::string, std::optional<int>>>;
  // Writing the same value twice is reported twice, and so is deleting a missing key. DeleteAll
  // reports one deletion for each key it removes, in key order: a, b, c here, although b was
  // written first.
  EXPECT_EQ(trace, (T{{"b", 1},
                      {"b", 1},
                      {"c", 2},
                      {"a", 3},
                      {"missing", std::nullopt},
                      {"c", std::nullopt},
                      {"c", 4},
                      {"a", std::nullopt},
                      {"b", std::nullopt},
                      {"c", std::nullopt}}));
}

TEST_F(PrefStoreTest, ValuesSurviveReopen) {
  {
    PrefStore s(log, DbPath());
    EXPECT_TRUE(s.persistent());
    s.SetInt("Resource_XP", 40);
    s.SetInt("MusicOn", 0);
    s.SetInt("gone", 1);
    s.DeleteKey("gone");
  }
  {
    PrefStore s(log, DbPath());
    // Keys come back sorted, not in the order they were written.
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"MusicOn", "Resource_XP"}));
    EXPECT_EQ(s.GetInt("Resource_XP"), 40);
    // The default of 1 differs from the stored 0, so a lost value cannot pass for a saved one.
    EXPECT_EQ(s.GetInt("MusicOn", 1), 0);
    s.DeleteAll();
  }
  PrefStore s(log, DbPath());
  EXPECT_TRUE(s.Keys().empty());
  EXPECT_EQ(Count(LogLevel::Warning) + Count(LogLevel::Error), 0);
  EXPECT_TRUE(MovedAside().empty());
}

// A child process writes and dies at once, without closing the store; the
// parent must find every write that had returned.
TEST_F(PrefStoreTest, WriteIsDurableWhenTheProcessDiesRightAfter) {
  {
    // Closed before the fork below, because an SQLite connection must not be carried into a child
    // process.
    PrefStore s(log, DbPath());
    s.SetInt("Resource_Coins", 1);
    s.SetInt("CurrentLevelIndex", 1);
  }
  for (bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "SIGKILL" : "_exit");
    // Each round writes its own value, so the second cannot pass on what the first left behind.
    int value = kill ? 222 : 111;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Logger childLog;
      PrefStore s(childLog, DbPath());
      s.SetInt("Resource_Coins", value);
      s.DeleteKey("CurrentLevelIndex");
      s.SetInt(kill ? "killed" : "exited", 1);
      // Neither way out runs the store's destructor, so whatever the parent finds was put there by
      // the writes themselves and not by an orderly close.
      if (kill) ::kill(getpid(), SIGKILL);
      // _exit rather than exit or return: the child must not run the parent's exit handlers or
      // carry on with the remaining tests.
      _exit(0);
    }
    int status = 0;
    // The parent opens the file only after the child is gone, so the two never use it at the same
    // time.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (kill)
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    else
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    PrefStore s(log, DbPath());
    EXPECT_EQ(s.GetInt("Resource_Coins"), value);
    EXPECT_FALSE(s.HasKey("CurrentLevelIndex"));
    EXPECT_EQ(s.GetInt(kill ? "killed" : "exited"), 1);
  }
  // Taking over from a process that died is normal and must not log anything.
  EXPECT_EQ(Count(LogLevel::Warning) + Count(LogLevel::Error), 0);
}

TEST_F(PrefStoreTest, UnusableFileIsMovedAsideAndReplaced) {
  std::string garbage;
  // A fixed byte pattern instead of random data, so a failure can be repeated: it starts 11, 48,
  // 85 and wraps at 251.
  for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 37 + 11) % 251);
  // The explicit length keeps the closing NUL, which belongs to the 16-byte header that SQLite
  // looks for.
  const std::string header("SQLite format 3\0", 16);

  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const std::vector<Case> cases = {
      {"zeroed page", [](auto& p) { Spit(p, std::string(4096, '\0')); }},
      {"header then garbage", [&](auto& p) { Spit(p, header + garbage); }},
      {"newer schema version",
       [&](auto& p) {
         // The temporary store is destroyed at the end of this statement, so the file is closed
         // when Sql opens it.
         PrefStore(log, p).SetInt("k", 1);
         Sql(p, "PRAGMA user_version = 2");
       }},
      {"wrong columns",
       [&](auto& p) {
         PrefStore(log, p).SetInt("k", 1);
         Sql(p, "ALTER TABLE prefs ADD COLUMN note TEXT");
       }},
      {"our application id on a loose table",
       [](auto& p) {
         // Outside strict tables SQLite does not enforce a column's type, so 'lots' stays text and
         // 2.5 stays a real number in an INTEGER column. The right ids and column names are
         // therefore not enough to accept a file.
         Sql(p,
             "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
             "INSERT INTO prefs VALUES('coins', 'lots'), ('speed', 2.5);"
             "PRAGMA application_id = 1213223494; PRAGMA user_version = 1;");
       }},
      {"damaged page",
       [&](auto& p) {
         {
           PrefStore s(log, p);
           // Enough rows that the table needs more than a single page.
           for (int i = 0; i < 400; ++i) s.SetInt("key-" + std::to_string(i), i);
         }
         // Page 2 is the table's root: overwrite it in place.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         // With pages of 4096 bytes, page 2 starts at byte 4096. The 2000 bytes written from 4104
         // end at 6104, inside that page, so the file header on page 1 stays intact and only the
         // content is bad.
         f.seekp(4096 + 8);
         f.write(garbage.data(), 2000);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty folder, so that exactly one moved file can be expected in every case.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(DbPath());
    // Read after the damage is done and before the store touches the file, for the byte-by-byte
    // comparison with the copy moved aside.
    const std::string before = Slurp(DbPath());
    log = Logger();

    {
      PrefStore s(log, DbPath());
      EXPECT_TRUE(s.persistent());
      // Some cases stored k = 1 before spoiling the file. The replacement starts empty and does
      // not pick that up.
      EXPECT_EQ(s.GetInt("k", -1), -1);
      EXPECT_TRUE(s.Keys().empty());
      s.SetInt("k", 9);

      auto aside = MovedAside();
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(Slurp(aside[0]), before) << "the bad file is kept as it was";
      ASSERT_EQ(Count(LogLevel::Warning), 1);
      EXPECT_EQ(Count(LogLevel::Error), 0);
      const std::string& warning = log.Recent().back().msg;
      EXPECT_NE(warning.find(DbPath()), std::string::npos) << warning;
      EXPECT_NE(warning.find(aside[0].string()), std::string::npos) << warning;
      EXPECT_TRUE(aside[0].filename().string().starts_with("prefs.sqlite3.corrupt-2")) << aside[0];
    }
    PrefStore again(log, DbPath());
    EXPECT_EQ(again.GetInt("k"), 9);
    // The log was not reset since the first open, so a count that is still 1 means the second open
    // added nothing.
    EXPECT_EQ(Count(LogLevel::Warning), 1) << "a good store reopens quietly";
    EXPECT_EQ(MovedAside().size(), 1u);
  }
}

TEST_F(PrefStoreTest, DamagedWriteAheadLogKeepsWhatItCanAndLaterWritesSurvive) {
  // A store killed with its log live, whose log is then damaged in the middle.
  const fs::path wal = DbPath() + "-wal", snapDb = dir / "snap", snapWal = dir / "snap-wal";
  {
    PrefStore s(log, DbPath());
    for (int i = 0; i < 50; ++i) s.SetInt("early-" + std::to_string(i), i);
    // Copied while the store is still open: closing the last connection folds the log into the
    // database and removes it, and there would be nothing left to damage.
    fs::copy_file(DbPath(), snapDb);
    fs::copy_file(wal, snapWal);
  }
  fs::remove(DbPath());
  // Putting both copies back recreates the folder as a killed process would leave it, with the
  // writes still in the log.
  fs::copy_file(snapDb, DbPath());
  fs::copy_file(snapWal, wal);
  {
    std::fstream f(wal, std::ios::in | std::ios::out | std::ios::binary);
    // Half-way in, so there are good frames before the damage and the store has something to
    // recover.
    f.seekp(std::streamoff(fs::file_size(wal) / 2));
    f.write(std::string(64, 'U').data(), 64);
  }
  log = Logger();
  {
    PrefStore s(log, DbPath());
    ASSERT_TRUE(s.persistent());
    ASSERT_EQ(Count(LogLevel::Warning), 1);
    EXPECT_NE(log.Recent().back().msg.find("write-ahead log"), std::string::npos) << log.Recent().back().msg;
    EXPECT_GT(s.Keys().size(), 0u);  // the frames before the damage
    // These must not end up behind the damaged part of the old log, where the next open would not
    // find them.
    for (int i = 0; i < 200; ++i) s.SetInt("late-" + std::to_string(i), i);
  }
  PrefStore again(log, DbPath());
  int late = 0;
  for (auto& k : again.Keys()) late += k.starts_with("late-");
  // All the new writes have to be there after a reopen, while the number of early ones that
  // survive is left open.
  EXPECT_EQ(late, 200);
  int kept = 0;
  for (auto& e : fs::directory_iterator(dir))
    kept += e.path().filename().string().find("-wal.damaged-") != std::string::npos;
  // The damaged log is kept under another name rather than thrown away.
  EXPECT_EQ(kept, 1);
}

TEST_F(PrefStoreTest, StoreThatOpensReadOnlyIsReplacedWithItsValuesKept) {
  PrefStore(log, DbPath()).SetInt("coins", 12);
  {
    // A header from a newer writer: SQLite reads the file but refuses to write it.
    std::fstream f(DbPath(), std::ios::in | std::ios::out | std::ios::binary);
    // Byte 18 of the header holds the write version, and 3 is more than SQLite knows. The read
    // version in the next byte is left alone, which is why the values can still be copied out.
    f.seekp(18);
    f.put(char(3));
  }
  log = Logger();
  {
    PrefStore s(log, DbPath());
    ASSERT_TRUE(s.persistent());
    EXPECT_EQ(s.GetInt("coins"), 12);
    EXPECT_EQ(Count(LogLevel::Warning), 1);
    s.SetInt("sound", 1);
    EXPECT_EQ(Count(LogLevel::Error), 0) << log.Recent().back().msg;
  }
  PrefStore again(log, DbPath());
  EXPECT_EQ(again.GetInt("coins"), 12);
  EXPECT_EQ(again.GetInt("sound"), 1);
  // The values now live in a new file, and the old one was moved aside, not deleted.
  EXPECT_EQ(MovedAside().size(), 1u);
}

TEST_F(PrefStoreTest, EmptyFileIsAFreshStoreNotACorruptOne) {
  Spit(DbPath(), "");
  {
    PrefStore s(log, DbPath());
    s.SetInt("k", 3);
  }
  EXPECT_EQ(PrefStore(log, DbPath()).GetInt("k"), 3);
  // Zero bytes count as a new store, unlike the page full of zeros in the earlier test, which is
  // moved aside.
  EXPECT_TRUE(MovedAside().empty());
  EXPECT_EQ(Count(LogLevel::Warning) + Count(LogLevel::Error), 0);
}

// What is plainly someone else's is never renamed or written: the store keeps the session's
// values in memory and says so once, and a program asked to use the path can refuse it first.
TEST_F(PrefStoreTest, SomethingThatIsNotAStoreIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const std::vector<Case> cases = {
      {"folder",
       [](auto& p) {
         fs::create_directories(p);
         Spit(fs::path(p) / "keep", "mine");
       }},
      {"text",
       [](auto& p) {
         std::string text;
         for (int i = 0; i < 100; ++i) text += "coins=12\nsound=1\n";
         Spit(p, text);
       }},
      {"one byte", [](auto& p) { Spit(p, "x"); }},
      {"another program's database", [](auto& p) { Sql(p, "CREATE TABLE scores(name TEXT, pts INT)"); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(DbPath());
    // A folder has no content of its own to compare, so the file inside it stands in for it.
    const bool folder = fs::is_directory(DbPath());
    const std::string before = folder ? Slurp(fs::path(DbPath()) / "keep") : Slurp(DbPath());
    log = Logger();
    // Called before the store opens, so the unchanged content checked at the end covers this call
    // as well.
    ASSERT_TRUE(PrefStore::NotAStore(DbPath()).has_value());
    {
      PrefStore s(log, DbPath());
      EXPECT_FALSE(s.persistent());
      s.SetInt("k", 1);
      EXPECT_EQ(s.GetInt("k"), 1);
      // Counted after a write and a read: falling back to memory is reported at opening and not
      // again with each use.
      EXPECT_EQ(Count(LogLevel::Error), 1);
      EXPECT_NE(log.Recent().back().msg.find("left as it is"), std::string::npos) << log.Recent().back().msg;
    }
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(folder ? Slurp(fs::path(DbPath()) / "keep") : Slurp(DbPath()), before);
  }
  // A store, a damaged one and a fresh path are the store's to handle.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Nothing exists at this path yet.
  EXPECT_FALSE(PrefStore::NotAStore(DbPath()));
  PrefStore(log, DbPath()).SetInt("k", 1);
  EXPECT_FALSE(PrefStore::NotAStore(DbPath()));
  EXPECT_FALSE(PrefStore::NotAStore(":memory:"));
}

TEST_F(PrefStoreTest, UncreatableFolderOrNoPathFallsBackToMemoryAndSaysSo) {
  // An ordinary file where the path needs a folder makes creating the folders below it fail,
  // whatever rights the test runs with.
  Spit(dir / "file", "not a folder");
  for (const std::string& path : {(dir / "file" / "haunt" / "prefs.sqlite3").string(), std::string()}) {
    log = Logger();
    PrefStore s(log, path);
    EXPECT_FALSE(s.persistent()) << path;
    // After the fallback the store gives the place it really uses, not the path that was asked
    // for.
    EXPECT_EQ(s.path(), ":memory:");
    EXPECT_EQ(Count(LogLevel::Error), 1);
    s.SetInt("k", 4);
    EXPECT_EQ(s.GetInt("k"), 4);
  }
  EXPECT_EQ(Slurp(dir / "file"), "not a folder");
}

TEST_F(PrefStoreTest, DefaultPathFollowsXdgDataHome) {
  const char* oldXdg = getenv("XDG_DATA_HOME");
  const char* oldHome = getenv("HOME");
  // Copied into strings, because the pointers from getenv may no longer be valid once setenv has
  // changed the variable.
  std::optional<std::string> xdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  std::optional<std::string> home = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;

  setenv("HOME", "/home/player", 1);
  struct Case {
    const char* xdg;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME is used. A relative or an empty one counts as not set and leads
  // to .local/share under HOME.
  for (auto [x, expected] : {Case{"/data/xdg", "/data/xdg/haunt/prefs.sqlite3"},
                             Case{"relative/ignored", "/home/player/.local/share/haunt/prefs.sqlite3"},
                             Case{"", "/home/player/.local/share/haunt/prefs.sqlite3"}}) {
    setenv("XDG_DATA_HOME", x, 1);
    // The checks in this loop are EXPECTs, so a failure does not leave the test before the
    // environment is restored.
    EXPECT_EQ(PrefStore::DefaultPath(), expected) << x;
    EXPECT_EQ(DataFolder::DefaultPath(), fs::path(expected).parent_path()) << x;
  }

  // A variable that was not set is removed again instead of being left empty, so later tests in
  // this process see the environment unchanged.
  if (xdg)
    setenv("XDG_DATA_HOME", xdg->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (home)
    setenv("HOME", home->c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
}  // namespace haunt
