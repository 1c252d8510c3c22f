/*
 * Registers the names of the easing curves and turns a curve and a progress t into an eased value.
 * EaseValue clamps t, then picks a formula. Most families define just the "in" curve, and the
 * "out" and "in-out" forms are mirrored from it; Bounce starts from its "out" curve instead, and
 * Elastic has both written out.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// The numbers must follow the enumerator order in Ease.h, which assigns values by position; an
// enumerator inserted in the middle shifts those after it.
HAUNT_ENUM(Ease, {{"Linear", 0},      {"InSine", 1},        {"OutSine", 2},    {"InOutSine", 3},
                  {"InQuad", 4},      {"OutQuad", 5},       {"InOutQuad", 6},  {"InCubic", 7},
                  {"OutCubic", 8},    {"InOutCubic", 9},    {"InQuart", 10},   {"OutQuart", 11},
                  {"InOutQuart", 12}, {"InExpo", 13},       {"OutExpo", 14},   {"InOutExpo", 15},
                  {"InBack", 16},     {"OutBack", 17},      {"InOutBack", 18}, {"InElastic", 19},
                  {"OutElastic", 20}, {"InOutElastic", 21}, {"InBounce", 22},  {"OutBounce", 23},
                  {"InOutBounce", 24}});

namespace {

constexpr float kPi = 3.14159265358979f;
// Sets how far the Back curves overshoot: InBack dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;

// Four parabolas that meet at height 1. As n equals d squared, the first reaches 1 at t = 1/d, and
// the second starts there at 0.25 + 0.75; changing one constant alone breaks the joins.
float OutBounce(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InElastic(float t) {
  // The ends are returned as they are because the formula misses 0 slightly: at t = 0 it gives
  // about -0.0005.
  if (t <= 0 || t >= 1) return t;
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}

float OutElastic(float t) {
  if (t <= 0 || t >= 1) return t;
  return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}

// An in-curve mirrored into the second half.
template <class F>
float InOut(F in, float t) {
  // The halves meet at 0.5 because in(1) is 1. With a square curve, t = 0.25 gives 0.125 and t =
  // 0.75 gives 0.875.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float InPow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Captures t by value, so the clamp has to come first. For quad at 0.25 this gives 1 - 0.75 *
  // 0.75 = 0.4375.
  auto out = [t](auto in) { return 1 - in(1 - t); };
  auto sine = [](float x) { return 1 - std::cos(x * kPi / 2); };
  auto quad = [](float x) { return x * x; };
  auto cubic = [](float x) { return x * x * x; };
  auto quart = [](float x) { return InPow(x, 4); };
  // The power alone would start at 2^-10 instead of 0.
  auto expo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); };
  auto back = [](float x) { return x * x * ((kBack + 1) * x - kBack); };
  auto bounce = [](float x) { return 1 - OutBounce(1 - x); };
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return sine(t);
    case Ease::OutSine:
      return out(sine);
    case Ease::InOutSine:
      return InOut(sine, t);
    case Ease::InQuad:
      return quad(t);
    case Ease::OutQuad:
      return out(quad);
    case Ease::InOutQuad:
      return InOut(quad, t);
    case Ease::InCubic:
      return cubic(t);
    case Ease::OutCubic:
      return out(cubic);
    case Ease::InOutCubic:
      return InOut(cubic, t);
    case Ease::InQuart:
      return quart(t);
    case Ease::OutQuart:
      return out(quart);
    case Ease::InOutQuart:
      return InOut(quart, t);
    case Ease::InExpo:
      return t >= 1 ? 1.0f : expo(t);
    case Ease::OutExpo:
      return t >= 1 ? 1.0f : out(expo);
    case Ease::InOutExpo:
      return t <= 0 || t >= 1 ? t : InOut(expo, t);
    case Ease::InBack:
      return back(t);
    case Ease::OutBack:
      return out(back);
    case Ease::InOutBack:
      return InOut(back, t);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOut(InElastic, t);
    case Ease::InBounce:
      return bounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(bounce, t);
  }
  // A value outside the enumerators ends here and acts as Linear.
  return t;
}

}  // namespace haunt
