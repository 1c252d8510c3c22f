#pragma once
#include "engine/core/Component.h"

namespace haunt {

// Registers the first one created as the world's instance; any later one is kept across loads.
class SettingsProvider : public Component {
  HAUNT_TYPE(SettingsProvider, Component)
 public:
  static SettingsProvider* instance();

 protected:
  void OnCreate() override;
};

}  // namespace haunt
