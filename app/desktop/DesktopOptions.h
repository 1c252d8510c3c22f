#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace haunt {

// haunt's command line.
struct DesktopOptions {
  int width = 540;  // portrait by default, the shape of a phone
  int height = 960;
  std::string dataRoot = "data";
  std::string prefs;  // empty: the user's own store
  std::string scene;  // empty: the first scene the data names
  std::string screenshot;
  long frames = 0;  // with a screenshot: frames drawn before it is taken
  uint64_t seed = 1;
};

// Parses argv; on failure returns nullopt and sets `error`.
std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& args, std::string& error);
const char* DesktopUsage();

}  // namespace haunt
