/*
 * Checks how experience points and progress levels are raised, stored and announced, and how
 * levels unlock features. Both values are kept as resources, so tests set starting points through
 * the resources system and make the changes under test through the progress system. Its callbacks
 * and the matching global events are recorded in one list, which lets a test check their order as
 * well as their number. The settings are edited in place to choose thresholds and switches before
 * the calls that use them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "game/services/GlobalEventsSystem.h"
#include "game/services/ProgressLevel.h"
#include "game/services/ProgressSettings.h"
#include "game/services/ProgressSystem.h"
#include "game/services/ResourcesSystem.h"
#include "game/services/XP.h"
#include "tests/game/services/ServicesFixture.h"

namespace haunt {
namespace {

// Compared with the logged text as a whole. If the wording changes there, it has to change here
// too, or the check that expects no such error would pass without testing anything.
const std::string kXPOff =
    "[ProgressSystem] - В настройках системы прогресса отключено использование XP, но произошел запрос на "
    "использование его или связанных с ним настроек! Включите использование XP, либо не используйте его в "
    "коде!";

struct ProgressTest : ServicesFixture {
  ResourcesSystem* rs = nullptr;
  ProgressSystem* ps = nullptr;
  ProgressSettings* settings = nullptr;
  std::vector<std::string> events;  // system callbacks and global events, in order

  // The progress system is initialised last, after the resources that hold its values and the
  // events it announces through. The listeners are added after that, so the list starts without
  // anything raised during start-up.
  void SetUp() override {
    ServicesFixture::SetUp();
    rs = &AddSystem<ResourcesSystem>();
    Init(*rs);
    auto& ge = AddSystem<GlobalEventsSystem>();
    Init(ge);
    ps = &AddSystem<ProgressSystem>();
    Init(*ps);
    settings = ProgressSettings::Instance();
    ASSERT_NE(settings, nullptr);
    ps->OnProgressLevelChanged.Add(this, [this](int v) { events.push_back("level " + std::to_string(v)); });
    ps->OnXPChanged.Add(this, [this](int v) { events.push_back("xp " + std::to_string(v)); });
    GlobalEventsSystem::Subscribe(GlobalEventType::ProgressLevelChanged, this,
                                  [this] { events.push_back("ProgressLevelChanged"); });
    GlobalEventsSystem::Subscribe(GlobalEventType::XPChanged, this,
                                  [this] { events.push_back("XPChanged"); });
  }
  // Entry i is the amount of XP that opens level i + 1. With clear on, that amount is then
  // deducted, and XP beyond it carries over towards the next level.
  void Configure(std::vector<int> levels, bool useXP, bool openWithXP, bool clear) {
    settings->levelSettings.clear();
    for (int x : levels) settings->levelSettings.push_back({x});
    settings->UseXP = useXP;
    settings->OpenLevelsWithXP = openWithXP;
    settings->ClearXPAfterEachLevel = clear;
  }
};

TEST_F(ProgressTest, LevelChangesAreStoredAnnouncedAndSkippedWhenUnchanged) {
  // Setting the resource directly raises no progress events, which is why the list below holds
  // only the change to 4. Other tests rely on this to set a starting level quietly.
  rs->SetResource<ProgressLevel>(3);
  ps->OpenNextLevel();
  EXPECT_EQ(store().GetInt("Resource_ProgressLevel"), 4);
  EXPECT_EQ(events, (std::vector<std::string>{"level 4", "ProgressLevelChanged"}));

  events.clear();
  ps->UnlockAllLevels();
  EXPECT_EQ(ps->CurrentProgressLevel(), 999);
  EXPECT_EQ(events, (std::vector<std::string>{"level 999", "ProgressLevelChanged"}));

  rs->SetResource<ProgressLevel>(0);
  events.clear();
  logs.clear();
  Configure({10}, false, false, false);
  ps->ResetProgress();  // already 0, XP unused: nothing at all
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Count(LogLevel::Error, kXPOff), 0);
}

TEST_F(ProgressTest, XPRaisesTheLevelChain) {
  struct Case {
    const char* what;
    std::vector<int> levels;
    bool clear;
    std::vector<int> adds;
    int level, xp;
    std::vector<std::string> events;  // for the last add
  };
  // With thresholds 10 and 10 and clearing on, adding 25 pays 10 for level 1, leaving 15, then 10
  // for level 2, leaving 5. Each payment is announced before the level it opens, and the callback
  // before its global event. Once the list has run out, further XP is still stored and announced
  // but opens nothing.
  const std::vector<Case> cases = {
      {"short of the first", {10}, false, {5}, 0, 5, {"xp 5", "XPChanged"}},
      {"reaches the first, keeps XP",
       {10},
       false,
       {5, 5},
       1,
       10,
       {"xp 10", "XPChanged", "level 1", "ProgressLevelChanged"}},
      {"reaches the first, clears XP",
       {10},
       true,
       {5, 5},
       1,
       0,
       {"xp 10", "XPChanged", "xp 0", "XPChanged", "level 1", "ProgressLevelChanged"}},
      {"stops short of the second",
       {10, 20},
       true,
       {25},
       1,
       15,
       {"xp 25", "XPChanged", "xp 15", "XPChanged", "level 1", "ProgressLevelChanged"}},
      {"two levels at once",
       {10, 10},
       true,
       {25},
       2,
       5,
       {"xp 25", "XPChanged", "xp 15", "XPChanged", "level 1", "ProgressLevelChanged", "xp 5", "XPChanged",
        "level 2", "ProgressLevelChanged"}},
      {"past the end of the list", {10}, false, {50, 50}, 1, 100, {"xp 100", "XPChanged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rs->SetResource<ProgressLevel>(0);
    rs->SetResource<XP>(0);
    Configure(c.levels, true, true, c.clear);
    for (int add : c.adds) {
      // Emptied before each add, so what remains after the loop belongs to the last one, as the
      // expected lists assume.
      events.clear();
      ps->AddXP(add);
    }
    EXPECT_EQ(ps->CurrentProgressLevel(), c.level);
    EXPECT_EQ(ps->CurrentXP(), c.xp);
    EXPECT_EQ(store().GetInt("Resource_XP"), c.xp);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(ProgressTest, LevelsAreNotOpenedByXPWhenSwitchedOffOrAllUnlocked) {
  Configure({10}, true, false, false);
  ps->AddXP(15);
  EXPECT_EQ(ps->CurrentProgressLevel(), 0);

  Configure({10, 10}, true, true, false);
  // Level 999 lies far beyond the two entries, so the XP that follows must neither look for a
  // threshold there nor pull the level back.
  ps->UnlockAllLevels();
  ps->AddXP(100);
  EXPECT_EQ(ps->CurrentProgressLevel(), 999);
}

// A sum past the largest int must not wrap and be stored as 0.
TEST_F(ProgressTest, OverflowingChangesLeaveTheValuesAlone) {
  Configure({}, true, true, false);
  // Adding 5 to this, or 1 to the level below, would exceed the int range. Such a change is
  // refused whole: the value is not capped at the limit, and no event is raised.
  rs->SetResource<XP>(INT_MAX - 1);
  rs->SetResource<ProgressLevel>(INT_MAX);
  events.clear();
  ps->AddXP(5);
  ps->OpenNextLevel();
  EXPECT_EQ(ps->CurrentXP(), INT_MAX - 1);
  EXPECT_EQ(ps->CurrentProgressLevel(), INT_MAX);
  EXPECT_EQ(store().GetInt("Resource_XP"), INT_MAX - 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(ProgressTest, UsingXPWhileSwitchedOffComplainsButGoesAhead) {
  Configure({10}, false, true, false);
  ps->AddXP(12);
  // At least one, because a single call may touch XP more than once and complain each time.
  EXPECT_GE(Count(LogLevel::Error, kXPOff), 1);
  EXPECT_EQ(rs->GetResourceCount<XP>(), 12);
  EXPECT_EQ(ps->CurrentProgressLevel(), 1);
}

TEST_F(ProgressTest, FeatureUnlockingAndUnknownFeatures) {
  // The number is the level a feature needs, and its type is the hash of its name. Shop needs 0
  // and is open from the start; Arena opens on reaching exactly 2.
  settings->featureSettings = {{"Shop", "", 0}, {"Arena", "", 2}};
  const auto shop = static_cast<GameFeatureType>(NameHash("Shop"));
  const auto arena = static_cast<GameFeatureType>(NameHash("Arena"));
  EXPECT_TRUE(ps->FeatureIsUnlocked(shop));
  EXPECT_FALSE(ps->FeatureIsUnlocked(arena));
  rs->SetResource<ProgressLevel>(2);
  EXPECT_TRUE(ps->FeatureIsUnlocked(arena));

  const auto unknown = static_cast<GameFeatureType>(12345);
  // An unknown type both throws and logs, with different texts that each carry the number. The
  // exception is caught by hand so that its message can be compared, and the explicit failure
  // covers a call that returns normally.
  try {
    ps->FeatureIsUnlocked(unknown);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Не найдено фичи типа 12345 в настройках ProgressSettings!");
  }
  EXPECT_TRUE(Logged(LogLevel::Error, "ProgressSettings - Не найдена фича типа 12345!"));
}

}  // namespace
}  // namespace haunt
