#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/SafeRead.h"
#include "engine/log/Logger.h"

namespace haunt {

namespace fs = std::filesystem;

namespace {

std::string Errno() {
  return std::strerror(errno);
}

// Why a name may not be used, or nullptr when it is a plain relative path.
const char* NameProblem(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.front() == '/') return "absolute name";
  if (name.find('\0') != std::string_view::npos) return "NUL in name";
  if (name.find('\\') != std::string_view::npos) return "backslash in name";
  size_t start = 0;
  while (true) {
    size_t end = name.find('/', start);
    std::string_view part = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
    if (part.empty()) return "empty path part";
    if (part == "." || part == "..") return "'.' or '..' in name";
    if (end == std::string_view::npos) return nullptr;
    start = end + 1;
  }
}

bool IsInside(const fs::path& root, const fs::path& p) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end() && q != p.end();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

fs::path DataFolder::DefaultPath() {
  // Relative values of XDG_DATA_HOME are to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "haunt";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty()) home = ".";
  return fs::path(home) / ".local" / "share" / "haunt";
}

// The folder is made by the first write: a run that saves nothing (a test, a simulator
// run on an in-memory store) leaves no trace in the user's home.
DataFolder::DataFolder(Logger& log, fs::path root) : log_(log), root_(std::move(root)) {}

std::optional<fs::path> DataFolder::Resolve(std::string_view name) const {
  const char* problem = NameProblem(name);
  fs::path full = root_ / std::string(name);
  if (!problem) {
    // A symlink inside the folder must not lead out of it.
    std::error_code ec;
    fs::path root = fs::weakly_canonical(root_, ec);
    fs::path real = ec ? fs::path() : fs::weakly_canonical(full, ec);
    if (ec || !IsInside(root, real)) problem = "leads outside the data folder";
  }
  if (problem) {
    log_.Error("DataFolder: refused file name '" + std::string(name) + "': " + problem);
    return std::nullopt;
  }
  return full;
}

std::optional<std::string> DataFolder::ReadFile(std::string_view name) const {
  auto path = Resolve(name);
  if (!path) return std::nullopt;
  std::string out, error;
  switch (safe_read::ReadFile(path->string(), out, error)) {
    case safe_read::FileResult::Ok:
      return out;
    case safe_read::FileResult::Missing:
      return std::nullopt;
    case safe_read::FileResult::Refused:
      log_.Warning("DataFolder: cannot read " + path->string() + ": " + error);
      return std::nullopt;
  }
  return std::nullopt;
}

bool DataFolder::WriteFile(std::string_view name, std::string_view bytes) {
  auto path = Resolve(name);
  if (!path) return false;
  fs::path dir = path->parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The bytes go to a temporary file beside the target, reach the disk, and
  // only then take the target's name: a crash leaves the old file or the new.
  std::string temp = (dir / ("." + path->filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    log_.Error("DataFolder: cannot write " + path->string() + ": " + Errno());
    return false;
  }
  bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  std::string why = ok ? "" : Errno();
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path->c_str()) != 0) {
    ok = false;
    why = Errno();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    log_.Error("DataFolder: cannot write " + path->string() + ": " + why);
    return false;
  }
  // The rename itself lives in the folder's entry list.
  if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool DataFolder::Exists(std::string_view name) const {
  auto path = Resolve(name);
  std::error_code ec;
  return path && fs::exists(*path, ec);
}

bool DataFolder::Delete(std::string_view name) {
  auto path = Resolve(name);
  if (!path) return false;
  std::error_code ec;
  bool removed = fs::remove(*path, ec);
  if (ec) log_.Error("DataFolder: cannot delete " + path->string() + ": " + ec.message());
  return removed;
}

}  // namespace haunt
