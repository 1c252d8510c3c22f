/*
 * Reads whole files and parses JSON or CBOR under fixed limits, reporting failures through return
 * values and error text. ReadFile checks the path first, then the opened descriptor, then the
 * running total while it reads. JSON text is scanned for depth before the parser sees it, while
 * CBOR is checked during parsing by BoundedSax. Both parsers assign the caller's output only on
 * success.
 */
#include "engine/core/SafeRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace haunt::safe_read {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Compares whole path components, so /data contains /data/a but not /data2. Both paths must
// already be canonical, since ".." is not resolved here.
bool Inside(const fs::path& root, const fs::path& p) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end();
}

// Byte offset where nesting first goes past kMaxDepth, or npos. Strings are skipped,
// so brackets inside them do not count.
size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Depth 128 passes; the 129th open bracket is the one reported.
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      // Unbalanced closers can take this below zero; they are left for the parser to reject.
      --depth;
    }
  }
  return std::string_view::npos;
}

// The DOM builder with a depth limit and element counts checked against the bytes left,
// so a forged count cannot ask for more memory than the input could fill.
class BoundedSax : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  // False turns off exceptions in the base, so a parse error ends the parse through the return
  // value.
  BoundedSax(Json& out, size_t size) : Base(out, false), size_(size) {}
  // Enter has already checked the count, so the base is told the length is unknown.
  bool start_object(size_t n) { return Enter(n) && Base::start_object(size_t(-1)); }
  bool start_array(size_t n) { return Enter(n) && Base::start_array(size_t(-1)); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    // Keeps the first problem, so a later report cannot replace its text or position.
    if (problem.empty()) {
      problem = e.what();
      at = position;
    }
    return Base::parse_error(position, token, e);
  }
  std::string problem;
  size_t at = 0;

 private:
  bool Enter(size_t n) {
    if (++depth_ > kMaxDepth) {
      problem = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    // A CBOR element takes at least one byte, so a 10-byte input declaring 1000 elements is
    // refused at once. size_t(-1) marks an indefinite length, which has no count to check.
    if (n != size_t(-1) && n > size_) {
      problem = "a count of " + std::to_string(n) + " elements is more than the input holds";
      return false;
    }
    return true;
  }
  size_t size_;
  int depth_ = 0;
};

std::string Trimmed(const std::string& what) {
  // nlohmann messages read "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
  auto p = what.find("]");
  std::string s = p == std::string::npos || p + 2 > what.size() ? what : what.substr(p + 2);
  if (auto q = s.find(": "); q != std::string::npos && s.rfind("parse error", 0) == 0) s = s.substr(q + 2);
  return s;
}

}  // namespace

std::string LineColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

FileResult ReadFile(const std::string& file, std::string& out, std::string& error, const std::string& root,
                    size_t maxBytes) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);  // follows links
  if (ec || !fs::exists(st)) {
    // status() follows links, so a dangling link looks missing there; symlink_status() examines
    // the link itself and tells the two apart.
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
      error = "a link to nothing";
      return FileResult::Refused;
    }
    return FileResult::Missing;
  }
  // A FIFO or a device would block or never end.
  if (!fs::is_regular_file(st)) {
    error = "not a regular file";
    return FileResult::Refused;
  }
  if (!root.empty()) {
    fs::path realRoot = fs::canonical(root, ec);
    // The file is resolved only if the root was, so a failure of either call leaves ec set and
    // refuses the file.
    fs::path real = ec ? fs::path() : fs::canonical(file, ec);
    if (ec || !Inside(realRoot, real)) {
      error = "leads outside the data root";
      return FileResult::Refused;
    }
  }
  // O_NONBLOCK keeps open() from waiting if the path has become a FIFO since the check above.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return FileResult::Refused;
  }
  struct stat s {};
  // Repeats the type check on the descriptor, because the path may name something else by now.
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return FileResult::Refused;
  }
  if (size_t(s.st_size) > maxBytes) {
    ::close(fd);
    error = "larger than " + std::to_string(maxBytes) + " bytes";
    return FileResult::Refused;
  }
  // Earlier refusals leave out unchanged; a failure from here on can leave part of the file in it.
  out.clear();
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      ::close(fd);
      return FileResult::Refused;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
    if (out.size() > maxBytes) {  // grew while being read
      ::close(fd);
      error = "larger than " + std::to_string(maxBytes) + " bytes";
      return FileResult::Refused;
    }
  }
  ::close(fd);
  return FileResult::Ok;
}

bool ParseJson(std::string_view text, Json& out, ParseError& error) {
  if (size_t at = TooDeepAt(text); at != std::string_view::npos) {
    error = {LineColumn(text, at), "nesting deeper than " + std::to_string(kMaxDepth) + " levels"};
    return false;
  }
  try {
    out = Json::parse(text);
    return true;
  } catch (const Json::parse_error& e) {
    // The library counts bytes from 1, with 0 for no position, so byte 5 becomes offset 4.
    error = {LineColumn(text, e.byte ? e.byte - 1 : 0), Trimmed(e.what())};
  } catch (const std::exception& e) {
    error = {"line 1, column 1", Trimmed(e.what())};
  }
  return false;
}

bool ParseCbor(const uint8_t* data, size_t size, Json& out, ParseError& error) {
  try {
    Json result;
    BoundedSax sax(result, size);
    // The final true is strict mode: bytes left over after the first value are an error.
    bool ok = Json::sax_parse(data, data + size, &sax, Json::input_format_t::cbor, true);
    if (ok && !sax.is_errored()) {
      out = std::move(result);
      return true;
    }
    error = {"byte " + std::to_string(sax.at), sax.problem.empty() ? "malformed CBOR" : Trimmed(sax.problem)};
  } catch (const std::exception& e) {
    error = {"byte 0", Trimmed(e.what())};
  }
  return false;
}

}  // namespace haunt::safe_read
