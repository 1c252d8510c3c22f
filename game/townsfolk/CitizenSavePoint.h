#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/HookList.h"

namespace haunt {

// An exit: frightened citizens run to its jump position and leap out through it.
class CitizenSavePoint : public Component {
  HAUNT_TYPE(CitizenSavePoint, Component)
 public:
  float _delay = 0.5f;
  Ref<GameObject> _jumpPosition;
  HookList OnSaveCitizen;

  glm::vec3 JumpPosition() const;
  void UseSavePoint();
  bool isUsed() const { return _isUsed; }

 private:
  Routine UseLater();
  bool _isUsed = false;
};

}  // namespace haunt
