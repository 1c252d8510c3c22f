#include "game/ai_graph/AiAgent.h"

#include "engine/core/GameObject.h"
#include "game/ai_graph/AiGraph.h"

namespace haunt {

HAUNT_REGISTER(AiAgent) {
  t.Field("enableOnAwake", &AiAgent::enableOnAwake);
  t.Method("Disable", &AiAgent::Disable);
}

// At the first frame rather than at creation: a character's parts below its root (eyes, radars,
// the animated model) are created after the root's components, and the first state needs them.
void AiAgent::OnStart() {
  if (!enableOnAwake) return;
  currentAiGraph = Ref<AiGraph>(gameObject().GetComponent<AiGraph>());
  if (AiGraph* g = currentAiGraph.Get()) Enable(g);
}

void AiAgent::Enable(AiGraph* aiGraph) {
  if (!aiGraph) return;
  if (AiGraph* current = currentAiGraph.Get(); current && current != aiGraph) current->Disable();
  currentAiGraph = Ref<AiGraph>(aiGraph);
  aiGraph->Enable();
}

void AiAgent::Disable() {
  if (AiGraph* current = currentAiGraph.Get()) current->Disable();
}

}  // namespace haunt
