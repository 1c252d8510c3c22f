/*
 * Drives the sound system through a stepped world and checks its switches, effect queue, combo
 * pitch and music fades by what reaches the mixer, the sources and the preference store. A test
 * calls Boot to wire three sources and initialize, requests a sound or track, and lets Run advance
 * real time frame by frame. Run also notes when new effect voices appear, which the queue tests
 * read. Cases that loop call SetUp again for a fresh world, so Boot must follow to refresh the
 * cached pointers. Two tests need no world: they exercise the queue and the decibel conversion
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "game/services/AudioExtensions.h"
#include "game/services/SoundSettings.h"
#include "game/services/SoundSystem.h"
#include "tests/game/services/ServicesFixture.h"

namespace haunt {
namespace {

struct SoundTest : ServicesFixture {
  SoundSystem* sound = nullptr;
  SoundSettings* settings = nullptr;
  // Ids of one-shot voices already noted. A voice stays in the mix for many frames, so without
  // this set one effect would be counted once per frame.
  std::set<uint64_t> seenVoices;
  std::vector<double> fxPlays;  // real time of each new effect voice

  AudioSource* AddSource(const char* name, const char* group) {
    auto* s = world->CreateObject(name).AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->outputAudioMixerGroup = group;
    return s;
  }
  void Boot() {
    sound = &AddSystem<SoundSystem>();
    sound->FXSource = AddSource("FXSource", "FX");
    sound->ComboSequenceFxSource = AddSource("comboSource", "FX");
    sound->musicSource = AddSource("musicSource", "Music");
    Init(*sound);
    settings = SoundSettings::Instance();
    ASSERT_NE(settings, nullptr);
    // The timings below are worked out for this length, whatever the shipped data tunes it to.
    settings->musicFadeOutLength = 1.5f;
  }
  Audio& audio() { return world->GetSystem<Audio>(); }
  AudioMixer& mixer() { return audio().mixer(); }
  float Decibels(const char* parameter) {
    float dB = 1;
    EXPECT_TRUE(mixer().GetFloat(parameter, dB));
    return dB;
  }
  // Steps frames, noting when a new one-shot starts on the effect source.
  void Run(double seconds, double dt = 0.02) {
    // The tiny subtraction absorbs rounding in the summed frame times, so a run that divides
    // evenly into frames does not take one frame too many.
    const double until = world->time().realtimeSinceStartup + seconds - 1e-9;
    while (world->time().realtimeSinceStartup < until) {
      world->Step(dt);
      for (const AudioVoice& v : audio().voices())
        if (v.oneShot && seenVoices.insert(v.id).second && sound->FXSource->oneShotCount() > 0)
          fxPlays.push_back(world->time().realtimeSinceStartup);
    }
  }
};

TEST_F(SoundTest, SwitchesComeFromTheStoreAndDriveTheMixers) {
  // Both values are written before Boot, because initialization is what reads them.
  store().SetInt("SoundOn", 0);
  store().SetInt("MusicOn", 5);  // anything but 1 is off
  Boot();
  EXPECT_FALSE(sound->SoundOn());
  EXPECT_FALSE(sound->MusicOn());
  EXPECT_FLOAT_EQ(Decibels("VolumeFX"), -80);
  EXPECT_FLOAT_EQ(Decibels("VolumeMusic"), -80);
  // The odd 5 has been normalized: the store now holds the 0 that the switch stands for.
  EXPECT_EQ(store().GetInt("MusicOn"), 0);

  sound->SetSoundOn(true);
  EXPECT_FLOAT_EQ(Decibels("VolumeFX"), 0);
  EXPECT_EQ(store().GetInt("SoundOn"), 1);
}

TEST_F(SoundTest, QueuedEffectsAreSpacedAndStaleOnesDropAfterAHitch) {
  struct Case {
    double hitch;  // a long frame right after the first effect played
    size_t plays;
    float timeScale;  // the queue runs on real time, so a paused game does not hold it
  };
  // All three requests share one moment and play 0.1 s apart. After the first, a 0.3 s hitch
  // leaves the second about 0.4 s old, still played, and the third about 0.5 s old, dropped. A 0.6
  // s hitch makes both too old.
  for (const Case c : {Case{0.0, 3, 1.f}, Case{0.3, 2, 1.f}, Case{0.6, 1, 1.f}, Case{0.0, 3, 0.f}}) {
    SCOPED_TRACE(testing::Message() << c.hitch << " / " << c.timeScale);
    SetUp();
    fxPlays.clear();
    seenVoices.clear();
    // Set on the new world that SetUp has just opened; a value set before it would be lost with
    // the old one.
    world->time().timeScale = c.timeScale;
    Boot();
    Run(0.5);  // a quiet spell first
    const double requested = world->time().realtimeSinceStartup;
    for (int i = 0; i < 3; ++i) sound->PlaySound(Sound::Coin);
    while (fxPlays.empty()) Run(0.02);
    EXPECT_NEAR(fxPlays[0] - requested, 0.1, 0.021);
    // The step is as long as the whole run, so the hitch is a single frame.
    if (c.hitch > 0) Run(c.hitch, c.hitch);
    Run(1.0);
    EXPECT_EQ(fxPlays.size(), c.plays);
    EXPECT_TRUE(sound->queue().empty());
    if (c.hitch == 0) {
      ASSERT_EQ(fxPlays.size(), 3u);
      // The slack grows by one 0.02 s frame per effect, since each spacing can end only on a frame
      // boundary and the overshoots add up.
      EXPECT_NEAR(fxPlays[1] - requested, 0.2, 0.041);
      EXPECT_NEAR(fxPlays[2] - requested, 0.3, 0.061);
      EXPECT_GE(fxPlays[2] - fxPlays[1], 0.1 - 1e-6);
    }
  }
}

TEST_F(SoundTest, EffectsRequestedWhileOffAreDroppedNotQueued) {
  Boot();
  sound->SetSoundOn(false);
  sound->PlaySound(Sound::Coin);
  sound->PlaySoundUnscaled(Sound::Coin);
  EXPECT_TRUE(sound->queue().empty());
  // Switching back on would release anything that had been held back, so a second of silence
  // proves the requests were discarded.
  sound->SetSoundOn(true);
  Run(1.0);
  EXPECT_TRUE(fxPlays.empty());
}

TEST(SoundQueueTest, UnscaledEntriesAreNeverStale) {
  SoundQueue q;
  q.Push(SoundWithTime(Sound::Leap));
  // A request time of 0 against a clock of 100 is far beyond the 0.5 s limit, while the entry
  // above carries no explicit time and is exempt from that check.
  q.Push(SoundWithTime(Sound::Coin, 0.f));
  EXPECT_EQ(q.Advance(0.05f, 100.f, 0.1f, 0.5f), std::nullopt);  // still spacing
  EXPECT_EQ(q.Advance(0.05f, 100.f, 0.1f, 0.5f), Sound::Leap);
  EXPECT_EQ(q.Advance(0.1f, 100.f, 0.1f, 0.5f), std::nullopt);  // taken but dropped: requested long ago
  // A stale entry still leaves the queue and becomes the working sound; only its playback is
  // withheld.
  EXPECT_EQ(q.workingSound().sound, Sound::Coin);
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.Advance(5.f, 100.f, 0.1f, 0.5f), std::nullopt);
  EXPECT_EQ(q.timer(), 0.f);  // the timer rests while the queue is empty
}

TEST_F(SoundTest, ImmediateEffectsAndComboPitch) {
  Boot();
  sound->PlaySoundUnscaled(Sound::Leap);
  EXPECT_EQ(sound->FXSource->oneShotCount(), 1u);

  struct Case {
    int semitones;
    float pitch;
  };
  // Each semitone multiplies the pitch by about 1.05946, a rounded factor, so twelve of them give
  // roughly 1.99993 and an octave up stays just under 2.
  for (const Case c : {Case{0, 1.f}, Case{12, 1.99999f}, Case{-12, 0.5f}}) {
    sound->PlayComboSequenceSound(Sound::Coin, c.semitones);
    EXPECT_NEAR(sound->ComboSequenceFxSource->pitch, c.pitch, 1e-4) << c.semitones;
  }
  EXPECT_LT(sound->ComboSequenceFxSource->pitch, 0.5f + 1e-4);
  // Calls made straight to the system are not merged within a frame, unlike combos played through
  // SoundFx: three calls give three one-shots.
  EXPECT_EQ(sound->ComboSequenceFxSource->oneShotCount(), 3u);
  sound->PlayComboSequenceSound(Sound::Coin, 12);
  EXPECT_LT(sound->ComboSequenceFxSource->pitch, 2.f);
}

TEST_F(SoundTest, UnknownIdentifiersAreReportedInRussian) {
  Boot();
  sound->PlaySoundUnscaled(static_cast<Sound>(777));
  EXPECT_EQ(sound->FXSource->oneShotCount(), 0u);
  EXPECT_TRUE(Logged(LogLevel::Error, "SoundSettings - Не найден звук типа 777!"));

  sound->PlayMusic(Music::Theme, true);
  // The lookup of the unknown track comes after the fade, so its error is logged only once the
  // theme has stopped.
  sound->PlayMusic(static_cast<Music>(5), true);  // fades the theme, then finds nothing to play
  Run(3.2);                                       // at 50 fps a 1.5 s fade takes about 3 s
  EXPECT_FALSE(sound->musicSource->isPlaying());
  EXPECT_TRUE(Logged(LogLevel::Error, "SoundSettings - Не найдена музыка типа 5!"));
}

TEST_F(SoundTest, MusicSwitchRewindsOnlyWhenItChanges) {
  Boot();
  sound->PlayMusic(Music::Theme, true);
  Run(0.5);
  ASSERT_TRUE(sound->musicSource->isPlaying());
  const float before = sound->musicSource->time();
  EXPECT_GT(before, 0.3f);
  int writes = 0;
  store().onWrite = [&](const std::string& key, std::optional<int>) { writes += key == "MusicOn"; };
  // The music is already on, so the position is kept, yet the preference is written all the same.
  sound->SetMusicOn(true);
  EXPECT_FLOAT_EQ(sound->musicSource->time(), before);
  EXPECT_EQ(writes, 1);

  sound->SetMusicOn(false);
  EXPECT_FLOAT_EQ(sound->musicSource->time(), 0);
  EXPECT_FLOAT_EQ(Decibels("VolumeMusic"), -80);
  EXPECT_TRUE(sound->musicSource->isPlaying());  // on, but silent
  EXPECT_EQ(store().GetInt("MusicOn"), 0);
}

TEST_F(SoundTest, SameMusicTwiceIsIgnored) {
  Boot();
  sound->PlayMusic(Music::Theme, true);
  Run(0.5);
  const float before = sound->musicSource->time();
  sound->PlayMusic(Music::Theme, true);
  Run(0.1);
  EXPECT_FALSE(sound->isFade());
  // The position has moved on by just the 0.1 s that was run, so the second request did not
  // restart the clip.
  EXPECT_NEAR(sound->musicSource->time(), before + 0.1f, 1e-3);
  EXPECT_TRUE(sound->musicSource->loop);
  EXPECT_EQ(sound->playingMusic(), Music::Theme);
}

TEST_F(SoundTest, FadeLastsOneStepOfItsLengthPerFortyMillisecondWait) {
  struct Case {
    double dt;
    double stillFading, over;  // seconds after the fade starts
  };
  // 1.5 s nominal: at 25 fps it takes about 1.5 s; at 100 fps each 0.04 s wait spans
  // four frames but moves the fade by one frame's time, so it takes about 6 s.
  for (const Case c : {Case{0.04, 1.4, 1.6}, Case{0.01, 5.9, 6.2}}) {
    SCOPED_TRACE(c.dt);
    SetUp();
    Boot();
    sound->musicSource->volume = 0.8f;
    sound->PlayMusic(Music::Theme, true);
    Run(0.2, c.dt);
    sound->FadeOutMusic();
    sound->FadeOutMusic();  // ignored while the first runs
    EXPECT_TRUE(sound->isFade());
    Run(c.stillFading / 2, c.dt);
    // The volume falls in a straight line by 0.64 over the whole fade, ending near 0.16 rather
    // than at silence. At 25 fps the check at 0.7 s expects 0.8 - 0.32 * 0.875 = 0.52.
    EXPECT_NEAR(sound->musicSource->volume, 0.8f - 0.64f * 0.5f * float(c.stillFading / c.over), 0.05);
    Run(c.stillFading / 2, c.dt);
    EXPECT_TRUE(sound->isFade());
    EXPECT_TRUE(sound->musicSource->isPlaying());
    EXPECT_LT(sound->musicSource->volume, 0.8f * 0.3f);
    Run(c.over - c.stillFading, c.dt);
    EXPECT_FALSE(sound->isFade());
    EXPECT_FALSE(sound->musicSource->isPlaying());
    // The starting volume comes back once the source has stopped, so the next track is not left
    // quiet.
    EXPECT_FLOAT_EQ(sound->musicSource->volume, 0.8f);
  }
}

// A fade length of zero or less in the data: one step, then the source stops as usual.
TEST_F(SoundTest, NonPositiveFadeLengthEndsAfterOneStep) {
  for (float length : {0.f, -1.5f}) {
    SCOPED_TRACE(length);
    SetUp();
    Boot();
    // Must follow Boot, which sets the length to 1.5.
    settings->musicFadeOutLength = length;
    sound->musicSource->volume = 0.8f;
    sound->PlayMusic(Music::Theme, true);
    Run(0.2);
    sound->FadeOutMusic();
    Run(0.1);
    EXPECT_FALSE(sound->isFade());
    EXPECT_FALSE(sound->musicSource->isPlaying());
    EXPECT_FLOAT_EQ(sound->musicSource->volume, 0.8f);
  }
}

TEST_F(SoundTest, ChangingMusicFadesTheOldTrackFirst) {
  Boot();
  settings->music.push_back({"Rain", "sounds/music_menu.wav"});
  // A music identifier is the hash of the entry's name, so a track added at run time can be
  // requested without an enum constant.
  const auto rain = static_cast<Music>(NameHash("Rain"));
  sound->PlayMusic(Music::Theme, true);
  Run(0.2);
  sound->PlayMusic(rain, false);
  EXPECT_TRUE(sound->isFade());
  Run(2.0);
  EXPECT_EQ(sound->musicSource->clip(), audio().LoadClip("sounds/music_theme.wav"));  // still fading
  Run(1.2);
  EXPECT_EQ(sound->musicSource->clip(), audio().LoadClip("sounds/music_menu.wav"));
  EXPECT_FALSE(sound->musicSource->loop);
  EXPECT_EQ(sound->playingMusic(), rain);
}

// A change of music during a fade goes ahead at once; the fade must leave the new track alone.
TEST_F(SoundTest, MusicChangedDuringAFadeKeepsPlaying) {
  Boot();
  settings->music.push_back({"Rain", "sounds/music_menu.wav"});
  const auto rain = static_cast<Music>(NameHash("Rain"));
  sound->musicSource->volume = 0.8f;
  sound->PlayMusic(Music::Theme, true);
  Run(0.2);
  sound->FadeOutMusic();
  Run(0.5);
  sound->PlayMusic(rain, true);  // its own fade is ignored: the change goes ahead at once
  EXPECT_EQ(sound->musicSource->clip(), audio().LoadClip("sounds/music_menu.wav"));
  Run(0.1);
  EXPECT_FALSE(sound->isFade());
  EXPECT_FLOAT_EQ(sound->musicSource->volume, 0.8f);
  // Longer than the fade had left, so a fade that was still running would have stopped the new
  // track by now.
  Run(4.0);
  EXPECT_TRUE(sound->musicSource->isPlaying());
  EXPECT_FLOAT_EQ(sound->musicSource->volume, 0.8f);
  EXPECT_EQ(sound->musicSource->clip(), audio().LoadClip("sounds/music_menu.wav"));
}

TEST_F(SoundTest, TwoTracksPlayOnTwoSourcesOfTheMusicObject) {
  Boot();
  settings->music.push_back({"Rain", "sounds/music_menu.wav"});
  const auto rain = static_cast<Music>(NameHash("Rain"));
  sound->musicSource->volume = 0.6f;
  sound->PlayMusic(Music::Theme, Music::Theme, true, false);  // the same track twice: ignored
  EXPECT_EQ(sound->musicSource->gameObject().GetComponents<AudioSource>().size(), 1u);

  sound->PlayMusic(Music::Theme, rain, true, false);
  auto sources = sound->musicSource->gameObject().GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0]->clip(), audio().LoadClip("sounds/music_theme.wav"));
  EXPECT_EQ(sources[1]->clip(), audio().LoadClip("sounds/music_menu.wav"));
  EXPECT_TRUE(sources[1]->isPlaying());
  EXPECT_TRUE(sources[1]->loop);
  // The added source takes over the volume of the main one.
  EXPECT_FLOAT_EQ(sources[1]->volume, 0.6f);

  // The added source goes through the music mixer, so the music switch silences it too.
  sound->SetMusicOn(false);
  // Two frames, so that the voices read below come from a mix made after the switch.
  Run(0.04);
  int tracks = 0;
  for (const AudioVoice& v : audio().voices())
    if (!v.oneShot) {
      ++tracks;
      EXPECT_LT(v.gain, 1e-3f) << v.group;
    }
  // Muted tracks stay in the mix; the count also keeps the loop from passing because it found no
  // voices.
  EXPECT_EQ(tracks, 2);
  sound->SetMusicOn(true);

  // Naming a track fades only the source playing it, and the theme carries on.
  sound->FadeOutMusic(rain);
  Run(3.2);
  EXPECT_FALSE(sources[1]->isPlaying());
  EXPECT_TRUE(sources[0]->isPlaying());
}

TEST(AudioExtensionsTest, LinearVolumeOverDecibels) {
  std::unique_ptr<AudioMixer> mixer = AudioMixer::CreateDefault();
  struct Case {
    float set, dB, get;
  };
  // Volume 0 to 1 maps evenly onto -80 to 0 dB: 0.5 * 80 - 80 = -40. Input outside the range is
  // clamped first, so 2 sets 0 dB and reads back as 1.
  for (const Case c :
       {Case{0.5f, -40, 0.5f}, Case{0, -80, 0}, Case{1, 0, 1}, Case{2, 0, 1}, Case{-1, -80, 0}}) {
    AudioExtensions::SetVolume(*mixer, "VolumeFX", c.set);
    float dB = 1;
    ASSERT_TRUE(mixer->GetFloat("VolumeFX", dB));
    EXPECT_FLOAT_EQ(dB, c.dB) << c.set;
    EXPECT_FLOAT_EQ(AudioExtensions::GetVolume(*mixer, "VolumeFX"), c.get) << c.set;
  }
  // Reading clamps as well: 15 dB would come out as 95 / 80, about 1.19, and -100 dB as -0.25.
  mixer->SetFloat("VolumeMusic", 15);
  EXPECT_FLOAT_EQ(AudioExtensions::GetVolume(*mixer, "VolumeMusic"), 1);
  mixer->SetFloat("VolumeMusic", -100);
  EXPECT_FLOAT_EQ(AudioExtensions::GetVolume(*mixer, "VolumeMusic"), 0);
  EXPECT_FLOAT_EQ(AudioExtensions::GetVolume(*mixer, "NoSuchParameter"), 0);
}

}  // namespace
}  // namespace haunt
