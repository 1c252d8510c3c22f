#pragma once
// Readers of outside input share these limits: files are regular, bounded and (when a
// root is given) inside it; JSON and CBOR are bounded in depth and size, and no library
// exception escapes.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace haunt::safe_read {

constexpr size_t kMaxFileBytes = size_t(16) << 20;
constexpr int kMaxDepth = 128;

// Reads `file` whole. It must be a regular file (after following links) of at most
// `maxBytes`; with a non-empty `root`, its real path must lie inside the root's.
// False with `error` ("not a regular file", "outside the data root", ...).
enum class FileResult { Ok, Missing, Refused };
FileResult ReadFile(const std::string& file, std::string& out, std::string& error,
                    const std::string& root = {}, size_t maxBytes = kMaxFileBytes);

// A parse failure: `where` is "line L, column C" for text, "byte N" for CBOR.
struct ParseError {
  std::string where;
  std::string what;
};
bool ParseJson(std::string_view text, nlohmann::json& out, ParseError& error);
bool ParseCbor(const uint8_t* data, size_t size, nlohmann::json& out, ParseError& error);

// "line L, column C" of byte offset `byte` (0-based) in `text`.
std::string LineColumn(std::string_view text, size_t byte);

}  // namespace haunt::safe_read
