/*
 * Turns a seed into a repeatable stream of 32-bit numbers and shapes those into floats and
 * integers.
 */
#include "engine/core/Random.h"

namespace haunt {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
  // Two successive mixer outputs cannot both be zero, so the state never starts as all zeros,
  // where NextU32 would stay stuck.
  uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = uint32_t(a);
  s_[1] = uint32_t(a >> 32);
  s_[2] = uint32_t(b);
  s_[3] = uint32_t(b >> 32);
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Value01() {
  // Keeps 24 bits, which a float holds exactly; the largest result is 16777215/16777216, just
  // below 1.
  return float(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
  return min + (max - min) * (float(NextU32() >> 8) * (1.0f / 16777215.0f));
}

int Random::Range(int min, int maxExclusive) {
  // An empty range returns min without a draw, leaving the stream where it was.
  if (maxExclusive <= min) return min;
  uint32_t span = uint32_t(maxExclusive - min);
  return min + int(NextU32() % span);
}

}  // namespace haunt
