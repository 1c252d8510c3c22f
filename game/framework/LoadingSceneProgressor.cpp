/*
 * Clamps and stores progress before telling subscribers, so a sum past 1 reaches them as exactly
 * 1.
 */
#include "game/framework/LoadingSceneProgressor.h"

#include <algorithm>

namespace haunt {

HAUNT_REGISTER(LoadingSceneProgressor) {}

void LoadingSceneProgressor::SetProgress(float value) {
  progress = std::clamp(value, 0.f, 1.f);
  OnProgressChanged.Invoke(progress);
}

}  // namespace haunt
