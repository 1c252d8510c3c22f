#pragma once
#include "engine/core/Component.h"

namespace haunt {

class AiGraph;

// Chooses which graph of the object runs: enabling one disables the one it last enabled.
class AiAgent : public Component {
  HAUNT_TYPE(AiAgent, Component)
 public:
  bool enableOnAwake = true;
  Ref<AiGraph> currentAiGraph;

  void Enable(AiGraph* aiGraph);
  void Disable();

 protected:
  void OnStart() override;
};

}  // namespace haunt
