#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ai_graph/AiTriggerType.h"
#include "game/framework/StaticSettingsAsset.h"

namespace haunt {

// A character's trigger hub: whatever wants to move its graph raises a trigger here.
class AiTriggers : public Component {
  HAUNT_TYPE(AiTriggers, Component)
 public:
  Event<AiTriggerType> onTrigger;

  void InvokeTrigger(AiTriggerType trigger);
};

// Names of triggers for designers' tooling; the game never reads it.
class AiTriggersSettings : public StaticSettingsAsset<AiTriggersSettings> {
  HAUNT_TYPE(AiTriggersSettings, Asset)
 public:
  std::vector<std::string> triggersList;
};

}  // namespace haunt
