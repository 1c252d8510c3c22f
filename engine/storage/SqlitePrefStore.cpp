// The preference store on disk: SQLite in WAL mode, one row a key.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

#include "engine/log/Logger.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PrefStoreBackend.h"
#include "engine/storage/SqliteFiles.h"

namespace haunt {

namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so another program's database at this path is moved
// aside instead of being written into.
constexpr int kApplicationId = 0x48505246;
constexpr int kSchemaVersion = 1;

// Corrupt: our store, damaged (moved aside); NotAStore: something else is there (left alone).
enum class OpenResult { Ok, Corrupt, NotAStore, Failed };

// What stands at the store's place and is plainly not a store of ours: a folder, a device, or a
// file that neither starts like a database nor has a database's whole pages (a text file). Such a
// thing is someone's, so it is left as it is. A file that looks like a damaged store is not named here.
std::optional<std::string> NotAStoreFile(const std::string& path) {
  std::error_code ec;
  auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return std::nullopt;
  if (fs::is_directory(st)) return "a folder";
  if (!fs::is_regular_file(st)) return "not a regular file";
  const auto size = fs::file_size(path, ec);
  if (ec || size == 0) return std::nullopt;
  char head[16] = {};
  std::ifstream in(path, std::ios::binary);
  const bool magic = in.read(head, sizeof head) && std::memcmp(head, "SQLite format 3", sizeof head) == 0;
  if (!magic && size % 512 != 0) return "a file that is not a database";
  return std::nullopt;
}

// The file as a read-only URI that never writes, not even a lock or the shared-memory index, for a
// store on a read-only file system.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + "?immutable=1";
}

bool OnReadOnlyFileSystem(const std::string& path) {
  struct statvfs vfs {};
  fs::path parent = fs::absolute(path).parent_path();
  return statvfs(parent.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
}

// One process at a time opens the stores of a folder: the first to come takes the folder's lock
// alone while it creates the store and checks its log, then shares it for as long as it runs, so a
// second one started at the same moment waits for the creation and knows not to judge a log that a
// live process is writing.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { Release(); }

  // True when this process is the folder's only user.
  bool Acquire(const fs::path& folder) {
    Release();
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return true;  // nothing to share with
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return alone_ = true;
    while (flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
    return alone_ = false;
  }
  // After the creation: others may open the folder's stores too.
  void Share() {
    if (fd_ >= 0 && alone_) flock(fd_, LOCK_SH);
  }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool alone_ = false;
};

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Reset(); }

  int Prepare(sqlite3* db, const char* sql) {
    Reset();
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  void Reset() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement to its end and resets it, so a cached statement holds no
// read lock between calls.
int RunToEnd(sqlite3_stmt* stmt) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

struct SqliteStore final : PrefStore::Impl {
  sqlite3* db = nullptr;
  Statement upsert, erase, eraseAll;
  std::map<std::string, int, std::less<>> salvaged;  // values read from a store that cannot be written
  std::string problem;                               // why the last TryOpen did not succeed
  FolderLock folderLock;
  bool alone = true;  // no other process had the folder's stores open when this one opened

  using Impl::Impl;
  ~SqliteStore() override { Close(); }

  void Close() {
    upsert.Reset();
    erase.Reset();
    eraseAll.Reset();
    if (db) sqlite3_close(db);
    db = nullptr;
    mirror.clear();
  }

  std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  void Open() {
    if (path == PrefStore::kInMemory) {
      OpenInMemory();
      return;
    }
    // SQLite would open a private temporary database for "": not the persistent store it looks like.
    if (path.empty()) {
      FallBack("no store path given");
      return;
    }
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
      FallBack("cannot create folder " + parent.string() + ": " + ec.message());
      return;
    }
    if (auto what = NotAStoreFile(path)) {
      FallBack(path + " is " + *what + ", not a preference store; it was left as it is");
      return;
    }
    alone = folderLock.Acquire(parent);
    OpenResult r = TryOpen();
    folderLock.Share();
    if (r == OpenResult::NotAStore) {
      Close();
      FallBack(path + " is " + problem + "; it was left as it is");
      return;
    }
    if (r != OpenResult::Ok && OnReadOnlyFileSystem(path)) {
      KeepReadOnly();
      return;
    }
    if (r == OpenResult::Corrupt) {
      std::string reason = problem;
      Close();
      std::optional<std::string> aside = MoveAsideStore(path, log, "PrefStore");
      if (!aside) {
        FallBack("store " + path + " is unusable (" + reason + ") and could not be moved aside");
        return;
      }
      log.Warning("PrefStore: unusable preference store " + path + " (" + reason + ") moved to " + *aside +
                  "; starting a fresh store" +
                  (salvaged.empty() ? "" : " with its " + std::to_string(salvaged.size()) + " values"));
      r = TryOpen();
      // Values that could be read go into the fresh store, so moving aside loses none of them.
      auto values = std::move(salvaged);
      salvaged.clear();
      for (auto& [key, value] : values) {
        if (r != OpenResult::Ok) break;
        BindKey(upsert.get(), key);
        sqlite3_bind_int(upsert.get(), 2, value);
        if (Write(upsert.get())) mirror[key] = value;
      }
    }
    if (r != OpenResult::Ok) {
      Close();
      FallBack("cannot open " + path + ": " + problem);
      return;
    }
    persistent = true;
  }

  // A store on a read-only file system is read as it is and its values used; changes last
  // this session only.
  void KeepReadOnly() {
    Close();
    std::map<std::string, int, std::less<>> values;
    bool read = sqlite3_open_v2(ImmutableUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                nullptr) == SQLITE_OK &&
                Load() == OpenResult::Ok;
    if (read) values = std::move(mirror);
    Close();
    if (!read) {
      FallBack("cannot read " + path + " on a read-only file system: " + problem);
      return;
    }
    log.Warning("PrefStore: " + path + " is on a read-only file system; its " +
                std::to_string(values.size()) +
                " values are used and changes are kept in memory only this session");
    path = PrefStore::kInMemory;
    OpenInMemory();
    mirror = std::move(values);
  }

  void FallBack(const std::string& why) {
    log.Error("PrefStore: " + why + "; preferences are kept in memory only this session");
    path = PrefStore::kInMemory;
    OpenInMemory();
  }

  void OpenInMemory() {
    persistent = false;
    if (TryOpen() != OpenResult::Ok) log.Error("PrefStore: cannot open an in-memory store: " + problem);
  }

  OpenResult Fail(OpenResult r, std::string why) {
    problem = std::move(why);
    return r;
  }

  // A failing SQLite call: corruption codes mean the file is not a usable store,
  // anything else (busy, I/O, full disk) is a failure to leave the file alone.
  OpenResult FromCode(int rc, const char* what) {
    return Fail(IsCorruptionCode(rc) ? OpenResult::Corrupt : OpenResult::Failed,
                std::string(what) + ": " + Message());
  }

  // The single integer a pragma returns, or a SQLite error code.
  int QueryInt(const char* sql, int& out) {
    Statement s;
    int rc = s.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int(s.get(), 0);
    return SQLITE_OK;
  }

  OpenResult TryOpen() {
    Close();
    std::error_code ec;
    bool existed = path != PrefStore::kInMemory && fs::exists(path, ec);
    if (existed)
      if (const char* bad = HeaderProblem(path)) return Fail(OpenResult::Corrupt, bad);
    int rc =
        sqlite3_open_v2(PlainPath(path).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      // A file that exists but cannot be opened as a database (a folder, no
      // read permission, garbage) is in the way of the store.
      bool inTheWay = existed && ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_PERM);
      if (inTheWay) return Fail(OpenResult::Corrupt, "cannot open: " + Message());
      return FromCode(rc, "open");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    // Checks come before anything that writes, so a bad file is moved aside
    // exactly as it was found.
    {
      Statement check;
      rc = check.Prepare(db, "PRAGMA quick_check");
      if (rc != SQLITE_OK) return FromCode(rc, "quick_check");
      rc = sqlite3_step(check.get());
      if (rc != SQLITE_ROW) return FromCode(rc, "quick_check");
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      std::string verdict = text ? text : "";
      verdict = verdict.substr(0, verdict.find('\n'));
      if (verdict != "ok") return Fail(OpenResult::Corrupt, "quick_check: " + verdict);
    }
    int appId = 0, version = 0, objects = 0;
    if ((rc = QueryInt("PRAGMA application_id", appId)) != SQLITE_OK) return FromCode(rc, "application_id");
    if ((rc = QueryInt("PRAGMA user_version", version)) != SQLITE_OK) return FromCode(rc, "user_version");
    if ((rc = QueryInt("SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
      return FromCode(rc, "schema");
    bool blank = appId == 0 && version == 0 && objects == 0;
    if (!blank) {
      if (appId != kApplicationId) return Fail(OpenResult::NotAStore, "another program's database");
      if (version != kSchemaVersion)
        return Fail(OpenResult::Corrupt, "unknown schema version " + std::to_string(version));
      int columns = 0;
      rc = QueryInt(
          "SELECT (SELECT count(*) FROM pragma_table_info('prefs')) = 2 AND"
          " (SELECT strict FROM pragma_table_list('prefs')) = 1 AND"
          " (SELECT count(*) FROM pragma_table_info('prefs') WHERE name = 'key' AND type = 'TEXT' AND pk = 1)"
          " = 1 AND (SELECT count(*) FROM pragma_table_info('prefs') WHERE name = 'value' AND"
          " type = 'INTEGER') = 1",
          columns);
      if (rc != SQLITE_OK) return FromCode(rc, "schema");
      if (!columns) return Fail(OpenResult::Corrupt, "wrong schema");
    }

    // WAL with synchronous=FULL: each commit appends to the log and fsyncs it
    // once before returning, so a set survives a killed process and a power cut,
    // at one fsync per write (a rollback journal needs several).
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return FromCode(rc, "synchronous");

    // A log another live process writes is not ours to judge.
    if (alone) CheckLog();

    if (blank) {
      // IF NOT EXISTS: a process that opened the same fresh file at the same moment may have
      // created it first; its schema is this one.
      std::string create =
          "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER "
          "NOT NULL)"
          " STRICT, WITHOUT ROWID; PRAGMA application_id=" +
          std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
          "; COMMIT;";
      rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        OpenResult r = FromCode(rc, "create");  // the message before ROLLBACK clears it
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return r;
      }
    }

    if (OpenResult r = Load(); r != OpenResult::Ok) return r;
    // A file SQLite opens read-only (file permissions, a header from a newer writer) would refuse
    // every write of the session; what it holds is carried into a fresh store instead.
    if (sqlite3_db_readonly(db, "main") == 1) {
      salvaged = mirror;
      return Fail(OpenResult::Corrupt, "cannot be written");
    }
    if ((rc = upsert.Prepare(db,
                             "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
                             " ON CONFLICT(key) DO UPDATE SET value = excluded.value")) != SQLITE_OK ||
        (rc = erase.Prepare(db, "DELETE FROM prefs WHERE key = ?1")) != SQLITE_OK ||
        (rc = eraseAll.Prepare(db, "DELETE FROM prefs")) != SQLITE_OK)
      return FromCode(rc, "prepare");
    return OpenResult::Ok;
  }

  // Frames after a damaged one in the write-ahead log are dropped by SQLite without a word,
  // and new writes would follow them into the void. The valid frames go into the database,
  // the log is emptied, and a damaged tail is kept beside the store and reported.
  void CheckLog() {
    if (path == PrefStore::kInMemory) return;
    const std::string wal = path + "-wal";
    std::error_code ec;
    const auto size = fs::is_regular_file(wal, ec) ? fs::file_size(wal, ec) : 0;
    int pageSize = 0;
    if (ec || size == 0 || QueryInt("PRAGMA page_size", pageSize) != SQLITE_OK) return;
    Statement cp;
    if (cp.Prepare(db, "PRAGMA wal_checkpoint(PASSIVE)") != SQLITE_OK || sqlite3_step(cp.get()) != SQLITE_ROW)
      return;
    const bool busy = sqlite3_column_int(cp.get(), 0) != 0;
    const sqlite3_int64 frames = std::max(0, sqlite3_column_int(cp.get(), 1));
    cp.Reset();
    const uintmax_t used = frames > 0 ? 32 + uintmax_t(frames) * (24 + uintmax_t(pageSize)) : 32;
    if (!busy && size > used) {
      const std::string aside = wal + ".damaged-" + WallClockStamp();
      fs::copy_file(wal, aside, fs::copy_options::overwrite_existing, ec);
      log.Warning("PrefStore: the write-ahead log of " + path + " is damaged after frame " +
                  std::to_string(frames) + " (" + std::to_string(size - used) + " bytes cannot be used); " +
                  (ec ? "could not keep a copy" : "kept as " + aside));
    }
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }

  OpenResult Load() {
    Statement all;
    int rc = all.Prepare(db, "SELECT key, value FROM prefs");
    if (rc != SQLITE_OK) return FromCode(rc, "read");
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
      auto key = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
      int keyLen = sqlite3_column_bytes(all.get(), 0);
      sqlite3_int64 value = sqlite3_column_int64(all.get(), 1);
      std::string k(key ? key : "", key ? keyLen : 0);
      if (sqlite3_column_type(all.get(), 1) != SQLITE_INTEGER) {
        log.Warning("PrefStore: key '" + k + "' in " + path + " holds no integer; ignored");
        continue;
      }
      if (value < INT_MIN || value > INT_MAX) {
        log.Warning("PrefStore: key '" + k + "' in " + path + " holds " + std::to_string(value) +
                    ", out of integer range; ignored");
        continue;
      }
      mirror.emplace(std::move(k), static_cast<int>(value));
    }
    if (rc != SQLITE_DONE) return FromCode(rc, "read");
    return OpenResult::Ok;
  }

  bool Write(sqlite3_stmt* stmt) {
    if (RunToEnd(stmt) == SQLITE_OK) return true;
    error = Message();
    return false;
  }
  // An in-memory store that could not be opened at all keeps the session's values only.
  bool Put(std::string_view key, int value) override {
    if (!db) return !persistent;
    BindKey(upsert.get(), key);
    sqlite3_bind_int(upsert.get(), 2, value);
    return Write(upsert.get());
  }
  bool Erase(std::string_view key) override {
    if (!db) return !persistent;
    BindKey(erase.get(), key);
    return Write(erase.get());
  }
  bool EraseAll() override { return db ? Write(eraseAll.get()) : !persistent; }
};

}  // namespace

std::unique_ptr<PrefStore::Impl> PrefStore::Impl::Open(Logger& log, std::string path) {
  auto store = std::make_unique<SqliteStore>(log, std::move(path));
  store->Open();
  return store;
}

std::optional<std::string> PrefStore::NotAStore(const std::string& path) {
  if (path == kInMemory) return std::nullopt;
  if (auto what = NotAStoreFile(path)) return path + " is " + *what + ", not a preference store";
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || HeaderProblem(path)) return std::nullopt;
  // A database with tables of its own and no mark of ours belongs to another program.
  sqlite3* db = nullptr;
  int appId = kApplicationId;
  if (sqlite3_open_v2(PlainPath(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT (SELECT application_id FROM pragma_application_id),"
                           " (SELECT count(*) FROM sqlite_schema)",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && (sqlite3_column_int(st, 0) != 0 || sqlite3_column_int(st, 1) != 0))
      appId = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  if (appId != kApplicationId) return path + " is another program's database, not a preference store";
  return std::nullopt;
}

std::string PrefStore::DefaultPath() {
  return (DataFolder::DefaultPath() / "prefs.sqlite3").string();
}

}  // namespace haunt
