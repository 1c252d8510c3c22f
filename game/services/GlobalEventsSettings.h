#pragma once
#include <string>
#include <vector>

#include "game/framework/PlinthSystemSettings.h"

namespace haunt {

// One name in the list that GlobalEventType is generated from.
struct GlobalEventElement {
  HAUNT_STRUCT(GlobalEventElement)
  GlobalEventElement() = default;
  explicit GlobalEventElement(std::string n) : name(std::move(n)) {}
  std::string name;
};

// The designers' list of global events. The running game uses only the generated enumeration.
class GlobalEventsSettings : public PlinthSystemSettings<GlobalEventsSettings> {
  HAUNT_TYPE(GlobalEventsSettings, PlinthSystemSettings<GlobalEventsSettings>)
 public:
  std::vector<GlobalEventElement> events{GlobalEventElement("ProgressLevelChanged"),
                                         GlobalEventElement("XPChanged")};

 protected:
  bool ValidateAll() const override;
  // Puts back the two built-in events when the list lost them, at its end.
  void Save() override;
};

}  // namespace haunt
