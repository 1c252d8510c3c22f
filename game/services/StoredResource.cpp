/*
 * Keeps a non-negative amount in memory and in the preference store. Add, Take, Set and loading
 * all end in SetCurrentValue, which tells listeners and then saves.
 */
#include "game/services/StoredResource.h"

#include <algorithm>
#include <climits>

#include "engine/storage/Prefs.h"
#include "game/framework/DebugSystem.h"

namespace haunt {

HAUNT_REGISTER(StoredResource) {}

PrefStore& StoredResource::Store() {
  return World::Current().GetSystem<Prefs>().store();
}

void StoredResource::SetCurrentValue(int v) {
  if (v < 0) return;
  currentValue_ = v;
  // Listeners run before the write, so they see the new value here but still the old one in the
  // store.
  OnResourceCountChanged.Invoke(v);
  Store().SetInt(StoreKey(), v);
}

void StoredResource::GetSavedValue() {
  // Loading also notifies listeners, and saves the default on first use.
  SetCurrentValue(Store().GetInt(StoreKey(), DefaultValue()));
}

void StoredResource::Add(int count) {
  if (count < 0) {
    DebugSystem::LogError("[ResourceSystem] [" + StoreKey() +
                          "] - Была попытка передать в метод Add отрицательное значение, используйте метод "
                          "Take для уменьшения ресурса.");
    return;
  }
  // An overflowing sum would wrap negative and be ignored by the setter.
  long long sum = static_cast<long long>(currentValue_) + count;
  // The whole addition is dropped, not capped at INT_MAX.
  if (sum > INT_MAX) return;
  SetCurrentValue(static_cast<int>(sum));
}

void StoredResource::Take(int count) {
  if (count < 0) {
    DebugSystem::LogError("[ResourceSystem] [" + StoreKey() +
                          "] - Была попытка передать в метод Take отрицательное значение, используйте метод "
                          "Add для добавления ресурса.");
    return;
  }
  // Taking 5 from 3 gives 0; unclamped, the setter would ignore -2 and leave 3.
  SetCurrentValue(std::max(0, currentValue_ - count));
}

void StoredResource::Set(int count) {
  SetCurrentValue(std::max(count, 0));
}

}  // namespace haunt
