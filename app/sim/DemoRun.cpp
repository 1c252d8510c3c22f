/*
 * Runs the listed levels one after another through PlayLevel, passing a callback that feeds the
 * level's demo script to the new world. A level that is not won does not stop the run: its line is
 * printed and the wins are compared with the number of levels at the end.
 */
#include "app/sim/DemoRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/common/Boot.h"
#include "app/sim/LevelRun.h"

namespace haunt {

int PlayDemos(const SimOptions& opt, std::ostream& out) {
  std::string scene = opt.scene, error;
  // A scene given in the options wins; FirstScene is asked only when there is none.
  if (scene.empty() && !FirstScene(opt.dataRoot, scene, error)) {
    out << "haunt-sim: " << error << "\n";
    return 3;
  }
  const std::vector<std::string> levels = ListedLevels(opt.dataRoot);
  if (levels.empty()) {
    out << "haunt-sim: the level list (Settings/LevelsList) names no level\n";
    return 3;
  }
  int won = 0;
  double simulated = 0;
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < levels.size(); ++i) {
    // Only the last part of the level's name counts, so levels/Foo is played with demo/Foo.json.
    const std::string stem = std::filesystem::path(levels[i]).filename().string();
    const std::string demo = (std::filesystem::path(opt.dataRoot) / "demo" / (stem + ".json")).string();
    constexpr double kLimit = 300;  // simulated seconds
    const LevelOutcome o =
        PlayLevel(opt, scene, int(i), opt.seed, kLimit,
                  [&](World& world, std::string& error) { return PlayInputScript(world, demo, error); });
    simulated += o.seconds;
    won += o.result == "victory";
    char line[256];
    std::snprintf(line, sizeof line, "level %zu (%s): %s after %.1f s, %d of %d citizens out\n", i + 1,
                  stem.c_str(), o.result.c_str(), o.seconds, o.out, o.of);
    out << line;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char total[160];
  std::snprintf(total, sizeof total, "%d of %zu levels won, %.1f s of play simulated in %.2f s\n", won,
                levels.size(), simulated, wall);
  out << total;
  return won == int(levels.size()) ? 0 : 1;
}

}  // namespace haunt
