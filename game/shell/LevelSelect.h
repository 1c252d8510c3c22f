#pragma once
#include <string>

#include <glm/vec4.hpp>
#include "engine/core/Component.h"

namespace haunt {

class GameObject;
class ShellActions;

// The level select: one button per entry of the level list, made from `buttonTemplate` under
// `content` when the panel first shows, named "Level1", "Level2", ... Completed levels can be
// replayed, the current one is played, locked ones do not take a tap.
class LevelSelect : public Component {
  HAUNT_TYPE(LevelSelect, Component)
 public:
  std::string buttonTemplate = "templates/Shell/LevelButton";
  Ref<GameObject> content;
  Ref<ShellActions> actions;
  glm::vec4 completedColor{0.22f, 0.42f, 0.3f, 0.95f};
  glm::vec4 currentColor{0.45f, 0.36f, 0.7f, 0.95f};
  glm::vec4 lockedColor{0.2f, 0.2f, 0.24f, 0.8f};

 protected:
  void OnCreate() override;

 private:
  void Build();
};

}  // namespace haunt
