/*
 * Draws the coin count once at start, then lets the resource system's change notifications drive
 * the display. Subscribing and unsubscribing each build a handler from the same object and method,
 * so the two must stay in step.
 */
#include "game/level/CoinsCounterUiController.h"

#include "engine/core/World.h"
#include "engine/ui/ProgressDisplay.h"
#include "game/services/Coins.h"
#include "game/services/ResourcesSystem.h"

namespace haunt {

HAUNT_REGISTER(CoinsCounterUiController) {
  t.Field("progressor", &CoinsCounterUiController::progressor);
}

void CoinsCounterUiController::OnStart() {
  ResourcesSystem* resources = ResourcesSystem::Instance();
  if (!resources) {
    world().log().Warning(
        "CoinsCounterUiController: no ResourcesSystem is running; the coin count stays as drawn");
    return;
  }
  if (ProgressDisplay* p = progressor.Get())
    p->SetValueImmediate(float(resources->GetResourceCount<Coins>()));
  resources->SubscribeResourceChange<Coins>(
      ResourceChangeHandler(this, &CoinsCounterUiController::OnCoinsAmountChange));
  // Not reached after the early return above, so OnDestroy never tries to remove a handler that
  // was not added.
  subscribed_ = true;
}

void CoinsCounterUiController::OnDestroy() {
  if (!subscribed_) return;
  if (ResourcesSystem* resources = ResourcesSystem::Instance())
    resources->UnsubscribeResourceChange<Coins>(
        ResourceChangeHandler(this, &CoinsCounterUiController::OnCoinsAmountChange));
}

void CoinsCounterUiController::OnCoinsAmountChange(int amount) {
  // With no display assigned, changes are simply ignored.
  if (ProgressDisplay* p = progressor.Get()) p->SetValue(float(amount));
}

}  // namespace haunt
