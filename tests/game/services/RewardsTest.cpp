/*
 * Pays rewards through the rewards system into the resource system and checks the order of what
 * follows. Coin notifications, the test visualization and completion callbacks append to one
 * shared trace, so comparing that vector proves their order: grants first, then the visualization,
 * then the callback. SetUp brings up the resource system before the rewards system and subscribes
 * to coins before a reward is given. The failure tests show that a bad entry stops the rest of the
 * grant, callback included. The last test follows the default visualization through its timeline
 * frame by frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/framework/DebugSettings.h"
#include "game/services/Coins.h"
#include "game/services/DefaultVisualizationReward.h"
#include "game/services/ResourcesSystem.h"
#include "game/services/RewardConfiguration.h"
#include "game/services/RewardsSystem.h"
#include "game/services/RewardsSystemSettings.h"
#include "tests/game/services/ServicesFixture.h"

namespace haunt {
namespace {

// Records when it ran and finishes after a fixed number of frames.
struct FramesVisualization : IRewardVisualization {
  // Borrowed from the fixture, which has to outlive the coroutine that writes through it.
  std::vector<std::string>* trace;
  int frames;
  FramesVisualization(std::vector<std::string>* t, int f) : trace(t), frames(f) {}
  // The first line is recorded inside GiveReward, before a frame passes. Each loop turn then waits
  // for one frame, so with 3 frames the end is recorded three frames after the start.
  Routine Invoke() override {
    trace->push_back("visualization start");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    trace->push_back("visualization end");
  }
};

struct RewardsTest : ServicesFixture {
  ResourcesSystem* rs = nullptr;
  RewardsSystem* rewards = nullptr;
  RewardsSystemSettings* settings = nullptr;
  std::vector<std::string> trace;
  static constexpr RewardType kGems = static_cast<RewardType>(-17);  // no element in the settings

  void SetUp() override {
    // Opens the world that the systems below are added to, so it comes first.
    ServicesFixture::SetUp();
    rs = &AddSystem<ResourcesSystem>();
    Init(*rs);
    rewards = &AddSystem<RewardsSystem>();
    Init(*rewards);
    settings = RewardsSystemSettings::Instance();
    ASSERT_NE(settings, nullptr);
    rs->SubscribeResourceChange<Coins>(
        {this, [this](int v) { trace.push_back("coins " + std::to_string(v)); }});
  }
  // The frame number is read when the callback runs, not when it is made, so the trace shows the
  // frame of completion.
  RewardsSystem::Callback Done() {
    return [this] { trace.push_back("done@" + std::to_string(world->time().frameCount)); };
  }
  std::string Frame() const { return std::to_string(world->time().frameCount); }
};

TEST_F(RewardsTest, CoinsAreGrantedAtOnceAndTheCallbackRunsInTheSameFrame) {
  rewards->GiveReward(RewardStruct(RewardType::Coins, 50), Done());
  EXPECT_EQ(trace, (std::vector<std::string>{"coins 50", "done@" + Frame()}));
  EXPECT_EQ(store().GetInt("Resource_Coins"), 50);
  // The success message depends on the debug setting, which is still off for this first reward.
  EXPECT_FALSE(Logged(LogLevel::Info, "DEBUG : [RewardsSystem] - The reward was successfully awarded."));

  DebugSettings::Instance()->enablePlinthMessages = true;
  rewards->GiveReward(RewardStruct(RewardType::Coins, 1));
  EXPECT_TRUE(Logged(LogLevel::Info, "DEBUG : ResourcesSystem - AddResource (Coins 1)"));
  EXPECT_TRUE(Logged(LogLevel::Info, "DEBUG : [RewardsSystem] - The reward was successfully awarded."));
}

TEST_F(RewardsTest, GrantsComeBeforeTheVisualizationAndTheCallbackAfterIt) {
  // Notifications carry the running total, not the amount granted: 5, then 5 + 7 = 12.
  rewards->GiveReward({RewardStruct(RewardType::Coins, 5), RewardStruct(RewardType::Coins, 7)}, Done(),
                      std::make_shared<FramesVisualization>(&trace, 3));
  EXPECT_EQ(trace, (std::vector<std::string>{"coins 5", "coins 12", "visualization start"}));
  // The visualization has already started in this frame, so its three waits end at start + 3, and
  // the callback follows in that same frame.
  const long start = world->time().frameCount;
  Frames(3);
  EXPECT_EQ(trace.back(), "done@" + std::to_string(start + 3));
  EXPECT_EQ(trace[trace.size() - 2], "visualization end");
}

TEST_F(RewardsTest, NegativeAmountGrantsZeroButStillNotifies) {
  rs->SetResource<Coins>(9);
  // Drops the notification caused by setting the starting 9 coins.
  trace.clear();
  RewardStruct r(RewardType::Coins, -5);
  // The constructor clamps the amount, so the grant adds 0 and the subscriber hears the unchanged
  // total of 9.
  EXPECT_EQ(r.value, 0);
  rewards->GiveReward(r, Done());
  EXPECT_EQ(trace, (std::vector<std::string>{"coins 9", "done@" + Frame()}));
}

TEST_F(RewardsTest, EmptyListIsAnErrorAndNeverCompletes) {
  rewards->GiveReward(std::vector<RewardStruct>{}, Done());
  // Gives a delayed callback time to show up before the trace is checked.
  Frames(3);
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(
      Logged(LogLevel::Error, "[RewardsSystem] - The reward structure does not contain any elements."));
}

TEST_F(RewardsTest, AnUnknownKindEndsTheGrantAtThatEntry) {
  RewardConfiguration config;
  // The unknown kind sits between two valid entries. The 4 coins before it stay granted, the 6
  // after it are not reached, and neither the visualization nor the callback runs.
  config.rewardStructures = {RewardStruct(RewardType::Coins, 4), RewardStruct(kGems, 1),
                             RewardStruct(RewardType::Coins, 6)};
  rewards->GiveReward(config, Done(), std::make_shared<FramesVisualization>(&trace, 1));
  Frames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"coins 4"}));
  EXPECT_TRUE(Logged(LogLevel::Error, "[RewardsSystemSettings] - A Reward with the -17 type was not found"));
}

TEST_F(RewardsTest, AnElementTiedToNoResourceEndsTheGrant) {
  settings->rewards.push_back({"Broken", ResourceTypeRef(), ""});
  // Settings elements are found by the hash of their name, so a new kind needs no enumerator. This
  // one exists but holds an empty type, so the failure comes from the resource system, whose
  // message ends with no class name.
  const auto broken = static_cast<RewardType>(NameHash("Broken"));
  rewards->GiveReward({RewardStruct(RewardType::Coins, 2), RewardStruct(broken, 3)}, Done());
  Frames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"coins 2"}));
  EXPECT_TRUE(Logged(LogLevel::Error, "ResourcesSystem - There's no such resource! Type = "));
}

TEST_F(RewardsTest, DefaultVisualizationFadesInRisesFadesOutThenGoes) {
  auto* canvas = world->CreateObject("Canvas").AddComponent<RectTransform>();
  const glm::vec3 start(30.f, 40.f, 0.f);
  auto vis = std::make_shared<DefaultVisualizationReward>(RewardType::Coins, canvas, 1.0f, start, 2.f);
  EXPECT_EQ(vis->sprite, "sprites/coin");
  rewards->GiveReward(RewardStruct(RewardType::Coins, 10), Done(), vis);
  EXPECT_EQ(trace, (std::vector<std::string>{"coins 10"}));  // granted before anything is shown

  // The Ref tests false once the object is destroyed, which the end of this test relies on. The
  // raw image pointer below is used just while the object still exists.
  Ref<GameObject> picture = vis->imageObject();
  ASSERT_TRUE(picture);
  UiImage* image = vis->image();
  EXPECT_EQ(picture->name(), "Reward");
  EXPECT_EQ(picture->transform().parent(), &canvas->transform());
  EXPECT_EQ(image->sprite, "sprites/coin");
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_EQ(image->color, glm::vec4(1, 1, 1, 0));
  EXPECT_EQ(picture->GetComponent<RectTransform>()->sizeDelta, glm::vec2(100, 100));
  EXPECT_EQ(picture->transform().localScale(), glm::vec3(2.f));
  // The rise is measured from this local position, since start is given in screen coordinates and
  // the two need not agree.
  const float startY = picture->transform().localPosition().y;
  // Drawn where startPosition says on screen, whatever the anchored rect.
  const glm::vec2 drawnAt = picture->GetComponent<RectTransform>()->screenRect().center();
  EXPECT_NEAR(drawnAt.x, start.x, 1e-3);
  EXPECT_NEAR(drawnAt.y, start.y, 1e-3);

  // Frames of 0.02 s; each check sits one frame either side of the moment.
  Frames(9);  // 0.18 s
  EXPECT_LT(image->color.a, 1.f);
  Frames(2);  // 0.22 s
  EXPECT_FLOAT_EQ(image->color.a, 1.f);
  EXPECT_LT(picture->transform().localPosition().y, startY + 100.f);
  Frames(38);  // 0.98 s
  EXPECT_LT(picture->transform().localPosition().y, startY + 100.f);
  Frames(2);  // 1.02 s
  EXPECT_FLOAT_EQ(picture->transform().localPosition().y, startY + 100.f);
  EXPECT_LT(image->color.a, 1.f);  // fading out
  Frames(8);                       // 1.18 s
  EXPECT_GT(image->color.a, 0.f);
  // Still just the coin entry: the callback waits for the fade out to end.
  EXPECT_EQ(trace.size(), 1u);
  EXPECT_TRUE(picture->activeSelf());
  Frames(2);  // 1.22 s
  EXPECT_FLOAT_EQ(image->color.a, 0.f);
  ASSERT_EQ(trace.size(), 2u);
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(trace[1].rfind("done@", 0), 0u);
  ASSERT_TRUE(picture);
  // The picture is hidden as soon as the fade ends, and destroyed later, between 1.28 s and 1.34
  // s.
  EXPECT_FALSE(picture->activeSelf());
  Frames(3);  // 1.28 s: still there
  EXPECT_TRUE(picture);
  Frames(3);  // 1.34 s
  EXPECT_FALSE(picture);
}

}  // namespace
}  // namespace haunt
