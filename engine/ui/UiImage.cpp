/*
 * Clamps what SetFillAmount stores, so 1.3 becomes 1, and registers the image's fields and the
 * names of its types.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>

namespace haunt {

HAUNT_ENUM(UiImageType, {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});

void UiImage::SetFillAmount(float f) {
  fillAmount = std::clamp(f, 0.f, 1.f);
}

HAUNT_REGISTER(UiImage) {
  t.Field("sprite", &UiImage::sprite);
  t.Field("type", &UiImage::type);
  t.Field("fillAmount", &UiImage::fillAmount);
  t.Field("round", &UiImage::round);
}

}  // namespace haunt
