#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace haunt {

class Logger;

// Resource paths are relative, '/'-separated and stay inside the data root.
namespace data_path {

// True for "Settings/Physics", false for "", "/etc/x", "../x", "a/../b", "a\\b", "a//b".
bool IsValid(std::string_view path);
// The file behind a resource path: <root>/<path>.json.
std::string FileOf(const std::string& root, std::string_view path);

enum class ReadResult { Ok, Missing, Malformed };
// Reads and parses a JSON file; a syntax error is logged as "<file>: line L, column C: <what>".
ReadResult ReadJson(const std::string& file, nlohmann::json& out, Logger& log);

}  // namespace data_path
}  // namespace haunt
