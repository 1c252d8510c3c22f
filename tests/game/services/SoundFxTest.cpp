#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/ui/UiButton.h"
#include "game/services/MusicFx.h"
#include "game/services/SoundFx.h"
#include "game/services/SoundSettings.h"
#include "game/services/SoundSystem.h"
#include "tests/game/services/ServicesFixture.h"

namespace haunt {
namespace {

// A sound system as the startup sequence brings it up, with every report it makes kept.
struct SoundFxTest : ServicesFixture {
  SoundSystem* sound = nullptr;
  std::vector<std::string> reports;  // "op kind name"

  void Boot() {
    sound = &AddSystem<SoundSystem>();
    auto source = [&](const char* name, const char* group) {
      auto* s = world->CreateObject(name).AddComponent<AudioSource>();
      s->playOnAwake = false;
      s->outputAudioMixerGroup = group;
      return s;
    };
    sound->FXSource = source("FXSource", "FX");
    sound->ComboSequenceFxSource = source("comboSource", "FX");
    sound->musicSource = source("musicSource", "Music");
    SoundSystem::OnReport().Add(this, [this](const SoundReport& r) {
      reports.push_back(std::string(r.op) + " " + r.kind + " " + r.name);
    });
    Init(*sound);
  }
  SoundFx* Fx(Sound s, SoundFxMode mode, const char* name = "fx") {
    auto* fx = world->CreateObject(name).AddComponent<SoundFx>();
    fx->sound = s;
    fx->mode = mode;
    return fx;
  }
  std::string TrackOf(AudioSource& source) {
    for (const MusicElement& e : SoundSettings::Instance()->music)
      if (world->GetSystem<Audio>().LoadClip(e.musicClip) == source.clip()) return e.name;
    return "";
  }
  // The loudest voice of a group in the last mix (0 when none plays).
  float Gain(const std::string& group, bool oneShot) {
    float g = 0;
    for (const AudioVoice& v : world->GetSystem<Audio>().voices())
      if (v.group == group && v.oneShot == oneShot) g = std::max(g, v.gain);
    return g;
  }
};

TEST_F(SoundFxTest, ConsecutiveCombosRiseAcrossEveryFxOfTheSoundAndFallBackAfterAPause) {
  Boot();
  SoundFx* a = Fx(Sound::Scare, SoundFxMode::Combo, "a");
  SoundFx* b = Fx(Sound::Scare, SoundFxMode::Combo, "b");
  a->comboSemitones = b->comboSemitones = 3;
  a->comboMaxSemitones = b->comboMaxSemitones = 6;
  auto pitch = [&] { return sound->ComboSequenceFxSource->pitch; };
  a->Play();
  EXPECT_FLOAT_EQ(pitch(), 1.f);
  Frames(10);  // 0.2 s: still one run
  b->Play();
  EXPECT_NEAR(pitch(), std::pow(1.05946f, 3.f), 1e-5);
  Frames(1);
  a->Play();
  EXPECT_NEAR(pitch(), std::pow(1.05946f, 6.f), 1e-5);
  Frames(1);
  b->Play();
  EXPECT_NEAR(pitch(), std::pow(1.05946f, 6.f), 1e-5) << "capped";
  Frames(150);  // 3 s of quiet ends the run
  a->Play();
  EXPECT_FLOAT_EQ(pitch(), 1.f);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "play fx Scare"), 5);
}

// The combo channel has one pitch, so two scares in one frame would be the same voice twice, in step:
// twice as loud and clipped. They are heard once, and the run goes on from there.
TEST_F(SoundFxTest, CombosInOneFrameAreHeardOnce) {
  Boot();
  SoundFx* a = Fx(Sound::Scare, SoundFxMode::Combo, "a");
  SoundFx* b = Fx(Sound::Scare, SoundFxMode::Combo, "b");
  a->Play();
  b->Play();
  a->Play();
  Frames(1);
  size_t voices = 0;
  for (const AudioVoice& v : world->GetSystem<Audio>().voices()) voices += v.oneShot;
  EXPECT_EQ(voices, 1u);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "play fx Scare"), 1);
  b->Play();
  EXPECT_NEAR(sound->ComboSequenceFxSource->pitch, std::pow(1.05946f, 2.f), 1e-5) << "one step up, not three";
}

TEST_F(SoundFxTest, ALoopPlaysUntilStoppedOrSwitchedOffAndIsReportedOnce) {
  Boot();
  SoundFx* burn = Fx(Sound::LaserBurn, SoundFxMode::Loop);
  burn->Play();
  burn->Play();  // already burning: no second start
  Frames(80);    // longer than the clip: it loops
  AudioSource* source = burn->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(Gain("FX", false), 0.f) << "the loop goes through the effects group";
  burn->Stop();
  EXPECT_FALSE(source->isPlaying());
  burn->Play();
  burn->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying()) << "a hunter switched off mid-burn goes quiet";
  EXPECT_EQ(reports, (std::vector<std::string>{"play fx LaserBurn", "stop fx LaserBurn", "play fx LaserBurn",
                                               "stop fx LaserBurn"}));
}

TEST_F(SoundFxTest, EveryButtonClickTapsWhileTheTapFxLives) {
  Boot();
  GameObject& go = world->CreateObjectUnplaced("taps", *world->activeScene());
  auto* tap = go.AddComponent<SoundFx>();
  tap->sound = Sound::Tap;
  tap->mode = SoundFxMode::Immediate;
  tap->everyButtonClick = true;
  world->Place(go);
  auto* button = world->CreateObject("button").AddComponent<UiButton>();
  button->Click();
  EXPECT_EQ(reports, std::vector<std::string>{"play fx Tap"});
  button->interactable = false;
  button->Click();
  EXPECT_EQ(reports.size(), 1u) << "a button that does not react does not tap";
  button->interactable = true;
  world->DestroyNow(&go);
  button->Click();
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(SoundFxTest, MenuAndPlayMoodsSwitchTracksThroughAFade) {
  Boot();
  const SoundSettings& s = *SoundSettings::Instance();
  sound->PlayMusicFor(MusicMood::Play);
  Frames(10);
  sound->PlayMusicFor(MusicMood::Menu);
  Frames(250);
  const std::string play = ToString(s.playMusic), menu = ToString(s.menuMusic);
  EXPECT_EQ(reports, (std::vector<std::string>{"play music " + play, "fade music " + play,
                                               "stop music " + play, "play music " + menu}));
  auto* fx = world->CreateObject("music").AddComponent<MusicFx>();
  fx->mood = MusicMood::Play;
  Frames(1);  // its start asks for the play track
  EXPECT_EQ(sound->playingMusic(), s.playMusic);
}

// Leaving a menu before its music has faded in: the last request wins. The menu's change, still
// waiting on the fade, must not start the menu track later, and the old fade must not stop the
// theme that started again on the same clip.
TEST_F(SoundFxTest, AQuickMenuAndBackEndsOnThePlayTrack) {
  Boot();
  const SoundSettings& s = *SoundSettings::Instance();
  const std::string play = ToString(s.playMusic);
  sound->PlayMusicFor(MusicMood::Play);
  Frames(10);
  sound->PlayMusicFor(MusicMood::Menu);  // fades the theme first (about 3 s at 50 fps)
  Frames(25);
  sound->PlayMusicFor(MusicMood::Play);  // its own fade is ignored: the theme starts again at once
  reports.clear();
  Frames(300);
  EXPECT_TRUE(sound->musicSource->isPlaying());
  EXPECT_EQ(TrackOf(*sound->musicSource), play);
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_FALSE(sound->isFade());
}

// The player's switches outlive the program: written to the store on disk, read back at the next
// start, and they silence what plays (effects and music alike) until switched on again.
TEST_F(SoundFxTest, SwitchesPersistAcrossARestartAndMuteWhatPlays) {
  // In memory-backed /dev/shm where there is one: the store syncs every write.
  const auto dir = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
  const auto path = dir / ("haunt-sound-switches-" + std::to_string(::getpid()) + ".sqlite3");
  std::filesystem::remove(path);
  Open(DataOptions(path.string()));
  Boot();
  EXPECT_TRUE(sound->SoundOn() && sound->MusicOn()) << "both on by default";
  sound->SetSoundOn(false);
  sound->SetMusicOn(false);

  Open(DataOptions(path.string()));
  Boot();
  EXPECT_FALSE(sound->SoundOn());
  EXPECT_FALSE(sound->MusicOn());
  sound->PlaySoundUnscaled(Sound::Coin);
  EXPECT_EQ(sound->FXSource->oneShotCount(), 0u) << "effects asked for while off are dropped";
  SoundFx* burn = Fx(Sound::LaserBurn, SoundFxMode::Loop);
  burn->Play();
  EXPECT_TRUE(reports.empty()) << "no loop starts while effects are off";
  sound->PlayMusicFor(MusicMood::Play);
  Frames(2);
  EXPECT_TRUE(sound->musicSource->isPlaying()) << "music runs on, unheard";
  EXPECT_LT(Gain("Music", false), 1e-3f);

  sound->SetSoundOn(true);
  sound->SetMusicOn(true);
  sound->PlaySoundUnscaled(Sound::Coin);
  Frames(1);
  EXPECT_GT(Gain("FX", true), 0.5f);
  EXPECT_GT(Gain("Music", false), 0.5f);

  Open(DataOptions(path.string()));
  Boot();
  EXPECT_TRUE(sound->SoundOn() && sound->MusicOn());
  world.reset();
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace haunt
