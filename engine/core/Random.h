#pragma once
#include <cstdint>

namespace haunt {

// The world's one seedable source of randomness (xoshiro128**).
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  float Value01();                    // [0, 1)
  float Range(float min, float max);  // [min, max]
  int Range(int min, int maxExclusive);

 private:
  uint32_t s_[4];
};

}  // namespace haunt
