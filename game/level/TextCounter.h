#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace haunt {

class ProgressDisplay;

// Drives the progress display on its object from any integer source with a change callback.
class TextCounter : public Component {
  HAUNT_TYPE(TextCounter, Component)
 public:
  std::function<int()> GetCount;

  // Follows `updateAction` while this counter exists, then shows the current count (animated).
  void Initialize(std::function<int()> countGetter, Event<int>& updateAction);
  void FirstRefresh(int value);
  void Unsubscribe(Event<int>& updateAction);

 protected:
  void OnCreate() override;

 private:
  void Refresh(int value);
  ProgressDisplay* Display();

  Ref<ProgressDisplay> textProgressor;
};

}  // namespace haunt
