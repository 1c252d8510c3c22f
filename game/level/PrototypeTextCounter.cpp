/*
 * Shows a resource's count on a label between a prefix and a suffix. Changes arrive in UpdateText,
 * which either writes the number at once or starts a tween and a routine side by side. These two
 * meet in currentCount: the tween moves it, and the routine redraws the label each frame until it
 * equals the target.
 */
#include "game/level/PrototypeTextCounter.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiText.h"
#include "game/services/ResourcesSystem.h"

namespace haunt {

HAUNT_REGISTER(PrototypeTextCounter) {
  t.Field("resourceType", &PrototypeTextCounter::resourceType);
  t.Field("animateTextChanges", &PrototypeTextCounter::animateTextChanges);
  t.Field("durationAnimate", &PrototypeTextCounter::durationAnimate);
  t.Field("prefix", &PrototypeTextCounter::prefix);
  t.Field("suffix", &PrototypeTextCounter::suffix);
}

void PrototypeTextCounter::OnStart() {
  ResourcesSystem* resources = ResourcesSystem::Instance();
  if (!resources) {
    world().log().Warning("PrototypeTextCounter: no ResourcesSystem is running; the label keeps its text");
    return;
  }
  // A resource type that matches nothing throws after logging; the counter stays unsubscribed.
  resources->SubscribeResourceChange(resourceType,
                                     ResourceChangeHandler(this, &PrototypeTextCounter::UpdateText));
  isSubscribed = true;
  UpdateText(resources->GetResourceCount(resourceType));
}

void PrototypeTextCounter::OnEnable() {
  // Before OnStart has subscribed there is nothing to refresh; OnStart writes the first text
  // itself.
  if (!isSubscribed) return;
  ResourcesSystem* resources = ResourcesSystem::Instance();
  if (!resources) return;
  const bool animate = animateTextChanges;
  // Switched off for this one call, so a label that comes back jumps to the present count instead
  // of counting up to it.
  animateTextChanges = false;
  UpdateText(resources->GetResourceCount(resourceType));
  animateTextChanges = animate;
}

void PrototypeTextCounter::OnDestroy() {
  if (!isSubscribed) return;
  if (ResourcesSystem* resources = ResourcesSystem::Instance())
    resources->UnsubscribeResourceChange(resourceType,
                                         ResourceChangeHandler(this, &PrototypeTextCounter::UpdateText));
}

void PrototypeTextCounter::UpdateText(int count) {
  // A change that arrives while the object is inactive is dropped; OnEnable fetches the count
  // again later.
  if (!gameObject().activeInHierarchy()) return;
  if (animateTextChanges && !isFirstTextChange) {
    Tweens::Of(world()).TweenInt(
        this, [this] { return currentCount; }, [this](int v) { currentCount = v; }, count, durationAnimate);
    StartRoutine(CountAnimation(count));
    return;
  }
  // Cleared only with animation on, so the silent refresh in OnEnable does not use up the instant
  // first change.
  if (animateTextChanges) isFirstTextChange = false;
  InstantUpdate(count);
}

void PrototypeTextCounter::InstantUpdate(int count) {
  currentCount = count;
  WriteLabel();
}

void PrototypeTextCounter::WriteLabel() {
  stringBuilder.clear();
  stringBuilder += prefix;
  char digits[16];
  // The longest 32-bit value, -2147483648, takes 11 characters, so 16 are enough. No terminator is
  // written, which is why the returned end pointer bounds the append.
  auto end = std::to_chars(digits, digits + sizeof digits, currentCount).ptr;
  stringBuilder.append(digits, end);
  stringBuilder += suffix;
  if (UiText* label = GetComponent<UiText>()) {
    label->text.assign(stringBuilder);  // the label keeps its own buffer
  }
}

Routine PrototypeTextCounter::CountAnimation(int count) {
  for (;;) {
    if (!enabled()) co_return;
    WriteLabel();
    // Compared after the write, so the final count is on the label before the routine ends.
    if (currentCount == count) co_return;
    co_await NextFrame();
  }
}

}  // namespace haunt
