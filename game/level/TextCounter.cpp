/*
 * Passes integer values to the ProgressDisplay on the same object. Initialize subscribes first and
 * then pushes the current count, so the display need not wait for the first change. Later values
 * arrive through Refresh, while FirstRefresh sets one immediately.
 */
#include "game/level/TextCounter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ProgressDisplay.h"

namespace haunt {

HAUNT_REGISTER(TextCounter) {}

void TextCounter::OnCreate() {
  textProgressor = Ref<ProgressDisplay>(GetComponent<ProgressDisplay>());
}

void TextCounter::Initialize(std::function<int()> countGetter, Event<int>& updateAction) {
  GetCount = std::move(countGetter);
  // The handler outlives nothing: once this counter is gone it reads as none and does nothing.
  updateAction.Add(this, [self = Ref<TextCounter>(this)](int value) {
    if (TextCounter* c = self.Get()) c->Refresh(value);
  });
  if (GetCount) Refresh(GetCount());
}

void TextCounter::Unsubscribe(Event<int>& updateAction) {
  // Matches the `this` that Initialize gave to Add, so it needs the same event.
  updateAction.Remove(this);
}

ProgressDisplay* TextCounter::Display() {
  // Looks again while none is held, so a display added after OnCreate is still found.
  if (!textProgressor) textProgressor = Ref<ProgressDisplay>(GetComponent<ProgressDisplay>());
  return textProgressor.Get();
}

void TextCounter::Refresh(int value) {
  if (ProgressDisplay* d = Display()) d->SetValue(float(value));
}

void TextCounter::FirstRefresh(int value) {
  if (ProgressDisplay* d = Display()) d->SetValueImmediate(float(value));
}

}  // namespace haunt
