/*
 * Loads a two-level progression from JSON and checks that LevelsSystem turns an index into the
 * right level or throws out_of_range. An override notes the level's description instead of loading
 * anything, so no level content is needed.
 */
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "game/framework/LevelsSystem.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

namespace {
struct RecordingLevels : LevelsSystem {
  HAUNT_TYPE(RecordingLevels, LevelsSystem)
 public:
  std::string loaded;

 protected:
  // A null level is recorded as "none", which keeps it apart from the empty string that means this
  // was never called.
  void LoadLevel(LevelConfiguration* level) override { loaded = level ? level->Description : "none"; }
};
HAUNT_REGISTER(RecordingLevels) {}
}  // namespace

using LevelsSystemTest = FrameworkFixture;

TEST_F(LevelsSystemTest, LoadsByIndexAndRejectsOthers) {
  WriteData("Levels/First.json", R"({"type": "LevelConfiguration", "Description": "first"})");
  WriteData("Levels/Second.json", R"({"type": "LevelConfiguration", "Description": "second"})");
  WriteData("Levels/Progression.json",
            R"({"type": "LevelProgression", "levels": ["Levels/First", "Levels/Second"]})");
  World& w = Open();
  auto* a = w.CreateObject("A").AddComponent<RecordingLevels>();
  auto* b = w.CreateObject("B").AddComponent<RecordingLevels>();
  EXPECT_EQ(LevelsSystem::instance(), b);  // the last one created
  a->levelProgression =
      Ref<LevelProgression>(w.GetSystem<AssetDatabase>().Load<LevelProgression>("Levels/Progression"));
  ASSERT_TRUE(a->levelProgression);
  // Indexes count from 0: with two levels, 1 is the last one and 2 is already outside.
  a->LoadLevelByIndex(1);
  EXPECT_EQ(a->loaded, "second");
  EXPECT_THROW(a->LoadLevelByIndex(2), std::out_of_range);
  EXPECT_THROW(a->LoadLevelByIndex(-1), std::out_of_range);
  EXPECT_THROW(b->LoadLevelByIndex(0), std::out_of_range);  // no progression at all
}

}  // namespace haunt
