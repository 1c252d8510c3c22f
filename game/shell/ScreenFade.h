#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace haunt {

// A black sheet over a scene (a CanvasGroup with a full-screen image on the same object): it
// fades in from black when the scene starts, and fades to black before the shell leaves it, so a
// level change is never a cut. Real time, so a paused game fades too. It takes touches only
// while fading out.
class ScreenFade : public Component {
  HAUNT_TYPE(ScreenFade, Component)
 public:
  float seconds = 0.3f;  // each way

  // Fades to black, then runs `then` once; a second call while fading out is ignored.
  void FadeOutThen(std::function<void()> then);
  bool fadingOut() const { return fadingOut_; }

 protected:
  void OnCreate() override;

 private:
  Routine Fade(float from, float to, std::function<void()> then);
  void SetAlpha(float a);

  bool fadingOut_ = false;
  RoutineHandle running_;
};

}  // namespace haunt
