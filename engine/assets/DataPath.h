#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace haunt {

class Logger;
class Object;
class ReadContext;
class TypeInfo;

// Resource paths are relative, '/'-separated and stay inside the data root.
namespace data_path {

// True for "Settings/Physics", false for "", "/etc/x", "../x", "a/../b", "a\\b", "a//b".
bool IsValid(std::string_view path);
// The file behind a resource path: <root>/<path>.json.
std::string FileOf(const std::string& root, std::string_view path);

enum class ReadResult { Ok, Missing, Malformed };
// Reads and parses a JSON file; a syntax error is logged as "<file>: line L, column C: <what>".
// With `root`, the file (links resolved) must be a regular file inside it; anything else,
// or a file too large or nested too deeply, is logged and reads as Malformed.
ReadResult ReadJson(const std::string& file, nlohmann::json& out, Logger& log, const std::string& root = {});

// Reads the keys of `j` as fields of `obj`, leaving out the file format's own keys
// (`reserved`, such as "type" and "id"). A field whose name is reserved is written in
// a nested "fields" object: {"type": "UiImage", "fields": {"type": "Sliced"}}.
void ReadFields(const TypeInfo& type, Object& obj, const nlohmann::json& j,
                std::initializer_list<const char*> reserved, ReadContext& ctx);

}  // namespace data_path
}  // namespace haunt
