#pragma once
#include "engine/core/Component.h"

namespace haunt {

// A plain marker that designers put on objects meant for release builds; no behaviour.
class ReleaseMark : public Component {
  HAUNT_TYPE(ReleaseMark, Component)
};

}  // namespace haunt
