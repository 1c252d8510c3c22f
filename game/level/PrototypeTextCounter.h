#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/services/ResourceTypeRef.h"

namespace haunt {

class UiText;

// Writes a resource amount into the label on its object, counting up or down to each new value.
class PrototypeTextCounter : public Component {
  HAUNT_TYPE(PrototypeTextCounter, Component)
 public:
  ResourceTypeRef resourceType;
  bool animateTextChanges = true;
  float durationAnimate = 0.25f;
  std::string prefix;
  std::string suffix;

  int shownCount() const { return currentCount; }
  bool subscribed() const { return isSubscribed; }

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void UpdateText(int count);
  void InstantUpdate(int count);
  void WriteLabel();
  Routine CountAnimation(int count);

  bool isSubscribed = false;
  int currentCount = 0;
  bool isFirstTextChange = true;
  std::string stringBuilder;  // reused for every label text
};

}  // namespace haunt
