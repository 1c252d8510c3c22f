/*
 * Tests the services against their data files. The first group uses the shipped settings and
 * scenes: it loads the settings, resolves what they name, and plays a cold start through to the
 * game scene. The second group copies the shipped settings and sounds to a temporary folder, where
 * a test can write its own files and open a world on them to check load errors and the wiring of
 * references. Assets are read when first asked for, so a test writes its files before the first
 * access.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "game/services/Coins.h"
#include "game/services/ProgressSettings.h"
#include "game/services/ProgressSystem.h"
#include "game/services/ResourcesSystem.h"
#include "game/services/RewardsSystem.h"
#include "game/services/RewardsSystemSettings.h"
#include "game/services/SoundSettings.h"
#include "game/services/SoundSystem.h"
#include "tests/game/services/ServicesFixture.h"

namespace haunt {
namespace {

namespace fs = std::filesystem;

using ServicesDataTest = ServicesFixture;

// The shipped examples load, and every clip they name is a playable file.
TEST_F(ServicesDataTest, ShippedSettingsLoadWithPlayableClips) {
  const SoundSettings* sound = SoundSettings::Instance();
  ASSERT_NE(sound, nullptr);
  ASSERT_FALSE(sound->sounds.empty());
  Audio& audio = world->GetSystem<Audio>();
  for (const SoundElement& e : sound->sounds) {
    // A sound's enum value is the hash of its name, so an entry of the data is found in code by
    // casting that hash.
    EXPECT_NE(sound->GetSoundElement(static_cast<Sound>(NameHash(e.name))), nullptr);
    ASSERT_FALSE(e.clips.empty()) << e.name;
    for (const std::string& clip : e.clips) EXPECT_NE(audio.LoadClip(clip), nullptr) << clip;
  }
  for (Music m : {sound->menuMusic, sound->playMusic}) {
    const MusicElement* e = sound->GetMusicElement(m);
    ASSERT_NE(e, nullptr) << "the menu and the play track are named and defined";
    EXPECT_NE(audio.LoadClip(e->musicClip), nullptr) << e->name;
  }
  EXPECT_NE(sound->menuMusic, sound->playMusic);

  const RewardsSystemSettings* rewards = RewardsSystemSettings::Instance();
  ASSERT_NE(rewards, nullptr);
  EXPECT_EQ(rewards->GetResourceType(RewardType::Coins), ResourceTypeRef::Of<Coins>());
  // Pins the number itself, so that a change of the enum's value fails here even if the lookup by
  // name still works.
  EXPECT_EQ(static_cast<int32_t>(RewardType::Coins), 1554778960);
  EXPECT_NE(ProgressSettings::Instance(), nullptr);
  // Stays last, because the calls above are what load the data and log its errors.
  for (auto& l : logs) EXPECT_NE(l.level, LogLevel::Error) << l.msg;
}

// A cold start from the shipped scenes brings every service up, wired as the data says.
TEST_F(ServicesDataTest, ColdStartBringsTheServicesUpFromTheShippedScenes) {
  ASSERT_TRUE(world->GetSystem<SceneManager>().LoadScene("Loading"));
  // The loading scene moves on to the game scene by itself over several steps. The wait is limited
  // to 500 steps of 0.02 s, 10 s of game time, and allows for having no active scene meanwhile.
  for (int i = 0; i < 500 && !(world->activeScene() && world->activeScene()->name() == "Game"); ++i)
    world->Step(0.02);
  ASSERT_TRUE(world->activeScene());
  // The loop also ends when its steps run out, so the scene's name has to be checked again.
  EXPECT_EQ(world->activeScene()->name(), "Game");
  for (auto& l : logs) EXPECT_NE(l.level, LogLevel::Error) << l.msg;

  ResourcesSystem* resources = ResourcesSystem::Instance();
  ASSERT_NE(resources, nullptr);
  EXPECT_FALSE(resources->resources().empty());
  EXPECT_TRUE(store().HasKey("Resource_Coins"));
  SoundSystem* sound = SoundSystem::Instance();
  ASSERT_NE(sound, nullptr);
  // Stops the test here if a reference is missing, since the lines below dereference the sources.
  ASSERT_TRUE(sound->FXSource && sound->ComboSequenceFxSource && sound->musicSource);
  EXPECT_TRUE(sound->FXSource->gameObject().activeInHierarchy());
  EXPECT_TRUE(sound->SoundOn());
  EXPECT_TRUE(sound->MusicOn());
  EXPECT_EQ(sound->FXSource->outputGroup()->name(), "FX");
  EXPECT_EQ(sound->musicSource->outputGroup()->name(), "Music");
  EXPECT_NE(ProgressSystem::Instance(), nullptr);
  EXPECT_NE(RewardsSystem::Instance(), nullptr);
}

// A data root of its own: the shipped settings plus files a test writes.
struct ScratchDataTest : ServicesFixture {
  // The process id keeps test processes running side by side out of each other's folder. Tests
  // within one process share the path, so each clears it before and after.
  fs::path root = fs::temp_directory_path() / ("haunt_services_data_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    // Without the recursive option only files directly in the folder are copied; settings kept in
    // a subfolder would not come along.
    fs::copy(fs::path(HAUNT_SOURCE_DIR) / "data" / "Settings", root / "Settings");
    fs::copy(fs::path(HAUNT_SOURCE_DIR) / "data" / "sounds", root / "sounds");
    WorldOptions o = DataOptions();
    o.dataRoot = root.string();
    Open(o);
  }
  void TearDown() override {
    // The world goes first, so that its data is not deleted while it is still open.
    world.reset();
    fs::remove_all(root);
  }
  // Replaces a file of the same name, such as a copied setting. The temporary stream closes at the
  // end of the statement, so the text can be read by the next one. The folder must already exist,
  // or nothing is written and no error shows.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

TEST_F(ScratchDataTest, AnUnknownResourceClassIsALoadErrorWithItsLocation) {
  Write("Settings/RewardsSystemSettings.json",
        R"({"type": "RewardsSystemSettings", "rewards": [{"name": "Coins", "resourceType": "Coins"},
            {"name": "Gold", "resourceType": "Gold"}]})");
  // One bad entry rejects the whole file, although the Coins entry before it is valid.
  EXPECT_EQ(RewardsSystemSettings::Instance(), nullptr);
  bool found = false;
  // File name and place must stand in the same message; index 1 in the path is the second reward,
  // counted from zero.
  for (auto& l : logs)
    found |= l.level == LogLevel::Error && l.msg.find("RewardsSystemSettings.json") != std::string::npos &&
             l.msg.find("/rewards/1/resourceType: unknown resource class \"Gold\"") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST_F(ScratchDataTest, SoundSystemIsWiredFromSceneData) {
  // Each "ref" on the parent names the "id" of a component further down in the children, so
  // references must resolve across objects and ahead of their definition. With playOnAwake off,
  // music heard later can only come from PlayMusic.
  Write("scenes/Init.json", R"({"objects": [
    {"name": "SoundSystem", "components": [{"type": "SoundSystem", "FXSource": {"ref": "fx"},
      "ComboSequenceFxSource": {"ref": "combo"}, "musicSource": {"ref": "music"}}],
     "children": [
       {"name": "FXSource", "components": [{"type": "AudioSource", "id": "fx", "playOnAwake": false,
         "outputAudioMixerGroup": "FX"}]},
       {"name": "comboSource", "components": [{"type": "AudioSource", "id": "combo", "playOnAwake": false,
         "outputAudioMixerGroup": "FX"}]},
       {"name": "musicSource", "components": [{"type": "AudioSource", "id": "music", "playOnAwake": false,
         "outputAudioMixerGroup": "Music"}]}]}]})");
  ASSERT_TRUE(world->GetSystem<SceneManager>().LoadScene("Init"));
  SoundSystem* sound = SoundSystem::Instance();
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->FXSource && sound->ComboSequenceFxSource && sound->musicSource);
  // All three sources are of one type, so the object's name is what shows that the reference
  // reached the right one.
  EXPECT_EQ(sound->musicSource->gameObject().name(), "musicSource");
  // Loading the scene only creates and wires the system; it is initialised here before music is
  // asked for.
  Init(*sound);
  sound->PlayMusic(Music::Theme, true);
  EXPECT_TRUE(sound->musicSource->isPlaying());
}

}  // namespace
}  // namespace haunt
