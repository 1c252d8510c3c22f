#pragma once
#include <cstdint>
#include <vector>

namespace haunt::test {

// A WAV image of raw sample values (8-bit: 0..255, 16-bit: signed), optionally
// with an unknown chunk of `extraChunkBeforeData` bytes (odd sizes get a pad byte).
inline std::vector<uint8_t> WavBytes(int channels, int bits, int rate, const std::vector<int>& raw,
                                     int extraChunkBeforeData = -1) {
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
  };
  const uint32_t block = uint32_t(channels * bits / 8);
  const uint32_t dataLen = uint32_t(raw.size()) * uint32_t(bits / 8);
  tag("RIFF");
  u32(0);  // patched below
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(uint32_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate) * block);
  u16(block);
  u16(uint32_t(bits));
  if (extraChunkBeforeData >= 0) {
    tag("LIST");
    u32(uint32_t(extraChunkBeforeData));
    for (int i = 0; i < extraChunkBeforeData + (extraChunkBeforeData & 1); ++i) b.push_back(0x55);
  }
  tag("data");
  u32(dataLen);
  for (int v : raw) {
    if (bits == 8)
      b.push_back(uint8_t(v));
    else
      u16(uint16_t(int16_t(v)));
  }
  const uint32_t riff = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(riff >> (8 * i));
  return b;
}

}  // namespace haunt::test
