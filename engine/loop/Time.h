#pragma once

namespace haunt {

// Frame and game time. Game time advances by the scaled, capped frame time;
// real time by the unscaled one (the simulator simulates it too).
struct Time {
  float deltaTime = 0;  // scaled; equals fixedDeltaTime inside fixed steps
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1;
  double time = 0;  // game time of this frame, also inside fixed steps (which advance fixedTime)
  double unscaledTime = 0;
  double fixedTime = 0;
  double realtimeSinceStartup = 0;
  long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace haunt
