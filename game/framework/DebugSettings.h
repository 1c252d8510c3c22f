#pragma once
#include <string>
#include <vector>

#include "game/framework/StaticSettingsAsset.h"

namespace haunt {

// One keyword of the console filter.
struct ConsoleModeElement {
  HAUNT_STRUCT(ConsoleModeElement)
  bool enabled = false;
  std::string key;
};

// Filters for DebugSystem::Log and the switch for the service systems' own messages.
class DebugSettings : public StaticSettingsAsset<DebugSettings> {
  HAUNT_TYPE(DebugSettings, StaticSettingsAsset<DebugSettings>)
 public:
  bool enableConsole = true;
  bool enablePlinthMessages = false;
  bool enableFilter = false;
  std::vector<ConsoleModeElement> keywords;
  bool enableExceptFilter = false;
  std::vector<std::string> consoleExceptWords;
};

}  // namespace haunt
