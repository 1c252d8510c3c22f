/*
 * Exercises the audio mixer's groups and the named parameters that set their volume in decibels.
 * One test uses the shipped layout, one builds faulty layouts by hand, and one loads a malformed
 * settings file to reach the built-in layout. Filling groups and exposedParameters has no effect
 * on lookups until Build turns them into live groups.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "tests/TempPath.h"

namespace haunt::test {
namespace {

TEST(AudioMixer, ExposedParametersAreDecibelsOnTheirGroups) {
  World world;
  AudioMixer& m = world.GetSystem<Audio>().mixer();  // the shipped Settings/AudioMixer
  EXPECT_FALSE(m.path().empty());
  ASSERT_TRUE(m.FindGroup("FX"));
  ASSERT_TRUE(m.FindGroup("Music"));
  EXPECT_EQ(m.FindGroup("FX")->parent(), m.master());
  EXPECT_EQ(m.master()->name(), "Master");

  // Starts at a value the mixer would not return, so reading 0 proves that GetFloat wrote to it.
  float v = 123;
  EXPECT_TRUE(m.GetFloat("VolumeFX", v));
  EXPECT_FLOAT_EQ(v, 0.f);
  EXPECT_TRUE(m.SetFloat("VolumeFX", -40));
  EXPECT_TRUE(m.GetFloat("VolumeFX", v));
  EXPECT_FLOAT_EQ(v, -40.f);
  EXPECT_FLOAT_EQ(m.FindGroup("FX")->volume(), -40.f);
  EXPECT_FLOAT_EQ(m.FindGroup("Music")->volume(), 0.f);
  // Gain is 10 to the power dB/20, so -40 dB gives 0.01.
  EXPECT_NEAR(m.FindGroup("FX")->gain(), 0.01f, 1e-6);

  EXPECT_TRUE(m.SetFloat("VolumeMusic", -100));  // clamped to the floor
  EXPECT_TRUE(m.GetFloat("VolumeMusic", v));
  EXPECT_FLOAT_EQ(v, kMinDecibels);
  // At the floor the gain is exactly 0, not the tiny value the formula would give, so the group is
  // silent.
  EXPECT_FLOAT_EQ(m.FindGroup("Music")->gain(), 0.f);

  // An unknown parameter must leave the output untouched; 5 has to survive the failed read.
  v = 5;
  EXPECT_FALSE(m.SetFloat("Nope", 0));
  EXPECT_FALSE(m.GetFloat("Nope", v));
  EXPECT_FLOAT_EQ(v, 5.f);
}

TEST(AudioMixer, DecibelsToLinear) {
  // The pairs follow 10^(dB/20): -20 gives 0.1 and 6.0206 gives 2, while -80 and below count as
  // silence.
  struct Case {
    float dB, linear;
  } cases[] = {{0, 1}, {-20, 0.1f}, {-6.0206f, 0.5f}, {6.0206f, 2}, {-80, 0}, {-200, 0}};
  for (auto c : cases) EXPECT_NEAR(DecibelsToLinear(c.dB), c.linear, 1e-4) << c.dB;
}

TEST(AudioMixer, BadLayoutsAreLoggedAndRepaired) {
  World world;
  std::vector<std::string> errors;
  world.log().AddSink([&](LogLevel l, std::string_view m) {
    if (l == LogLevel::Error) errors.push_back(std::string(m));
  });
  AudioMixer m;
  // Three group entries are faulty: an unknown parent, a repeated FX and an empty name. With the
  // repeated parameter and the one aimed at a missing Music group, that makes the five errors
  // counted below. Master and one FX remain, and FX hangs under the master.
  m.groups = {{"Master", "", 0}, {"FX", "Nowhere", 0}, {"FX", "Master", 0}, {"", "Master", 0}};
  m.exposedParameters = {{"VolumeFX", "FX"}, {"VolumeFX", "FX"}, {"VolumeMusic", "Music"}};
  m.Build();
  EXPECT_EQ(m.liveGroups().size(), 2u);
  EXPECT_EQ(m.FindGroup("FX")->parent(), m.master());
  EXPECT_TRUE(m.SetFloat("VolumeFX", -3));
  EXPECT_FALSE(m.SetFloat("VolumeMusic", -3));
  EXPECT_EQ(errors.size(), 5u);

  // Even an empty layout ends up with a master group.
  AudioMixer empty;
  empty.Build();
  ASSERT_TRUE(empty.master());
  EXPECT_EQ(empty.master()->name(), "Master");
}

TEST(AudioMixer, AMalformedMixerFileFallsBackToTheBuiltInLayout) {
  auto root = TempPath("haunt_audio_mixer");
  std::filesystem::create_directories(root / "Settings");
  // groups is a number where a list is expected.
  std::ofstream(root / "Settings/AudioMixer.json") << R"({"type": "AudioMixer", "groups": 7})";
  WorldOptions o;
  o.dataRoot = root.string();
  {
    World world(o);
    std::vector<std::string> errors;
    world.log().AddSink([&](LogLevel l, std::string_view m) {
      if (l == LogLevel::Error) errors.push_back(std::string(m));
    });
    AudioMixer& m = world.GetSystem<Audio>().mixer();
    // An empty path marks the built-in layout, in contrast to the shipped one, which has a path.
    EXPECT_TRUE(m.path().empty());
    EXPECT_TRUE(m.SetFloat("VolumeMusic", -10));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("/groups"), std::string::npos) << errors[0];
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace haunt::test
