#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace haunt {

class RectTransform;

// The on-screen log: the newest lines of the platform log's ring, one label a line coloured
// by level, in `linesRoot` while `body` is on. ScrollUp/ScrollDown move a page through the
// ring (the view stays on the newest lines until scrolled); Close hides it. Sits on an object
// that stays active, so the design panel finds its open command.
class UiLogViewer : public Component {
  HAUNT_TYPE(UiLogViewer, Component)
 public:
  Ref<GameObject> body;
  Ref<RectTransform> linesRoot;
  int32_t visibleLines = 18;
  int32_t fontSize = 30;
  int32_t maxChars = 70;  // a longer line is cut, so rows never wrap into each other
  glm::vec4 infoColor{0.85f, 0.88f, 0.92f, 1};
  glm::vec4 warningColor{1, 0.82f, 0.3f, 1};
  glm::vec4 errorColor{1, 0.4f, 0.4f, 1};

  void OpenLogViewer();
  void Close();
  void ScrollUp();
  void ScrollDown();
  bool isOpen() const;
  // Lines scrolled back from the newest.
  int32_t scroll() const { return scroll_; }
  // What the rows show now, top to bottom (empty rows left out).
  std::vector<std::string> shownLines() const;

 protected:
  void OnLateUpdate() override;

 private:
  void Refresh();
  int32_t MaxScroll() const;
  std::vector<Ref<GameObject>> rows_;
  int32_t scroll_ = 0;
};

}  // namespace haunt
