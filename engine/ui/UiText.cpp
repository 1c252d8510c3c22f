/*
 * Registers the label's four fields and the anchor names under which data refers to them.
 */
#include "engine/ui/UiText.h"

namespace haunt {

// The numbers follow the enum's declaration order, so a reordering in the header must be repeated
// here.
HAUNT_ENUM(TextAnchor, {{"UpperLeft", 0},
                        {"UpperCenter", 1},
                        {"UpperRight", 2},
                        {"MiddleLeft", 3},
                        {"MiddleCenter", 4},
                        {"MiddleRight", 5},
                        {"LowerLeft", 6},
                        {"LowerCenter", 7},
                        {"LowerRight", 8}});

HAUNT_REGISTER(UiText) {
  t.Field("text", &UiText::text);
  t.Field("font", &UiText::font);
  t.Field("fontSize", &UiText::fontSize);
  t.Field("alignment", &UiText::alignment);
}

}  // namespace haunt
