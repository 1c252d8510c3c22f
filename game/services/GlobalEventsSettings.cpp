/*
 * Checks the event name list and fills in missing built-in names before saving.
 */
#include "game/services/GlobalEventsSettings.h"

#include <algorithm>

namespace haunt {

HAUNT_REGISTER(GlobalEventElement) {
  t.Field("name", &GlobalEventElement::name);
}

HAUNT_REGISTER(GlobalEventsSettings) {
  t.Field("events", &GlobalEventsSettings::events);
}

bool GlobalEventsSettings::ValidateAll() const {
  auto name = [](const GlobalEventElement& e) { return e.name; };
  // Stops at the first failure, so without valueChanged neither list check runs.
  return valueChanged && ValidateStringsBase(events, name) && ValidateDuplicateBase(events, name);
}

void GlobalEventsSettings::Save() {
  for (const char* builtIn : {"ProgressLevelChanged", "XPChanged"}) {
    const bool present = std::any_of(events.begin(), events.end(),
                                     [&](const GlobalEventElement& e) { return e.name == builtIn; });
    // Existing entries keep their order: a list holding just "XPChanged" gets
    // "ProgressLevelChanged" after it.
    if (!present) events.emplace_back(builtIn);
  }
  PlinthSystemSettings::Save();
}

}  // namespace haunt
