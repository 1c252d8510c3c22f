// haunt-enumgen <settings dir> <output header>
// Generates the enumerations whose members are named in the settings lists. A bad list fails the build.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/enumgen/EnumGenerator.h"

namespace {

// Leaves an unchanged header untouched so nothing that includes it rebuilds.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == text) return true;
    }
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: haunt-enumgen <settings dir> <output header>\n";
    return 2;
  }
  haunt::enumgen::EnumGenerator generator(argv[1]);
  const auto enums = generator.Collect();
  if (!generator.Errors().empty()) {
    for (const std::string& e : generator.Errors()) std::cerr << e << "\n";
    return 1;
  }
  if (!WriteIfChanged(argv[2], haunt::enumgen::EnumGenerator::RenderHeader(enums))) {
    std::cerr << argv[2] << ": cannot write the header\n";
    return 1;
  }
  return 0;
}
