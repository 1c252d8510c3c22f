/*
 * Drives an AudioSource frame by frame and checks its playback position and the voices that Audio
 * lists for it. Play, Pause, Stop and PlayOneShot change the source, and a Step of the world then
 * moves the positions and passes the mix to the backend. The fixture's world, mixer, clip and
 * source are shared by the tests, so expected positions are counts of 0.1 s frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

namespace haunt::test {
namespace {

// A world with one source on a 1-second clip; frames are 0.1 s.
class SourceFixture : public ::testing::Test {
 protected:
  // The clip has 100 samples at 100 Hz, which is 1 s; the shot has 30, which is 0.3 s, or three
  // frames.
  SourceFixture()
      : clip("tone", 100, 1, std::vector<float>(100, 0.25f)), shot("shot", 100, 1, std::vector<float>(30)) {
    audio.SetMixer(AudioMixer::CreateDefault());
    source = world.CreateObject("speaker").AddComponent<AudioSource>();
    source->SetClip(&clip);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.1);
  }
  // Must stay ahead of audio, whose initializer uses it: members are initialized in order of
  // declaration.
  World world;
  Audio& audio = world.GetSystem<Audio>();
  AudioClip clip;
  AudioClip shot;
  AudioSource* source = nullptr;
};

TEST_F(SourceFixture, PositionAdvancesWithUnscaledTimeTimesPitch) {
  struct Case {
    float pitch, timeScale;
    int frames;
    float want;
  } cases[] = {{1, 1, 3, 0.3f}, {0.5f, 1, 4, 0.2f}, {2, 1, 2, 0.4f}, {1, 0, 3, 0.3f}, {1, 0.5f, 3, 0.3f}};
  for (auto c : cases) {
    source->pitch = c.pitch;
    world.time().timeScale = c.timeScale;
    // Play starts from 0 again, so the cases do not add up.
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(c.frames);
    EXPECT_NEAR(source->time(), c.want, 1e-5) << c.pitch << " " << c.timeScale;
  }
}

TEST_F(SourceFixture, AVoiceStartedInsideAFrameFirstMovesInTheNext) {
  struct Starter : Component {
    void OnUpdate() override {
      // Play is called during the second frame. The voice is listed after that frame but still
      // stands at 0, and gains its first 0.1 s in the third.
      if (world().time().frameCount == 2) GetComponent<AudioSource>()->Play();
    }
  };
  source->gameObject().AddComponent<Starter>();
  Frames(2);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  ASSERT_EQ(audio.voices().size(), 1u);
  Frames(1);
  EXPECT_NEAR(source->time(), 0.1f, 1e-6);
}

TEST_F(SourceFixture, NonLoopingClipEndsAndLoopingClipWraps) {
  source->Play();
  Frames(9);
  EXPECT_TRUE(source->isPlaying());
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  EXPECT_TRUE(audio.voices().empty());

  source->loop = true;
  source->Play();
  // 13 frames make 1.3 s, which wraps once in the 1 s clip and leaves 0.3.
  Frames(13);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3f, 1e-5);
}

TEST_F(SourceFixture, PauseFreezesStopRewindsAndPlayRestarts) {
  source->Play();
  Frames(3);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  Frames(5);
  EXPECT_NEAR(source->time(), 0.3f, 1e-5);
  EXPECT_TRUE(audio.voices().empty());
  source->UnPause();
  Frames(1);
  EXPECT_NEAR(source->time(), 0.4f, 1e-5);
  // Play on a source that is already playing rewinds it instead of continuing.
  source->Play();
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  // Stop must end one-shots too, not just the main clip.
  source->PlayOneShot(&shot);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 0u);
}

TEST_F(SourceFixture, OneShotsOverlapEachOtherAndTheMainClipAndEndAlone) {
  source->volume = 0.8f;
  source->Play();
  source->PlayOneShot(&shot, 0.5f);
  Frames(1);
  source->PlayOneShot(&shot, 1.f);
  Frames(1);
  // The main clip comes first, then the shots in the order they were started.
  ASSERT_EQ(audio.voices().size(), 3u);
  EXPECT_FALSE(audio.voices()[0].oneShot);
  EXPECT_NEAR(audio.voices()[1].position, 0.2, 1e-6);
  // A shot's gain is the source volume times its own scale: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(audio.voices()[1].gain, 0.4f);
  EXPECT_NEAR(audio.voices()[2].position, 0.1, 1e-6);
  EXPECT_FLOAT_EQ(audio.voices()[2].gain, 0.8f);
  Frames(1);  // the first shot (0.3 s) ends
  EXPECT_EQ(source->oneShotCount(), 1u);
  EXPECT_NEAR(source->time(), 0.3f, 1e-5);

  // One-shots alone keep the source playing.
  source->Stop();
  source->PlayOneShot(&shot);
  EXPECT_TRUE(source->isPlaying());
  Frames(3);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, DisabledSourcesNeitherPlayNorKeepPlaying) {
  source->Play();
  // Disabling ends playback at once, before another frame, and later Play calls have no effect.
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->PlayOneShot(&shot);
  EXPECT_FALSE(source->isPlaying());
  Frames(1);
  EXPECT_TRUE(audio.voices().empty());
  source->PlayOneShot(nullptr);  // logged, ignored
}

TEST_F(SourceFixture, PlayOnAwakeStartsTheClipByPathWhenTheObjectIsPlaced) {
  // The object is created unplaced so that the path and loop flag are set before Place, which is
  // when the source starts by itself.
  GameObject& go = world.CreateObjectUnplaced("music", *world.activeScene());
  auto* s = go.AddComponent<AudioSource>();
  s->clipPath = "sounds/music_theme.wav";
  s->loop = true;
  world.Place(go);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_TRUE(s->clip());
  // The same pointer comes back because Audio keeps one clip per path.
  EXPECT_EQ(s->clip(), audio.LoadClip("sounds/music_theme.wav"));
}

TEST_F(SourceFixture, SetTimeClampsIntoTheClip) {
  source->Play();
  source->SetTime(0.5f);
  Frames(1);
  EXPECT_NEAR(source->time(), 0.6f, 1e-5);
  source->SetTime(7.f);
  EXPECT_FLOAT_EQ(source->time(), 1.f);
  source->SetTime(-1.f);
  EXPECT_FLOAT_EQ(source->time(), 0.f);
}

TEST_F(SourceFixture, VoiceGainIsVolumeTimesTheGroupChainAndMuteSilences) {
  auto m = std::make_unique<AudioMixer>();
  m->groups = {{"Master", "", 0}, {"FX", "Master", 0}};
  m->exposedParameters = {{"VolumeMaster", "Master"}, {"VolumeFX", "FX"}};
  m->Build();
  // The reference stays valid after the move below, since moving the unique_ptr does not relocate
  // the mixer.
  AudioMixer& mixer = *m;
  audio.SetMixer(std::move(m));
  source->outputAudioMixerGroup = "FX";
  source->volume = 0.5f;
  source->Play();
  struct Case {
    float master, fx;
    bool mute;
    float want;
  } cases[] = {
      {0, 0, false, 0.5f},  {0, -6.0206f, false, 0.25f}, {-6.0206f, -6.0206f, false, 0.125f},
      {0, -80, false, 0.f}, {0, 0, true, 0.f},
  };
  // Gains multiply along the chain: volume 0.5 with two groups at -6.0206 dB gives 0.5 * 0.5 * 0.5
  // = 0.125. Five cases take 0.5 s, so the 1 s clip is still playing at the end.
  for (auto c : cases) {
    ASSERT_TRUE(mixer.SetFloat("VolumeMaster", c.master));
    ASSERT_TRUE(mixer.SetFloat("VolumeFX", c.fx));
    source->mute = c.mute;
    Frames(1);
    // A silenced voice stays in the list with gain 0, and so keeps its place in the clip.
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_NEAR(audio.voices()[0].gain, c.want, 1e-4) << c.master << " " << c.fx << " " << c.mute;
    EXPECT_EQ(audio.voices()[0].group, "FX");
  }
  EXPECT_EQ(&source->outputGroup()->audioMixer(), &mixer);
  // An unknown group name falls back to the master group rather than to null.
  source->outputAudioMixerGroup = "NoSuchGroup";
  EXPECT_EQ(source->outputGroup(), mixer.master());
  // The backend is handed the same mix.
  auto& silent = static_cast<SilentAudioBackend&>(audio.backend());
  EXPECT_EQ(silent.lastVoices().size(), 1u);
  EXPECT_EQ(silent.lastVoices()[0].id, audio.voices()[0].id);
}

}  // namespace
}  // namespace haunt::test
