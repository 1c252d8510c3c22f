/*
 * Builds bake settings from JSON, starting from the struct's defaults and overwriting just the
 * fields whose values pass. Load reads a file and hands its text to FromJson, which parses it,
 * runs the readers over the known keys and then limits two of the results. A rejected value leaves
 * its field alone and adds a line to the optional problems text.
 */
#include "engine/nav/NavBakeSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/SafeRead.h"

namespace haunt {
namespace {

// The newline goes before a message, not after it, so the text stays empty when nothing went
// wrong; Load tests for that.
void Note(std::string* problems, const std::string& text) {
  if (!problems) return;
  if (!problems->empty()) *problems += '\n';
  *problems += text;
}

template <typename T>
void Read(const nlohmann::json& obj, const char* key, T& field, bool allowZero, std::string* problems) {
  const auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_number()) {
    Note(problems, std::string("'") + key + "' is not a number; keeping " + std::to_string(field));
    return;
  }
  const double value = it->get<double>();
  // Zero passes only where the caller allows it: the bake divides by the cell sizes, so those must
  // be positive.
  if (value < 0. || (!allowZero && value == 0.)) {
    Note(problems, std::string("'") + key + "' is out of range; keeping " + std::to_string(field));
    return;
  }
  // An int field loses the fraction: 5.9 for vertsPerPoly becomes 5, and 0.5 becomes 0, which the
  // 3..6 check in FromJson turns into 6.
  field = static_cast<T>(value);
}

void ReadNames(const nlohmann::json& obj, const char* key, std::vector<std::string>& field,
               std::string* problems) {
  const auto it = obj.find(key);
  if (it == obj.end()) return;
  std::vector<std::string> names;
  if (it->is_array())
    for (const nlohmann::json& name : *it)
      if (name.is_string()) names.push_back(name.get<std::string>());
  // The list is taken whole or not at all: one entry that is not a string makes the sizes differ.
  // An empty array passes, as 0 equals 0, and empties the field.
  if (!it->is_array() || names.size() != it->size()) {
    Note(problems, std::string("'") + key + "' is not a list of layer names; keeping the default");
    return;
  }
  field = std::move(names);
}

}  // namespace

NavBakeSettings NavBakeSettings::FromJson(std::string_view text, std::string* problems) {
  NavBakeSettings s;
  if (problems) problems->clear();
  nlohmann::json obj;
  safe_read::ParseError e;
  if (!safe_read::ParseJson(text, obj, e) || !obj.is_object()) {
    Note(problems, "not a JSON object; using default navigation settings");
    return s;
  }
  Read(obj, "cellSize", s.cellSize, false, problems);
  Read(obj, "cellHeight", s.cellHeight, false, problems);
  Read(obj, "agentRadius", s.agentRadius, true, problems);
  Read(obj, "agentHeight", s.agentHeight, false, problems);
  Read(obj, "agentMaxClimb", s.agentMaxClimb, true, problems);
  Read(obj, "agentMaxSlope", s.agentMaxSlope, true, problems);
  Read(obj, "regionMinSize", s.regionMinSize, true, problems);
  Read(obj, "regionMergeSize", s.regionMergeSize, true, problems);
  Read(obj, "edgeMaxLength", s.edgeMaxLength, true, problems);
  Read(obj, "edgeMaxError", s.edgeMaxError, false, problems);
  Read(obj, "vertsPerPoly", s.vertsPerPoly, false, problems);
  Read(obj, "detailSampleDistance", s.detailSampleDistance, true, problems);
  Read(obj, "detailSampleMaxError", s.detailSampleMaxError, true, problems);
  Read(obj, "snapDistance", s.snapDistance, true, problems);
  ReadNames(obj, "walkableLayers", s.walkableLayers, problems);
  ReadNames(obj, "obstacleLayers", s.obstacleLayers, problems);
  if (s.agentMaxSlope > 90.f) {
    Note(problems, "'agentMaxSlope' above 90 degrees; using 90");
    s.agentMaxSlope = 90.f;
  }
  if (s.vertsPerPoly < 3 || s.vertsPerPoly > 6) {
    Note(problems, "'vertsPerPoly' must be 3..6; using 6");
    s.vertsPerPoly = 6;
  }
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
  // Only the first line gets the path in front.
  if (problems && !problems->empty()) *problems = path + ": " + *problems;
  return s;
}

}  // namespace haunt
