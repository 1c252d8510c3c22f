#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/LayerMask.h"

namespace haunt {

// Ten times a second: is there a clear line to the ghost, and how far is it? An in-sight flag
// with separate enter and exit distances, each change announced once.
class LineOfSee : public Component {
  HAUNT_TYPE(LineOfSee, Component)
 public:
  float distanceEnter = 0.f;
  float distanceExit = 0.f;
  LayerMask _layerMask;

  Event<> OnLosEnter;
  Event<> OnLosExit;

  bool IsGhostLOS() const { return isGhostLOS_; }
  float DistanceEnter() const { return distanceEnter; }
  void SetDistanceEnter(float v) {
    distanceEnter = v;
    isGhostEnter = false;
  }
  float DistanceExit() const { return distanceExit; }
  void SetDistanceExit(float v) {
    distanceExit = v;
    isGhostExit = false;
  }
  // One test now (the routine runs it every 0.1 s).
  void Test();

 protected:
  void OnStart() override;

 private:
  Routine Sense();
  bool isGhostLOS_ = false;
  bool isGhostEnter = false;
  bool isGhostExit = false;
};

}  // namespace haunt
