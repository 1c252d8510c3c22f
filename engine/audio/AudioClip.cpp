/*
 * Decodes a WAV image in memory into interleaved float samples. FromWav checks the header, walks
 * the chunks to find the format and the sample bytes, and converts only once the walk has ended.
 * ReadFormat turns down layouts the conversion does not handle, and the finished clip keeps no
 * pointer into the input.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

namespace haunt {

namespace {

// Assembled byte by byte, so neither alignment nor the host's byte order matters.
uint16_t U16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Every read below is checked against `size` first: the file's own lengths are never trusted.
bool ReadFormat(const uint8_t* p, uint32_t len, Format& f, std::string& why) {
  if (len < 16) {
    why = "fmt chunk too short";
    return false;
  }
  f.tag = U16(p);
  f.channels = U16(p + 2);
  // A rate above the int range turns negative here and is caught by the rate check below.
  f.rate = int(U32(p + 4));
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The sub-format GUID starts with the real format tag.
    if (len < 40) {
      why = "extensible fmt chunk too short";
      return false;
    }
    f.tag = U16(p + 24);
  }
  if (f.tag != kFormatPcm) {
    why = "not PCM (format " + std::to_string(f.tag) + ")";
    return false;
  }
  if (f.channels != 1 && f.channels != 2) {
    why = "unsupported channel count " + std::to_string(f.channels);
    return false;
  }
  if (f.bits != 8 && f.bits != 16) {
    why = "unsupported sample size " + std::to_string(f.bits) + " bits";
    return false;
  }
  if (f.rate <= 0 || f.rate > 384000) {
    why = "bad sample rate " + std::to_string(f.rate);
    return false;
  }
  // Stereo 16-bit must give 2 * 16 / 8 = 4. Passing this also means blockAlign is at least 1,
  // which FromWav relies on when it divides by it.
  if (f.blockAlign != f.channels * f.bits / 8) {
    why = "block size does not match channels and sample size";
    return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), data_(std::move(samples)) {
  // Drops a trailing partial frame: 5 stereo samples become 5 / 2 * 2 = 4.
  if (channels_ > 0) data_.resize(data_.size() / size_t(channels_) * size_t(channels_));
}

std::unique_ptr<AudioClip> AudioClip::FromWav(const uint8_t* bytes, size_t size, std::string name,
                                              std::string* error) {
  std::string why;
  auto fail = [&](std::string msg) -> std::unique_ptr<AudioClip> {
    if (error) *error = std::move(msg);
    return nullptr;
  };
  if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");

  Format fmt;
  bool haveFmt = false;
  const uint8_t* pcm = nullptr;
  size_t pcmLen = 0;
  size_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* id = bytes + at;
    const size_t len = U32(bytes + at + 4);
    const size_t body = at + 8;
    // The loop condition keeps body within size, so the subtraction cannot wrap, whereas adding
    // len to body might.
    if (len > size - body)
      return fail(std::string(reinterpret_cast<const char*>(id), 4) + " chunk runs past the end");
    // The two chunks may come in either order and others are skipped. If one repeats, the last
    // wins.
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (!ReadFormat(bytes + body, uint32_t(len), fmt, why)) return fail(why);
      haveFmt = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      pcm = bytes + body;
      pcmLen = len;
    }
    at = body + len + (len & 1);  // chunks are padded to an even size
  }
  if (!haveFmt) return fail("no fmt chunk");
  if (!pcm) return fail("no data chunk");

  // Whole frames only: 10 bytes at 4 per frame give 2 frames, so the loops below stay inside the
  // chunk.
  const size_t frames = pcmLen / size_t(fmt.blockAlign);
  std::vector<float> data(frames * size_t(fmt.channels));
  if (fmt.bits == 8) {
    // Unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
    for (size_t i = 0; i < data.size(); ++i) data[i] = (float(pcm[i]) - 128.f) / 128.f;
  } else {
    // The int16_t cast restores the sign: 0x8000 is -32768 and becomes -1.
    for (size_t i = 0; i < data.size(); ++i) data[i] = float(int16_t(U16(pcm + 2 * i))) / 32768.f;
  }
  return std::make_unique<AudioClip>(std::move(name), fmt.rate, fmt.channels, std::move(data));
}

}  // namespace haunt
