#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace haunt {

class UiButton;
class UiText;

// A category button of the panel's browser: a press asks the panel to show its path.
class BaseGDPanelCategory : public Component {
  HAUNT_TYPE(BaseGDPanelCategory, Component)
 public:
  Ref<UiButton> _button;
  Ref<UiText> _descriptionText;
  Event<std::string> OnSelectCategory;

  void Initialization(const std::string& description, const std::string& path);
  const std::string& Path() const { return path_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Select() { OnSelectCategory.Invoke(path_); }
  std::string path_;
  bool subscribed_ = false;
};

}  // namespace haunt
