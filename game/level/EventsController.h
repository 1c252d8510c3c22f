#pragma once
#include "engine/core/Component.h"

namespace haunt {

// Reports level starts and ends to analytics. It must subscribe before the level loader is
// created to see a start, so it lives with the project's systems, which survive scene loads.
class EventsController : public Component {
  HAUNT_TYPE(EventsController, Component)

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void OnLevelStart();
  void OnVictory();
  void OnDefeat();
  bool subscribed_ = false;
};

}  // namespace haunt
