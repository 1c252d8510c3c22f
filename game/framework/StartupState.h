#pragma once
#include <string>

namespace haunt {

// The scene-flow flags that outlive scene loads; one per world (World::Statics).
struct StartupState {
  bool isInitialized = false;
  bool isForwardingToInitialization = false;
  std::string getBackToSceneName;
};

}  // namespace haunt
