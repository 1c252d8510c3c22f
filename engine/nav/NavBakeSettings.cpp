/*
 * Turns JSON text into bake settings, falling back field by field instead of failing as a whole.
 * Load reads the file and hands its text to FromJson, which starts from the struct's defaults and
 * lets Read and ReadNames overwrite a field only when its key holds a usable value. Everything odd
 * goes through Note into one optional string, one problem a line. Load then relies on that line
 * format to put the path in front of each problem.
 */
#include "engine/nav/NavBakeSettings.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"

#include "engine/core/SafeRead.h"

namespace haunt {
namespace {

// The newline goes in before each later entry, so the text never ends in one and Load can split it
// without meeting an empty last line.
void Note(std::string* problems, const std::string& text) {
  if (!problems) return;
  if (!problems->empty()) *problems += '\n';
  *problems += text;
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The range a designer's value is clamped to: well past any level's needs, and small enough that the
// bake's cell counts (lengths divided by cell sizes) stay far inside an int.
struct Range {
  double lowest, highest;
};

// Three outcomes for a key that is present: a wrong type, a negative number or a forbidden zero
// keeps the default; a number outside the range is clamped and noted; the rest is stored. For
// cellSize, -1 keeps 0.1, while 0.001 becomes 0.01.
template <typename T>
void Read(const nlohmann::json& obj, const char* key, T& field, bool allowZero, Range range,
          std::string* problems) {
  const auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_number()) {
    Note(problems, std::string("/") + key + ": not a number; keeping " + std::to_string(field));
    return;
  }
  const double value = it->get<double>();
  // Written as a negated comparison so that a NaN would be rejected too.
  if (!(value >= 0.) || (!allowZero && value == 0.)) {
    Note(problems, std::string("/") + key + ": out of range; keeping " + std::to_string(field));
    return;
  }
  // Clamped before the conversion: a float or int cannot hold every number JSON can.
  const double clamped = std::clamp(value, range.lowest, range.highest);
  if (clamped != value)
    Note(problems, std::string("/") + key + ": " + Num(value) + " is outside " + Num(range.lowest) + ".." +
                       Num(range.highest) + "; using " + Num(clamped));
  // For an int field this drops the fraction without a note: a vertsPerPoly of 4.7 is stored as 4.
  field = static_cast<T>(clamped);
}

void ReadNames(const nlohmann::json& obj, const char* key, std::vector<std::string>& field,
               std::string* problems) {
  const auto it = obj.find(key);
  if (it == obj.end()) return;
  // Gathered aside so a bad list leaves the field whole: ["Wall", 3] yields one name for two
  // entries and is refused. An empty array passes and replaces the default.
  std::vector<std::string> names;
  if (it->is_array())
    for (const nlohmann::json& name : *it)
      if (name.is_string()) names.push_back(name.get<std::string>());
  if (!it->is_array() || names.size() != it->size()) {
    Note(problems, std::string("/") + key + ": not a list of layer names; keeping the default");
    return;
  }
  field = std::move(names);
}

}  // namespace

NavBakeSettings NavBakeSettings::FromJson(std::string_view text, std::string* problems) {
  NavBakeSettings s;
  // Cleared first, so an empty string afterwards means no problems, whatever the caller passed in.
  if (problems) problems->clear();
  nlohmann::json obj;
  safe_read::ParseError e;
  if (!safe_read::ParseJson(text, obj, e) || !obj.is_object()) {
    Note(problems, "not a JSON object; using default navigation settings");
    return s;
  }
  // A new setting needs its name here as well as a Read call below. "type" is accepted but sets
  // nothing.
  static const std::vector<std::string> known{
      "type",           "cellSize",      "cellHeight",           "agentRadius",          "agentHeight",
      "agentMaxClimb",  "agentMaxSlope", "regionMinSize",        "regionMergeSize",      "edgeMaxLength",
      "edgeMaxError",   "vertsPerPoly",  "detailSampleDistance", "detailSampleMaxError", "snapDistance",
      "walkableLayers", "obstacleLayers"};
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (std::string p = UnknownKeyProblem(it.key(), known); !p.empty())
      Note(problems, "/" + it.key() + ": " + p);
  Read(obj, "cellSize", s.cellSize, false, {0.01, 5}, problems);
  Read(obj, "cellHeight", s.cellHeight, false, {0.01, 5}, problems);
  Read(obj, "agentRadius", s.agentRadius, true, {0, 10}, problems);
  Read(obj, "agentHeight", s.agentHeight, false, {0.1, 20}, problems);
  Read(obj, "agentMaxClimb", s.agentMaxClimb, true, {0, 20}, problems);
  Read(obj, "agentMaxSlope", s.agentMaxSlope, true, {0, 90}, problems);
  Read(obj, "regionMinSize", s.regionMinSize, true, {0, 1000}, problems);
  Read(obj, "regionMergeSize", s.regionMergeSize, true, {0, 1000}, problems);
  Read(obj, "edgeMaxLength", s.edgeMaxLength, true, {0, 1000}, problems);
  Read(obj, "edgeMaxError", s.edgeMaxError, false, {0.1, 100}, problems);
  Read(obj, "vertsPerPoly", s.vertsPerPoly, false, {3, 6}, problems);
  Read(obj, "detailSampleDistance", s.detailSampleDistance, true, {0, 100}, problems);
  Read(obj, "detailSampleMaxError", s.detailSampleMaxError, true, {0, 100}, problems);
  Read(obj, "snapDistance", s.snapDistance, true, {0, 10}, problems);
  ReadNames(obj, "walkableLayers", s.walkableLayers, problems);
  ReadNames(obj, "obstacleLayers", s.obstacleLayers, problems);
  if (s.walkableLayers.empty()) Note(problems, "/walkableLayers: empty, so no level has walkable ground");
  return s;
}

NavBakeSettings NavBakeSettings::Load(const std::string& path, std::string* problems) {
  std::string text, error;
  if (safe_read::ReadFile(path, text, error) != safe_read::FileResult::Ok) {
    if (problems)
      *problems = path + ": cannot be read" + (error.empty() ? "" : " (" + error + ")") +
                  "; using default navigation settings";
    return {};
  }
  NavBakeSettings s = FromJson(text, problems);
  if (problems && !problems->empty()) {
    // Each problem on its own line, each with the file.
    std::string located;
    size_t from = 0;
    // The last line has no newline, so end becomes the size and from passes it, ending the loop:
    // "a\nb" gives ends 1 and 3, then from is 4.
    while (from <= problems->size()) {
      const size_t end = std::min(problems->find('\n', from), problems->size());
      located += (located.empty() ? "" : "\n") + path + ": " + problems->substr(from, end - from);
      from = end + 1;
    }
    *problems = std::move(located);
  }
  return s;
}

}  // namespace haunt
