/*
 * Takes the coin balance at creation as a baseline and rewrites the label from the difference on
 * each change the resource system reports.
 */
#include "game/level/CoinsEarned.h"

#include "engine/core/World.h"
#include "engine/ui/UiText.h"
#include "game/services/Coins.h"
#include "game/services/ResourcesSystem.h"

namespace haunt {

HAUNT_REGISTER(CoinsEarned) {
  t.Field("label", &CoinsEarned::label);
  t.Field("format", &CoinsEarned::format);
}

void CoinsEarned::OnCreate() {
  ResourcesSystem* resources = ResourcesSystem::Instance();
  if (!resources || resources->resources().empty()) return;  // no coins: the label keeps its text
  // Both start equal, so the call to OnCoins below first shows a gain of 0.
  start_ = last_ = resources->GetResourceCount<Coins>();
  resources->SubscribeResourceChange<Coins>(ResourceChangeHandler(this, &CoinsEarned::OnCoins));
  subscribed_ = true;
  OnCoins(last_);
}

void CoinsEarned::OnDestroy() {
  if (ResourcesSystem* resources = subscribed_ ? ResourcesSystem::Instance() : nullptr)
    resources->UnsubscribeResourceChange<Coins>(ResourceChangeHandler(this, &CoinsEarned::OnCoins));
}

void CoinsEarned::OnCoins(int amount) {
  last_ = amount;
  UiText* l = label.Get();
  if (!l) return;
  std::string text = format;
  // Only the first "{0}" is replaced, and a format without one is shown as it is. A balance of 120
  // at the start and 150 now gives "+30 coins".
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(earned()));
  l->SetText(text);
}

}  // namespace haunt
