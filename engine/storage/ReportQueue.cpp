#include "engine/storage/ReportQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/log/Logger.h"
#include "engine/storage/SqliteFiles.h"

namespace haunt {

namespace fs = std::filesystem;

struct ReportQueue::Impl {
  Logger& log;
  sqlite3* db = nullptr;
  std::string path;
  bool persistent = false;
  size_t capacity = ReportQueue::kCapacity;
  bool warnedFull = false;
  std::mt19937_64 ids{std::random_device{}()};

  explicit Impl(Logger& l) : log(l) {}
  ~Impl() { Close(); }

  void Close() {
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  // SQLITE_OK, or the code of the first step that failed (corruption codes mean a damaged file).
  int Open(const std::string& file) {
    Close();
    if (file != ":memory:" && HeaderProblem(file)) return SQLITE_NOTADB;
    int rc =
        sqlite3_open_v2(PlainPath(file).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(db, 2000);
    if ((rc = Verdict("PRAGMA quick_check")) != SQLITE_OK) return rc;
    // WAL with synchronous=FULL: each append is on disk when the call returns. The mode may be
    // set by another process opening the queue at the same moment.
    Exec("PRAGMA journal_mode=WAL");
    if ((rc = Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return rc;
    if ((rc = Exec(
             "CREATE TABLE IF NOT EXISTS reports (id INTEGER PRIMARY KEY AUTOINCREMENT, payload TEXT NOT "
             "NULL, uid TEXT)")) != SQLITE_OK)
      return rc;
    // Queues written before reports had ids get the column; their reports get ids when next read.
    Exec("ALTER TABLE reports ADD COLUMN uid TEXT");
    return SQLITE_OK;
  }
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  // "ok" from an integrity pragma, or the code to treat the file as damaged.
  int Verdict(const char* sql) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      rc = text && std::strcmp(text, "ok") == 0 ? SQLITE_OK : SQLITE_CORRUPT;
    }
    sqlite3_finalize(st);
    return rc;
  }
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Opens the queue at `path`; a damaged one is moved aside (one warning) and a fresh one used;
  // where neither works, the queue runs in memory.
  void OpenFile() {
    int rc = Open(path);
    if (IsCorruptionCode(rc)) {
      Close();
      if (auto aside = MoveAsideStore(path, log, "Report queue")) {
        log.Warning("Report queue: damaged queue " + path + " moved to " + *aside +
                    "; its reports are kept there and new ones go to a fresh queue");
        rc = Open(path);
      }
    }
    if (rc == SQLITE_OK) {
      persistent = true;
      return;
    }
    log.Warning("Report queue " + path + " cannot be used (" + Error() + "); reports stay in memory");
    persistent = false;
    if (Open(":memory:") != SQLITE_OK) log.Error("Report queue: cannot open an in-memory database");
  }

  // A report's id for collectors, which drop repeats: 128 random bits, made once per report.
  std::string NewUid() {
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(ids()),
                  static_cast<unsigned long long>(ids()));
    return buf;
  }

  int Insert(const std::string& payload) {
    sqlite3_stmt* st = nullptr;
    int rc = db ? sqlite3_prepare_v2(db, "INSERT INTO reports (payload, uid) VALUES (?, ?)", -1, &st, nullptr)
                : SQLITE_NOMEM;
    if (rc == SQLITE_OK) {
      const std::string uid = NewUid();
      sqlite3_bind_text(st, 1, payload.data(), int(payload.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, uid.data(), int(uid.size()), SQLITE_TRANSIENT);
      rc = sqlite3_step(st);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(st);
    return rc;
  }
};

std::string ReportQueue::PathBeside(const std::string& prefsPath) {
  if (prefsPath.empty() || prefsPath == ":memory:") return ":memory:";
  // "/a/prefs.sqlite3" gives "/a/reports.sqlite3"; a bare file name has an empty parent and gives
  // "reports.sqlite3".
  return (fs::path(prefsPath).parent_path() / "reports.sqlite3").string();
}

ReportQueue::ReportQueue(Logger& log, const std::string& path, size_t capacity)
    : impl_(std::make_unique<Impl>(log)) {
  impl_->capacity = std::max<size_t>(1, capacity);
  impl_->path = path;
  if (path != ":memory:") {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    impl_->OpenFile();
    return;
  }
  if (impl_->Open(":memory:") != SQLITE_OK) log.Error("Report queue: cannot open an in-memory database");
}

ReportQueue::~ReportQueue() = default;

void ReportQueue::Append(const std::string& payload) {
  int rc = impl_->Insert(payload);
  // A queue damaged since it opened goes aside like one found damaged, and the report goes to the
  // fresh one: one bad page must not cost every later report.
  if (IsCorruptionCode(rc) && impl_->persistent) {
    impl_->OpenFile();
    rc = impl_->Insert(payload);
  }
  if (rc != SQLITE_OK) {
    impl_->log.Error("Report queue: report lost (" + impl_->Error() + ")");
    return;
  }
  sqlite3_stmt* st = nullptr;
  // Everything older than the newest `capacity` reports goes.
  if (sqlite3_prepare_v2(
          impl_->db,
          "DELETE FROM reports WHERE id <= (SELECT id FROM reports ORDER BY id DESC LIMIT 1 OFFSET ?)", -1,
          &st, nullptr) != SQLITE_OK)
    return;
  sqlite3_bind_int64(st, 1, int64_t(impl_->capacity));
  if (sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(impl_->db) > 0 && !impl_->warnedFull) {
    impl_->warnedFull = true;
    impl_->log.Warning("Report queue: full at " + std::to_string(impl_->capacity) +
                       " reports; the oldest are dropped until an uploader acknowledges some");
  }
  sqlite3_finalize(st);
}

std::vector<ReportQueue::Entry> ReportQueue::Pending(size_t max) const {
  std::vector<Entry> out;
  sqlite3_stmt* st = nullptr;
  if (!impl_->db) return out;
  // Reports queued before they had ids get theirs now, once, so every upload of one repeats it.
  if (sqlite3_prepare_v2(
          impl_->db, "UPDATE reports SET uid = ? WHERE id = (SELECT min(id) FROM reports WHERE uid IS NULL)",
          -1, &st, nullptr) == SQLITE_OK) {
    for (;;) {
      const std::string uid = impl_->NewUid();
      sqlite3_bind_text(st, 1, uid.data(), int(uid.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(impl_->db) == 0) break;
      sqlite3_reset(st);
    }
  }
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(impl_->db, "SELECT id, payload, uid FROM reports ORDER BY id LIMIT ?", -1, &st,
                         nullptr) != SQLITE_OK)
    return out;
  sqlite3_bind_int64(st, 1, int64_t(max));
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const auto* uid = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    out.push_back({sqlite3_column_int64(st, 0), text ? text : "", uid ? uid : ""});
  }
  sqlite3_finalize(st);
  return out;
}

void ReportQueue::Acknowledge(int64_t id) {
  sqlite3_stmt* st = nullptr;
  if (!impl_->db ||
      sqlite3_prepare_v2(impl_->db, "DELETE FROM reports WHERE id <= ?", -1, &st, nullptr) != SQLITE_OK)
    return;
  // Repeating an id is harmless: its rows are gone and later reports have higher ids.
  sqlite3_bind_int64(st, 1, id);
  sqlite3_step(st);
  sqlite3_finalize(st);
}

size_t ReportQueue::size() const {
  sqlite3_stmt* st = nullptr;
  size_t n = 0;
  if (impl_->db &&
      sqlite3_prepare_v2(impl_->db, "SELECT COUNT(*) FROM reports", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = size_t(sqlite3_column_int64(st, 0));
  // Finalizing a null statement does nothing, so this also serves the failure paths, which return
  // 0 just like an empty queue.
  sqlite3_finalize(st);
  return n;
}

bool ReportQueue::persistent() const {
  return impl_->persistent;
}

}  // namespace haunt
