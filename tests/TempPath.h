#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

namespace haunt::test {

// A path under the temporary folder that no other process uses: two checkouts running their
// suites at once would otherwise write into each other's files.
inline std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

}  // namespace haunt::test
