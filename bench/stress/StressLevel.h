#pragma once

#include "engine/core/Component.h"

namespace haunt {

class World;

// What the crowd did during a run, so a run that measured nothing shows it.
struct StressCounters {
  long replans = 0;
  long completePaths = 0;  // re-plans whose path reached the chosen point
  long zoneEnters = 0;
  long losEnters = 0;
};

// A citizen's errand: every `period` seconds, walk to a fresh random point of the mesh.
class StressWalker : public Component {
  HAUNT_TYPE(StressWalker, Component)
 public:
  float period = 2.f;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  Routine Walk();
  void Replan();
  void CountZoneEnter();
  void CountLosEnter();
  bool subscribed_ = false;
};

// The ghost's scripted round: a circle about the room's centre, driven through its controller.
class StressGhostLoop : public Component {
  HAUNT_TYPE(StressGhostLoop, Component)
 public:
  float radius = 8.5f;
  float speed = 4.f;  // metres per second along the circle

 protected:
  void OnFixedUpdate() override;
};

// The stress level in `world`: a 20 m x 20 m room (floor, four walls, four 1 m pillars), its nav
// mesh baked from the colliders, the ghost on its loop and `citizens` walkers, each with its 3 m
// proximity zone and its line of sight to the ghost. False (with a line on stderr) when the bake fails.
bool BuildStressLevel(World& world, int citizens);

}  // namespace haunt
