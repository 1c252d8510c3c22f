/*
 * Maps resource paths to JSON files and JSON objects to registered fields. A path is checked with
 * IsValid before FileOf, which only joins strings; the file then goes to ReadJson and the parsed
 * object to ReadFields. Problems with the file go to the logger, problems with the fields to the
 * read context.
 */
#include "engine/assets/DataPath.h"

#include <nlohmann/json.hpp>

#include "engine/core/SafeRead.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Logger.h"

namespace haunt::data_path {

bool IsValid(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: for "a/" the second pass starts
  // at 2 and finds an empty part.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string FileOf(const std::string& root, std::string_view path) {
  std::string f = root;
  if (!f.empty() && f.back() != '/') f += '/';
  f += path;
  f += ".json";
  return f;
}

ReadResult ReadJson(const std::string& file, nlohmann::json& out, Logger& log, const std::string& root) {
  std::string text, error;
  switch (safe_read::ReadFile(file, text, error, root)) {
    case safe_read::FileResult::Missing:
      // Not logged here, so the caller decides whether an absent file is an error.
      return ReadResult::Missing;
    case safe_read::FileResult::Refused:
      log.Error(file + ": " + error);
      return ReadResult::Malformed;
    case safe_read::FileResult::Ok:
      break;
  }
  safe_read::ParseError e;
  if (safe_read::ParseJson(text, out, e)) return ReadResult::Ok;
  log.Error(file + ": " + e.where + ": " + e.what);
  return ReadResult::Malformed;
}

void ReadFields(const TypeInfo& type, Object& obj, const nlohmann::json& j,
                std::initializer_list<const char*> reserved, ReadContext& ctx) {
  bool clash = false;
  for (const char* key : reserved) clash = clash || (type.FindField(key) && j.contains(key));
  // The type has a field named like a format key, so the format keys are removed from a copy
  // first; otherwise "type": "UiImage" would be read into the field as well.
  if (clash) {
    nlohmann::json fields = j;
    for (const char* key : reserved) fields.erase(key);
    type.ReadFields(obj, fields, ctx);
  } else {
    type.ReadFields(obj, j, ctx);
  }
  std::vector<std::string> known = type.SerializedNames();
  for (const char* key : reserved) known.emplace_back(key);
  known.emplace_back("fields");
  ctx.WarnUnknownKeys(j, known);
  if (auto it = j.find("fields"); it != j.end()) {
    ctx.path.push_back("fields");
    if (it->is_object()) {
      type.ReadFields(obj, *it, ctx);
      ctx.WarnUnknownKeys(*it, type.SerializedNames());
    } else {
      ctx.Error("expected an object");
    }
    ctx.path.pop_back();
  }
}

}  // namespace haunt::data_path
