#include "game/townsfolk/LineOfSee.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ghost/PlayerInstance.h"

namespace haunt {

HAUNT_REGISTER(LineOfSee) {
  t.Field("distanceEnter", &LineOfSee::distanceEnter);
  t.Field("distanceExit", &LineOfSee::distanceExit);
  t.Field("_layerMask", &LineOfSee::_layerMask);
}

void LineOfSee::OnStart() {
  StartRoutine(Sense());
}

Routine LineOfSee::Sense() {
  for (;;) {
    co_await WaitForSeconds(0.1);
    Test();
  }
}

void LineOfSee::Test() {
  PlayerInstance* ghost = PlayerInstance::Instance();
  if (!ghost) return;  // a level always has its ghost; between levels there is nothing to see
  const glm::vec3 from = transform().position();
  const glm::vec3 target = ghost->transform().position() + glm::vec3(0, 1, 0);
  const float d = glm::distance(from, target);
  // The ray matters only when its answer could change something: the ghost may come into sight, or
  // the ghost in sight and in range may be hidden. Otherwise it is not cast, so a crowd that mostly
  // does not see the ghost casts few rays.
  const bool mayEnter = d < distanceEnter && !isGhostEnter;
  const bool mayHide = d <= distanceExit && !isGhostExit;
  const bool blocked = (mayEnter || mayHide) &&
                       world().GetSystem<PhysicsWorld>().Linecast(from, target, _layerMask).has_value();
  if (!blocked) {
    if (mayEnter) {
      isGhostEnter = true;
      isGhostExit = false;
      isGhostLOS_ = true;
      OnLosEnter();
      return;
    }
    if (d <= distanceExit) return;
  }
  if (isGhostExit) return;
  isGhostEnter = false;
  isGhostExit = true;
  isGhostLOS_ = false;
  OnLosExit();
}

}  // namespace haunt
