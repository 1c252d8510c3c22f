/*
 * Checks the goal line of the HUD and the coins paid after a win. The fixture starts the resources
 * and rewards systems, stores the level index and puts up a canvas; each test hangs its own
 * elements under that canvas, adds the component it needs and drives it with calls, events and
 * frames. Results are read from the label texts, the coin count and the position of the flying
 * picture. Labels, counter and layer are assigned before the first frame runs.
 */
#include <glm/geometric.hpp>

#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "game/level/LevelGoalUiController.h"
#include "game/level/LevelReward.h"
#include "game/services/Coins.h"
#include "game/services/ResourcesSystem.h"
#include "game/services/RewardsSystem.h"
#include "game/townsfolk/EndGameGhostMode.h"
#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

// The HUD's canvas over running resources and rewards systems, playing the third level.
struct GoalAndRewardTest : GameFixture {
  ResourcesSystem* resources = nullptr;
  GameObject* canvasGo = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    resources = world->CreateObject("ResourcesSystem").AddComponent<ResourcesSystem>();
    auto* rewards = world->CreateObject("RewardsSystem").AddComponent<RewardsSystem>();
    // Start-up is asynchronous, so the world is stepped until the task ends, for at most 10 steps
    // of 0.02 s. Resources are up before rewards begin.
    for (PlinthSystemBase* s : std::initializer_list<PlinthSystemBase*>{resources, rewards}) {
      Task<void> t = s->InitializeAsync();
      for (int i = 0; i < 10 && !t.done(); ++i) world->Step(0.02);
      ASSERT_TRUE(t.done() && !t.failed());
    }
    // The index counts from zero: 2 reads as "Level 3" on the HUD and picks the third entry of a
    // coin list.
    world->GetSystem<Prefs>().store().SetInt("CurrentLevelIndex", 2);
    canvasGo = &world->CreateObject("HUD");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
  }
  RectTransform& Rect(const char* name, glm::vec2 anchor, glm::vec2 size) {
    GameObject& go = world->CreateObject(name);
    go.transform().SetParent(&canvasGo->transform(), false);
    auto* r = go.AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->sizeDelta = size;
    return *r;
  }
  UiText& Text(const char* name) {
    return *Rect(name, {0.5f, 1}, {400, 80}).gameObject().AddComponent<UiText>();
  }
};

TEST_F(GoalAndRewardTest, TheGoalLineNamesTheLevelAndCountsTheCitizensLeft) {
  auto* mode = world->CreateObject("Mode").AddComponent<EndGameGhostMode>();
  UiText& level = Text("Level");
  UiText& left = Text("Left");
  auto* goal = world->CreateObject("Goal").AddComponent<LevelGoalUiController>();
  goal->levelLabel = &level;
  goal->citizensLabel = &left;
  for (int i = 0; i < 3; ++i) mode->AddCitizen();
  // All three citizens join before this frame, so the line opens with 3 on both sides; afterwards
  // only the left number falls.
  Frames(1);
  EXPECT_EQ(level.text, "Level 3");
  EXPECT_EQ(left.text, "3 / 3");
  mode->DecreaseCitizens();
  Frames(1);
  EXPECT_EQ(left.text, "2 / 3");
  // The win steps the stored index at once; the HUD still names the level that was won.
  world->GetSystem<Prefs>().store().SetInt("CurrentLevelIndex", 3);
  // Two citizens lost within one frame both count: the line goes from 2 straight to 0.
  mode->DecreaseCitizens();
  mode->DecreaseCitizens();
  Frames(1);
  EXPECT_EQ(level.text, "Level 3");
  EXPECT_EQ(left.text, "0 / 3");
}

TEST_F(GoalAndRewardTest, CoinsPerLevelComeFromTheListAndItsLastEntryServesTheRest) {
  auto* reward = world->CreateObject("Reward").AddComponent<LevelReward>();
  reward->coinsPerLevel = {5, 7};
  struct Case {
    int index, coins;
  };
  // Indices 0 and 1 read their own entries; 6 is past the end and takes the last one, 7; -1 earns
  // nothing instead of taking the first.
  for (const Case c : {Case{0, 5}, Case{1, 7}, Case{6, 7}, Case{-1, 0}})
    EXPECT_EQ(reward->CoinsFor(c.index), c.coins) << c.index;
  reward->coinsPerLevel.clear();
  EXPECT_EQ(reward->CoinsFor(0), 0);
}

// After a win the coins are granted, and their picture flies from the middle of the screen to
// the counter, landing on it: it ends where the counter is, then goes.
TEST_F(GoalAndRewardTest, TheRewardFliesToTheCounterAndLandsOnIt) {
  RectTransform& counter = Rect("Coins", {1, 1}, {460, 80});
  counter.anchoredPosition = {-40, -40};
  RectTransform& layer = Rect("RewardLayer", {0, 0}, {0, 0});
  // Rect pins both anchors to one point; moving the upper one to the far corner stretches the
  // zero-sized layer over the canvas.
  layer.anchorMax = {1, 1};
  auto* reward = world->CreateObject("Reward").AddComponent<LevelReward>();
  // Only the entry for the stored index 2 is 9, so a total of 109 also shows that the right entry
  // was paid.
  reward->coinsPerLevel = {5, 5, 9};
  reward->counter = &counter;
  reward->layer = &layer;
  reward->delay = 0.3f;
  resources->SetResource<Coins>(100);

  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);  // a second result pays nothing more
  Seconds(0.2);
  EXPECT_EQ(resources->GetResourceCount<Coins>(), 100) << "paid after the delay";
  // 0.32 s have now passed against a delay of 0.3 s.
  Seconds(0.12);
  EXPECT_EQ(resources->GetResourceCount<Coins>(), 109);
  ASSERT_NE(reward->flight(), nullptr);
  // Looks the picture up afresh on each call, so it may be called only while flight() is not null.
  auto centre = [&] { return reward->flight()->GetComponent<RectTransform>()->screenRect().center(); };
  const glm::vec2 target = counter.screenRect().center();
  EXPECT_NEAR(centre().x, 540, 2);
  EXPECT_NEAR(centre().y, 960, 2);
  float closest = glm::length(centre() - target), start = closest;
  glm::vec2 last = centre();
  float counterScale = 1;
  for (int i = 0; i < 100 && reward->flight(); ++i) {
    // Read before the frame, because the picture may be gone after it; the final value is the last
    // place it was seen.
    last = centre();
    closest = std::min(closest, glm::length(last - target));
    Frames(1);
    counterScale = std::max(counterScale, counter.transform().localScale().x);
  }
  EXPECT_GT(start, 500.f);
  EXPECT_TRUE(reward->landed());
  EXPECT_EQ(reward->flight(), nullptr) << "the picture goes once it has landed";
  EXPECT_LT(glm::length(last - target), 2.f) << "it lands on the counter";
  // The bounce can outlast the picture, so the peak scale is followed for 25 more frames before
  // the counter must be back at 1.
  for (int i = 0; i < 25; ++i) {
    Frames(1);
    counterScale = std::max(counterScale, counter.transform().localScale().x);
  }
  EXPECT_GT(counterScale, 1.1f) << "the counter bounces as the coins land";
  EXPECT_FLOAT_EQ(counter.transform().localScale().x, 1.f);
  EXPECT_EQ(resources->GetResourceCount<Coins>(), 109);
}

}  // namespace
}  // namespace haunt
