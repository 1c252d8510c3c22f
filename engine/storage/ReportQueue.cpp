/*
 * Keeps report payloads in a SQLite table whose rising ids give their order. Append inserts a row
 * and then trims the oldest; a consumer reads a batch with Pending and passes the last id it
 * handled to Acknowledge, which deletes up to there. Rows not acknowledged are returned again by
 * the next Pending. The constructor tries the file first and falls back to an in-memory database
 * that the same methods use.
 */
#include "engine/storage/ReportQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "engine/log/Logger.h"

namespace haunt {

namespace fs = std::filesystem;

struct ReportQueue::Impl {
  Logger& log;
  sqlite3* db = nullptr;
  bool persistent = false;
  size_t capacity = ReportQueue::kCapacity;
  // Limits the full-queue warning to one per queue object, since at capacity every further append
  // drops a report.
  bool warnedFull = false;

  explicit Impl(Logger& l) : log(l) {}
  ~Impl() {
    // sqlite3_close refuses while statements are open, so each method finalizes its own before
    // returning.
    if (db) sqlite3_close(db);
  }

  // AUTOINCREMENT keeps ids rising even after the table empties, so an old id given to Acknowledge
  // cannot cover a newer report.
  bool Open(const std::string& path) {
    // A failed open usually still leaves a handle in db, which holds the error message and has to
    // be closed by the caller.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      return false;
    // Waits up to a second for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db, 1000);
    // WAL with synchronous=FULL: each append is on disk when the call returns.
    return Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=FULL") &&
           Exec(
               "CREATE TABLE IF NOT EXISTS reports (id INTEGER PRIMARY KEY AUTOINCREMENT, payload TEXT NOT "
               "NULL)");
  }
  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

std::string ReportQueue::PathBeside(const std::string& prefsPath) {
  if (prefsPath.empty() || prefsPath == ":memory:") return ":memory:";
  // "/a/prefs.sqlite3" gives "/a/reports.sqlite3"; a bare file name has an empty parent and gives
  // "reports.sqlite3".
  return (fs::path(prefsPath).parent_path() / "reports.sqlite3").string();
}

ReportQueue::ReportQueue(Logger& log, const std::string& path, size_t capacity)
    : impl_(std::make_unique<Impl>(log)) {
  // With a capacity of 0 the trim in Append would delete the very report just inserted.
  impl_->capacity = std::max<size_t>(1, capacity);
  if (path != ":memory:") {
    // A folder that cannot be made is not reported here; opening the file then fails and logs the
    // reason.
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (impl_->Open(path)) {
      impl_->persistent = true;
      return;
    }
    // The message is read from the handle, so it must be built before the close.
    log.Warning("Report queue " + path + " cannot be used (" + impl_->Error() + "); reports stay in memory");
    sqlite3_close(impl_->db);
    impl_->db = nullptr;
  }
  if (!impl_->Open(":memory:")) log.Error("Report queue: cannot open an in-memory database");
}

ReportQueue::~ReportQueue() = default;

void ReportQueue::Append(const std::string& payload) {
  sqlite3_stmt* st = nullptr;
  if (!impl_->db || sqlite3_prepare_v2(impl_->db, "INSERT INTO reports (payload) VALUES (?)", -1, &st,
                                       nullptr) != SQLITE_OK) {
    impl_->log.Error("Report queue: cannot queue a report (" + impl_->Error() + ")");
    return;
  }
  sqlite3_bind_text(st, 1, payload.data(), int(payload.size()), SQLITE_TRANSIENT);
  // Outside a transaction the insert commits by itself, so the report is stored before any
  // trimming starts.
  if (sqlite3_step(st) != SQLITE_DONE) impl_->log.Error("Report queue: report lost (" + impl_->Error() + ")");
  sqlite3_finalize(st);
  // Everything older than the newest `capacity` reports goes.
  if (sqlite3_prepare_v2(
          impl_->db,
          "DELETE FROM reports WHERE id <= (SELECT id FROM reports ORDER BY id DESC LIMIT 1 OFFSET ?)", -1,
          &st, nullptr) != SQLITE_OK)
    return;
  // With capacity 3 and ids 1 to 4, skipping the three newest finds id 1, and rows up to 1 go.
  // With three rows or fewer the subquery is NULL, which matches nothing.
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
  if (!impl_->db || sqlite3_prepare_v2(impl_->db, "SELECT id, payload FROM reports ORDER BY id LIMIT ?", -1,
                                       &st, nullptr) != SQLITE_OK)
    return out;
  sqlite3_bind_int64(st, 1, int64_t(max));
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    // SQLite's text pointer lasts only until the next step or finalize, so the payload is copied
    // into the entry.
    out.push_back({sqlite3_column_int64(st, 0), text ? text : ""});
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
