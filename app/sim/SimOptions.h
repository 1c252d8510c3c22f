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
  std::string reportsUrl;  // where the analytics reports go; empty: the build settings' choice
  uint64_t seed = 1;
  double seconds = 10;
  std::optional<long> frames;
  double dt = 1.0 / 60.0;
  std::string trace = "-";
  std::string scene;                    // empty: the first scene the data names
  std::string input;                    // input script
  std::optional<uint64_t> randomInput;  // seed of the random player, which also checks the soak invariants
  std::optional<uint64_t> bot;          // seed of the bot player, in the random player's place
  std::string record;                   // with --bot: where the first level's touches go as a script
  bool difficulty = false;              // every level played by the bot, the random player and no one
  int runs = 5;                         // seeds per player and level for --difficulty
  std::vector<std::string> watch;       // scene object names followed in "watch" lines
  double watchEvery = 0.1;              // seconds of game time between watch lines
  int width = 1080;                     // the screen the input script's pixels are on
  int height = 1920;
  int level = 0;       // one-based level to start at; 0 keeps the stored index
  bool demos = false;  // play every level with its demo script and summarise
  bool panel = false;  // "panel" lines: the design panel's scan at each level start
  bool shell = false;  // boot through the title as the player programs do
  bool help = false;
  bool checkData = false;  // validate every file under the data root, then exit
};

// Runs longer than this are a mistake in the arguments (19 simulated days at 60 Hz).
constexpr long kMaxFrames = 100000000;

// Parses argv; on failure returns nullopt and sets `error`.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);
const char* SimUsage();

}  // namespace haunt
