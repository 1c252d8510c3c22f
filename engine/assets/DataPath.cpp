#include "engine/assets/DataPath.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/TypeRegistry.h"
#include "engine/log/Logger.h"

namespace haunt::data_path {

bool IsValid(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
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

ReadResult ReadJson(const std::string& file, nlohmann::json& out, Logger& log) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return ReadResult::Missing;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  try {
    out = nlohmann::json::parse(text);
    return ReadResult::Ok;
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into the line and column a text editor shows.
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    log.Error(file + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
  } catch (const nlohmann::json::exception& e) {
    log.Error(file + ": " + e.what());
  }
  return ReadResult::Malformed;
}

void ReadFields(const TypeInfo& type, Object& obj, const nlohmann::json& j,
                std::initializer_list<const char*> reserved, ReadContext& ctx) {
  bool clash = false;
  for (const char* key : reserved) clash = clash || (type.FindField(key) && j.contains(key));
  if (clash) {
    nlohmann::json fields = j;
    for (const char* key : reserved) fields.erase(key);
    type.ReadFields(obj, fields, ctx);
  } else {
    type.ReadFields(obj, j, ctx);
  }
  if (auto it = j.find("fields"); it != j.end()) {
    ctx.path.push_back("fields");
    if (it->is_object())
      type.ReadFields(obj, *it, ctx);
    else
      ctx.Error("expected an object");
    ctx.path.pop_back();
  }
}

}  // namespace haunt::data_path
