#pragma once
#include <string>

#include "engine/core/Component.h"

namespace haunt {

// A designer's note on a scene object; nothing in the game reads it.
class InspectorComment : public Component {
  HAUNT_TYPE(InspectorComment, Component)
 public:
  std::string note = "Чтобы добавить комментарий, нажмите кнопку \"Изменить комментарий\".";
  bool lockEdit = true;

  void SaveComment() { lockEdit = true; }
  void EditComment() { lockEdit = false; }
};

}  // namespace haunt
