/*
 * Copies the loading screen's stored progress into the image's fill on each update, and does
 * nothing while either reference is empty.
 */
#include "game/framework/LoadingProgressBar.h"

#include <nlohmann/json.hpp>

#include "engine/ui/UiImage.h"
#include "game/framework/LoadingSceneProgressTarget.h"

namespace haunt {

HAUNT_REGISTER(LoadingProgressBar) {
  t.Field("target", &LoadingProgressBar::target);
  t.Field("fill", &LoadingProgressBar::fill);
}

void LoadingProgressBar::OnUpdate() {
  if (target && fill) fill->SetFillAmount(target->Progress());
}

}  // namespace haunt
