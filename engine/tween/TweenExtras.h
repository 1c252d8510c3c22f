#pragma once
// Fade and light tweens over any type with the usual accessors, so this module
// needs neither the UI nor the renderer: DoFade(canvasGroup, 0, 0.25f),
// DoIntensity(light, 0.5f, 0.2f).
#include <concepts>
#include <type_traits>

#include "engine/tween/Tweens.h"

namespace haunt {

template <class T>
concept HasAlpha = requires(T& t, float a) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};

template <class T>
concept HasIntensity = requires(T& t, float v) {
  { t.intensity() } -> std::convertible_to<float>;
  t.SetIntensity(v);
};

namespace tween_detail {
template <class T>
Tweens& SystemFor(T& obj) {
  if constexpr (requires { obj.world(); })
    return Tweens::Of(obj.world());
  else
    return Tweens::Of(World::Current());
}
// Objects bound the tween's life; anything else is not tracked.
template <class T>
Object* TargetOf(T& obj) {
  if constexpr (std::is_base_of_v<Object, T>)
    return &obj;
  else
    return nullptr;
}
}  // namespace tween_detail

template <HasAlpha T>
Tween DoFade(T& obj, float to, float duration) {
  return tween_detail::SystemFor(obj).TweenFloat(
      tween_detail::TargetOf(obj), [&obj] { return float(obj.alpha()); },
      [&obj](float v) { obj.SetAlpha(v); }, to, duration);
}

template <HasIntensity T>
Tween DoIntensity(T& obj, float to, float duration) {
  return tween_detail::SystemFor(obj).TweenFloat(
      tween_detail::TargetOf(obj), [&obj] { return float(obj.intensity()); },
      [&obj](float v) { obj.SetIntensity(v); }, to, duration);
}

}  // namespace haunt
