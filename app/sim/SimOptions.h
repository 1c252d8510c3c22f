#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace haunt {

// haunt-sim's command line.
struct SimOptions {
  std::string dataRoot = "data";
  std::string prefs = ":memory:";
  uint64_t seed = 1;
  double seconds = 10;
  std::optional<long> frames;
  double dt = 1.0 / 60.0;
  std::string trace = "-";
  std::string scene;  // empty: the first scene the data names
  std::string input;  // input script
  bool help = false;
  bool checkData = false;  // validate every file under the data root, then exit
};

// Runs longer than this are a mistake in the arguments (19 simulated days at 60 Hz).
constexpr long kMaxFrames = 100000000;

// Parses argv; on failure returns nullopt and sets `error`.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);
const char* SimUsage();

}  // namespace haunt
