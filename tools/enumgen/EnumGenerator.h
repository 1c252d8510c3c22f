#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace haunt::enumgen {

struct MemberDef {
  std::string name;
  int32_t value = 0;
};

struct EnumDef {
  std::string name;
  std::vector<MemberDef> members;
};

// Builds the generated enumerations from the named lists of the settings assets. Every problem found is
// kept as one "file: list[index] name: reason" line; the build fails when there is any.
class EnumGenerator {
 public:
  explicit EnumGenerator(std::filesystem::path settingsDir);
  ~EnumGenerator();

  std::vector<EnumDef> Collect();
  const std::vector<std::string>& Errors() const { return errors_; }

  static std::string RenderHeader(const std::vector<EnumDef>& enums);

  // Where one enumeration's member names come from.
  struct Source;

 private:
  EnumDef CollectOne(const Source& source);
  const nlohmann::json* LoadFile(const std::string& file);

  std::filesystem::path settingsDir_;
  std::map<std::string, nlohmann::json> files_;  // parsed once; a missing or broken file maps to null
  std::vector<std::string> errors_;
};

}  // namespace haunt::enumgen
