#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace haunt {

// The root of a UI tree, covering the screen. Its rect is the screen in canvas
// units (pixels divided by the scale factor of a CanvasScaler on the same object).
// Root canvases draw in sortingOrder, then creation order; inside a canvas,
// parents draw before children and siblings in order (the last drawn is on top).
class Canvas : public Component {
  HAUNT_TYPE(Canvas, Component)
 public:
  int32_t sortingOrder = 0;

  float scaleFactor() const;
  UiRect rect() const;
  bool isRootCanvas() const;

  // Live root canvases in drawing order: sortingOrder, then the order they were switched on.
  // Canvases register themselves while enabled on an active object, so this walks no scene.
  static std::vector<Canvas*> RootsInDrawOrder(World& world);

 protected:
  // A live canvas brings up the UI pointer, so touches reach its buttons.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace haunt
