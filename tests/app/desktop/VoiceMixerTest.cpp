/*
 * Renders short clips through the mixer and reads the output samples to see where each voice's
 * cursor stands. Update hands over the engine's current list of voices and Render then advances
 * them, so the order of those calls is part of each test. Ramp clips make a position readable as a
 * value, and constant stereo clips show summing, clamping and the separation of sides.
 */
#include "engine/sdl/VoiceMixer.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

namespace haunt {
namespace {

// A mono ramp: sample i holds i / 100, so the output shows where the cursor is.
AudioClip Ramp(int frames, int rate) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[size_t(i)] = float(i) / 100.f;
  return AudioClip("ramp", rate, 1, std::move(s));
}

// The voice keeps a pointer to the clip, so the clip must outlive its use. The id is fixed at 1; a
// test that mixes two voices must change one.
AudioVoice Voice(const AudioClip& clip, float gain, float pitch, bool loop = false, double position = 0) {
  AudioVoice v;
  v.id = 1;
  v.clip = &clip;
  v.gain = gain;
  v.pitch = pitch;
  v.loop = loop;
  v.position = position;
  return v;
}

TEST(VoiceMixer, GainScalesAndPitchStepsThroughTheClip) {
  AudioClip clip = Ramp(100, 1000);
  struct Case {
    float gain, pitch;
    int outRate;
    float step;  // clip frames per output frame
  };
  // The step is pitch times clip rate over output rate, so a 1000 Hz clip on a 2000 Hz output
  // moves 0.5 frames at a time.
  for (Case c : {Case{1.f, 1.f, 1000, 1.f}, Case{0.5f, 1.f, 1000, 1.f}, Case{1.f, 2.f, 1000, 2.f},
                 Case{0.25f, 0.5f, 1000, 0.5f}, Case{1.f, 1.f, 2000, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gain << " pitch " << c.pitch << " rate " << c.outRate);
    VoiceMixer m(c.outRate, 2);
    m.Update({Voice(clip, c.gain, c.pitch)});
    float out[8 * 2];
    m.Render(out, 8);
    for (int f = 0; f < 8; ++f) {
      // Half steps land between samples and need interpolation: with gain 0.25 and step 0.5, frame
      // 3 reads position 1.5 and gives 0.00375.
      float expected = c.gain * c.step * float(f) / 100.f;
      EXPECT_NEAR(out[f * 2], expected, 1e-5f) << "frame " << f;
      EXPECT_NEAR(out[f * 2 + 1], expected, 1e-5f) << "a mono clip plays on both sides";
    }
  }
}

TEST(VoiceMixer, EndsLoopsAndFollowsTheEngine) {
  AudioClip clip = Ramp(4, 1000);
  VoiceMixer once(1000, 1);
  once.Update({Voice(clip, 1, 1)});
  float out[6];
  once.Render(out, 6);
  EXPECT_FLOAT_EQ(out[3], 0.03f);
  EXPECT_FLOAT_EQ(out[4], 0.f) << "a clip that ran out is silent";
  once.Render(out, 2);
  EXPECT_FLOAT_EQ(out[0], 0.f) << "and stays silent";

  VoiceMixer looped(1000, 1);
  looped.Update({Voice(clip, 1, 1, true)});
  looped.Render(out, 6);
  // Four samples make frame 4 wrap to sample 0 and frame 5 to sample 1, which holds 0.01.
  EXPECT_FLOAT_EQ(out[4], 0.f);
  EXPECT_FLOAT_EQ(out[5], 0.01f) << "a looping clip starts over";

  // The device keeps its own cursor across frames while the engine agrees...
  AudioClip longClip = Ramp(1000, 1000);
  VoiceMixer m(1000, 1);
  m.Update({Voice(longClip, 1, 1)});
  m.Render(out, 5);
  // The engine reports 0.002 s, sample 2, while five rendered frames have put the cursor at 5. So
  // small a gap must not pull it back, and the next sample is 0.05.
  m.Update({Voice(longClip, 1, 1, false, 0.002)});
  m.Render(out, 1);
  EXPECT_FLOAT_EQ(out[0], 0.05f);
  // ...jumps when the engine seeks far away, and drops voices it no longer reports.
  m.Update({Voice(longClip, 1, 1, false, 0.5)});
  m.Render(out, 1);
  EXPECT_FLOAT_EQ(out[0], 1.f) << "sample 500 (5.0) clamped to full scale";
  m.Update({});
  m.Render(out, 1);
  EXPECT_FLOAT_EQ(out[0], 0.f);
}

TEST(VoiceMixer, VoicesAddUpAndClampStereoClipsKeepTheirSides) {
  AudioClip stereo("lr", 1000, 2, {0.2f, -0.4f, 0.2f, -0.4f});
  VoiceMixer m(1000, 2);
  AudioVoice a = Voice(stereo, 1, 1), b = Voice(stereo, 3, 1);
  // Without an id of its own, the second voice could not be told from the first.
  b.id = 2;
  m.Update({a, b});
  float out[4];
  m.Render(out, 2);
  // The left side is 0.2 + 3 * 0.2 = 0.8. The right side sums to -1.6 and is cut to -1.
  EXPECT_NEAR(out[0], 0.8f, 1e-6f);
  EXPECT_FLOAT_EQ(out[1], -1.f) << "the sum is clamped";

  AudioVoice muted = Voice(stereo, 0, 1);
  m.Update({muted});
  m.Render(out, 2);
  EXPECT_FLOAT_EQ(out[0], 0.f);
}

}  // namespace
}  // namespace haunt
