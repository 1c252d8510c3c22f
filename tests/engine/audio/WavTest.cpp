/*
 * Decodes WAV images into AudioClip objects, first from bytes in memory and then from files
 * through the Audio system. The in-memory tests build an image with WavBytes, alter or shorten it,
 * and expect either exact float samples or a null clip with a reason. The file tests go through
 * LoadClip, which adds caching, path checks and logged errors. The last test loads the shipped
 * sounds and holds them to limits on length, rate and total size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "tests/TempPath.h"
#include "tests/engine/audio/WavBytes.h"

namespace haunt::test {
namespace {

// One PCM layout; the parameterized test runs once for each instance listed under PcmKinds.
struct FormatCase {
  int channels, bits, rate;
};

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

// Samples chosen at the ends and the middle of each format's range.
TEST_P(WavFormats, DecodesSamplesToFloatsAndReportsLength) {
  const auto [channels, bits, rate] = GetParam();
  // 8-bit samples are unsigned around 128 and decode as (v - 128) / 128, so 64 becomes -0.5 and
  // 255 becomes 127/128. 16-bit samples are signed and decode as v / 32768, so the positive end
  // stays just below 1.
  std::vector<int> raw =
      bits == 8 ? std::vector<int>{0, 128, 255, 64} : std::vector<int>{-32768, 0, 32767, -16384};
  std::vector<float> want = bits == 8 ? std::vector<float>{-1.f, 0.f, 127.f / 128, -0.5f}
                                      : std::vector<float>{-1.f, 0.f, 32767.f / 32768, -0.5f};
  auto bytes = WavBytes(channels, bits, rate, raw);
  std::string why;
  auto clip = AudioClip::FromWav(bytes.data(), bytes.size(), "x", &why);
  ASSERT_TRUE(clip) << why;
  EXPECT_EQ(clip->channels(), channels);
  EXPECT_EQ(clip->frequency(), rate);
  // samples() counts per channel: the four raw values are four samples in mono but two in stereo.
  // The length in seconds follows from that count, while data() below still holds all four values
  // interleaved.
  EXPECT_EQ(clip->samples(), raw.size() / size_t(channels));
  EXPECT_FLOAT_EQ(clip->length(), float(raw.size() / channels) / rate);
  ASSERT_EQ(clip->data().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(clip->data()[i], want[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(PcmKinds, WavFormats,
                         ::testing::Values(FormatCase{1, 8, 8000}, FormatCase{1, 16, 22050},
                                           FormatCase{2, 8, 11025}, FormatCase{2, 16, 44100}));

TEST(Wav, SkipsUnknownChunksAndTheirPadding) {
  // The odd size matters: a 3-byte chunk takes up 4 bytes with its padding, and a reader that
  // skipped 3 would look for the data tag one byte too early.
  auto bytes = WavBytes(1, 16, 1000, {100, 200}, /*extraChunkBeforeData=*/3);
  std::string why;
  auto clip = AudioClip::FromWav(bytes.data(), bytes.size(), "x", &why);
  ASSERT_TRUE(clip) << why;
  EXPECT_EQ(clip->samples(), 2u);
}

TEST(Wav, MalformedImagesYieldNullWithAReason) {
  // A 44-byte header and four 16-bit samples, 52 bytes in all; the offsets below depend on this
  // layout having no extra chunk.
  auto good = WavBytes(1, 16, 8000, {1, 2, 3, 4});
  // Returns a copy of the good image with some bytes overwritten. The patch must lie inside the
  // image, since the copy is not enlarged.
  auto with = [&](size_t at, std::vector<uint8_t> patch) {
    auto b = good;
    std::memcpy(b.data() + at, patch.data(), patch.size());
    return b;
  };
  // Offsets: 8 "WAVE", 16 fmt length, 20 format tag, 22 channels, 24 rate, 32 block, 34 bits, 40 data length.
  struct Case {
    // Names the row in failure output. Numbers in the patches are little-endian. A block size of 4
    // contradicts one 16-bit channel, which needs 2, and the length of all 0xff bytes is the
    // largest 32-bit value, which a bounds check must handle without wrapping. Renaming a tag to
    // datx or fmtx makes the required chunk disappear among the unknown ones.
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not riff", with(0, {'R', 'I', 'F', 'X'})},
      {"not wave", with(8, {'A', 'V', 'I', ' '})},
      {"float format", with(20, {3, 0})},
      {"three channels", with(22, {3, 0})},
      {"zero rate", with(24, {0, 0, 0, 0})},
      {"24-bit", with(34, {24, 0})},
      {"block size mismatch", with(32, {4, 0})},
      {"fmt too short", with(16, {8, 0, 0, 0})},
      {"data runs past the end", with(40, {0xff, 0xff, 0xff, 0xff})},
      {"no data chunk", with(36, {'d', 'a', 't', 'x'})},
      {"no fmt chunk", with(12, {'f', 'm', 't', 'x'})},
  };
  for (auto& c : cases) {
    // Declared inside the loop so that each row has to supply its own reason.
    std::string why;
    EXPECT_FALSE(AudioClip::FromWav(c.bytes.data(), c.bytes.size(), "x", &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

// Every prefix of a valid file, each in its own exactly-sized buffer so a read
// past the end trips the address sanitizer.
TEST(Wav, EveryTruncationIsRejectedWithoutReadingPastTheEnd) {
  auto good = WavBytes(2, 16, 8000, {1, 2, 3, 4, 5, 6});
  // The full image is 56 bytes, so n runs from 0 to 55. Even the loss of the last byte must be
  // refused, because the data chunk still declares 12.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    std::string why;
    EXPECT_FALSE(AudioClip::FromWav(cut.data(), cut.size(), "x", &why)) << n;
  }
}

// A world over a temporary data root with a sounds folder; error lines are kept in the order they
// were logged.
class ClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = TempPath("haunt_audio_clips");
    std::filesystem::create_directories(root / "sounds");
    WorldOptions o;
    o.dataRoot = root.string();
    world = std::make_unique<World>(o);
    world->log().AddSink([this](LogLevel l, std::string_view m) {
      if (l == LogLevel::Error) errors.push_back(std::string(m));
    });
  }
  void TearDown() override {
    // The world is destroyed before the folder it reads from is removed.
    world.reset();
    std::filesystem::remove_all(root);
  }
  // The name is joined to the root as it stands, so a name starting with ../ writes beside the
  // root; the link test relies on this.
  void Put(const std::string& name, const std::vector<uint8_t>& b) {
    std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  std::filesystem::path root;
  std::unique_ptr<World> world;
  std::vector<std::string> errors;
};

TEST_F(ClipFiles, LoadsOncePerPathAndLogsBadFiles) {
  Put("sounds/a.wav", WavBytes(1, 8, 8000, {1, 2, 3}));
  // The RIFF tag is right but the image ends after six bytes, long before a complete header.
  Put("sounds/junk.wav", {'R', 'I', 'F', 'F', 1, 2});
  Audio& audio = world->GetSystem<Audio>();
  AudioClip* a = audio.LoadClip("sounds/a.wav");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "sounds/a.wav");
  // The same pointer shows that the second request came from the cache.
  EXPECT_EQ(audio.LoadClip("sounds/a.wav"), a);
  EXPECT_TRUE(errors.empty());

  EXPECT_FALSE(audio.LoadClip("sounds/junk.wav"));
  EXPECT_FALSE(audio.LoadClip("sounds/missing.wav"));
  EXPECT_FALSE(audio.LoadClip("../outside.wav"));
  // One error for each refused load, in call order, which is why the checks below can go by index.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("junk.wav: not a RIFF/WAVE file"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("cannot open"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("path refused"), std::string::npos) << errors[2];
  // The failed loads leave no entries; a.wav is the one clip held.
  EXPECT_EQ(audio.cachedClips(), 1u);

  // A link that leads out of the data root, or to an endless device, is not followed.
  const auto outside = root.parent_path() / (root.filename().string() + "-outside.wav");
  // The target is a valid WAV, so the refusal can be due only to where the link leads and not to
  // its content.
  Put("../" + outside.filename().string(), WavBytes(1, 8, 8000, {1, 2, 3}));
  std::filesystem::create_symlink(outside, root / "sounds" / "stolen.wav");
  // Reading this device never reaches an end, so the file kind has to be checked before any
  // attempt to read it whole.
  std::filesystem::create_symlink("/dev/zero", root / "sounds" / "endless.wav");
  errors.clear();
  EXPECT_FALSE(audio.LoadClip("sounds/stolen.wav"));
  EXPECT_FALSE(audio.LoadClip("sounds/endless.wav"));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("stolen.wav: leads outside the data root"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("endless.wav: not a regular file"), std::string::npos) << errors[1];
  // This file lies outside the root, so the cleanup in TearDown would not reach it.
  std::filesystem::remove(outside);
}

TEST(ShippedSounds, EveryWavInTheDataLoads) {
  World world;
  std::vector<std::string> errors;
  world.log().AddSink([&](LogLevel l, std::string_view m) {
    if (l == LogLevel::Error) errors.push_back(std::string(m));
  });
  int count = 0;
  uintmax_t bytes = 0;
  // The iteration does not enter subfolders, and files with other extensions count towards neither
  // the number nor the size.
  for (auto& e : std::filesystem::directory_iterator(world.options().dataRoot + "/sounds")) {
    if (e.path().extension() != ".wav") continue;
    ++count;
    bytes += e.file_size();
    const std::string name = e.path().filename().string();
    AudioClip* c = world.GetSystem<Audio>().LoadClip("sounds/" + name);
    ASSERT_TRUE(c) << name;
    EXPECT_GT(c->length(), 0.01f) << name;
    // The web page packs every clip: mono, at most 22 kHz, effects short and music loops a few bars.
    EXPECT_EQ(c->channels(), 1) << name;
    EXPECT_LE(c->frequency(), 22050) << name;
    // The file name decides the limit: a music_ prefix allows 10 seconds, anything else 2.
    EXPECT_LE(c->length(), name.starts_with("music_") ? 10.f : 2.f) << name;
  }
  // Without a minimum, an empty folder would pass, since the loop would have nothing to check.
  EXPECT_GE(count, 4);
  EXPECT_LT(bytes, 1024u * 1024) << "the sounds folder grew past 1 MB";
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace haunt::test
