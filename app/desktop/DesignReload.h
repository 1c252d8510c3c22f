#pragma once
#include <string>
#include <vector>

#include "app/desktop/DataWatch.h"

namespace haunt {

class World;

// Design mode's live reload. About once a second it looks for files changed under the data root;
// after a change it checks the whole data as `haunt-sim --check-data` does. Problems go on the
// terminal and over the game, which plays on untouched; clean data drops the world's cached copies of
// the changed files and reloads the active scene in place, as the level loop does. The preference
// store is left alone, so the stored level and progress stay.
class DesignReload {
 public:
  DesignReload(World& world, std::string dataRoot);
  // Call once a frame with the real clock (seconds).
  void Update(double now);

 private:
  void Apply(const std::vector<std::string>& changed);

  World& world_;
  std::string dataRoot_;
  DataWatch watch_;
  double nextLook_ = 0;
};

}  // namespace haunt
