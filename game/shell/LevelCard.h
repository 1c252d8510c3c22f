#pragma once
#include "engine/core/Component.h"

namespace haunt {

class UiText;

// The card a level opens with ("Level 3 — The Gallery"): `label` shows the played level's title
// when the scene starts, holds for `holdSeconds`, fades over `fadeSeconds` (real time) and the
// card's object switches off.
class LevelCard : public Component {
  HAUNT_TYPE(LevelCard, Component)
 public:
  Ref<UiText> label;
  float holdSeconds = 1.4f;
  float fadeSeconds = 0.5f;

 protected:
  void OnCreate() override;

 private:
  Routine ShowThenFade();
};

}  // namespace haunt
