/*
 * Screens files before SQLite opens them, classifies its result codes and clears a damaged file
 * out of the way. A store checks the header, opens the plain path, and on damage closes its
 * connection before moving the file aside.
 */
#include "engine/storage/SqliteFiles.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/log/Logger.h"

namespace haunt {

namespace fs = std::filesystem;

bool IsCorruptionCode(int rc) {
  // Extended codes carry the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

const char* HeaderProblem(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return nullptr;
  auto size = fs::file_size(path, ec);
  if (ec || size == 0) return nullptr;
  if (size < 512) return "too short to be a database";
  char head[16] = {};
  std::ifstream in(path, std::ios::binary);
  // The 15 characters and their closing NUL fill all 16 bytes.
  if (!in.read(head, sizeof head) || std::memcmp(head, "SQLite format 3", sizeof head) != 0)
    return "bad header";
  return nullptr;
}

std::string PlainPath(const std::string& path) {
  return path.starts_with("file:") ? "./" + path : path;
}

std::string WallClockStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::optional<std::string> MoveAsideStore(const std::string& path, Logger& log, const char* who) {
  std::string base = path + ".corrupt-" + WallClockStamp();
  std::string target = base;
  std::error_code ec;
  // Two moves within one second share a stamp, so the second takes "-2"; rename would otherwise
  // replace the first file.
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    log.Error(std::string(who) + ": cannot move " + path + " to " + target + ": " + ec.message());
    return std::nullopt;
  }
  // A log or journal left by the bad file belongs to it: keep it with it, so
  // the fresh file never replays it.
  for (const char* suffix : {"-wal", "-journal"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec) fs::remove(path + suffix, ec);
  }
  // The -shm file is only an index of the log, which SQLite can rebuild.
  fs::remove(path + "-shm", ec);
  return target;
}

}  // namespace haunt
