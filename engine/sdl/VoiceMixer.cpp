/*
 * Resamples each voice's clip by linear interpolation and adds it, scaled by gain, to a float
 * buffer. Update swaps in a new voice list while carrying over the play cursors of continuing
 * voices, and Render moves those cursors forward. Both hold mutex_, so a render works from one
 * complete list.
 */
#include "engine/sdl/VoiceMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace haunt {

void VoiceMixer::Update(const std::vector<AudioVoice>& voices) {
  std::lock_guard lock(mutex_);
  std::vector<Playing> next;
  next.reserve(voices.size());
  for (const auto& v : voices) {
    // Render relies on this check: an empty clip would leave it no frame to read or wrap within,
    // and the frequency is a divisor below.
    if (!v.clip || v.clip->samples() == 0 || v.clip->frequency() <= 0) continue;
    double reported = v.position * v.clip->frequency();
    Playing p{v, reported, false};
    for (const auto& old : playing_)
      if (old.voice.id == v.id && old.voice.clip == v.clip) {
        double drift = std::abs(old.cursor - reported) / v.clip->frequency();
        // A looping cursor that just wrapped is ahead of the engine by about a clip length.
        if (v.loop) drift = std::min(drift, std::abs(v.clip->length() - drift));
        // In a 10 s loop, a cursor at 0.05 s against a reported 9.98 s differs by 9.93 s, or 0.07
        // s around the wrap, so it is kept. The ended flag travels with the cursor: a finished
        // voice stays finished until the position jumps.
        if (drift < kResyncSeconds) p.cursor = old.cursor, p.ended = old.ended;
        break;
      }
    next.push_back(p);
  }
  playing_ = std::move(next);
}

void VoiceMixer::Render(float* out, int frames) {
  // Voices are added to the buffer, so it must start at zero; with no voices this is the silence
  // that plays.
  std::fill(out, out + size_t(frames) * size_t(channels_), 0.f);
  std::lock_guard lock(mutex_);
  for (auto& p : playing_) {
    const AudioClip& clip = *p.voice.clip;
    const auto& data = clip.data();
    const size_t length = clip.samples();
    const int cc = clip.channels();
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device advances 0.5.
    const double step = double(std::clamp(p.voice.pitch, 0.f, 3.f)) * clip.frequency() / rate_;
    const float gain = p.voice.gain;
    // A skipped voice keeps its cursor where it was; Update moves it once the reported position is
    // far enough away.
    if (gain <= 0 || step <= 0) continue;
    for (int f = 0; f < frames && !p.ended; ++f) {
      if (p.cursor >= double(length)) {
        if (!p.voice.loop) {
          p.ended = true;
          break;
        }
        // The fraction survives the wrap: cursor 100.5 in a 100-frame clip becomes 0.5. fmod also
        // copes with a step longer than the clip.
        p.cursor = std::fmod(p.cursor, double(length));
      }
      size_t i0 = size_t(p.cursor);
      // The last frame blends towards the first when looping and towards itself otherwise, so no
      // read passes the end.
      size_t i1 = i0 + 1 < length ? i0 + 1 : (p.voice.loop ? 0 : i0);
      float t = float(p.cursor - double(i0));
      auto sample = [&](int ch) {
        int c = std::min(ch, cc - 1);
        float a = data[i0 * size_t(cc) + size_t(c)], b = data[i1 * size_t(cc) + size_t(c)];
        return a + (b - a) * t;
      };
      float* o = out + size_t(f) * size_t(channels_);
      if (channels_ == 1) {
        float s = cc == 1 ? sample(0) : 0.5f * (sample(0) + sample(1));
        o[0] += s * gain;
      } else {
        o[0] += sample(0) * gain;
        o[1] += sample(1) * gain;  // a mono clip plays on both sides
      }
      p.cursor += step;
    }
  }
  // Clamping waits until the voices are summed, so opposite peaks can cancel first; 0.8 + 0.7
  // becomes 1.
  for (size_t i = 0; i < size_t(frames) * size_t(channels_); ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace haunt
