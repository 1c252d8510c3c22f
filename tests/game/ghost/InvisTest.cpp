#include "tests/game/ghost/GhostRig.h"

namespace haunt {
namespace {

// The visibility notifications with the frame each came in.
struct InvisTest : GhostRig {
  std::vector<std::pair<std::string, long>> heard;
  int hookCalls = 0;

  void Listen() {
    auto note = [this](const char* what) {
      return [this, what] { heard.push_back({what, world->time().frameCount}); };
    };
    invis->OnAppearStart.Add(this, note("appearStart"));
    invis->OnAppeared.Add(this, note("appeared"));
    invis->OnDisappeared.Add(this, note("disappeared"));
    invis->OnAppearedFx.listeners.Add(this, [this] { ++hookCalls; });
  }
  // Gives the first match only, so the record must be cleared before a repeated notification is
  // timed. -1 means it was not heard.
  long FrameOf(const std::string& what) const {
    for (auto& [w, f] : heard)
      if (w == what) return f;
    return -1;
  }
  // Starts at rest, shown: past the start-up materialisation.
  void StartShown() {
    MakeGhost();
    Listen();
    Seconds(0.6);
    ASSERT_TRUE(invis->IsVisibleFull());
    heard.clear();
    hookCalls = 0;
  }
  // Holds the stick for 0.8 s, longer than the dissolve of about half a second. The finger is
  // still down on return, so a test that wants the ghost to stop calls LetGo itself.
  void Hide() {
    Steer({0, 1});
    Seconds(0.8);
    ASSERT_FALSE(invis->IsVisible());
    heard.clear();
  }
};

TEST_F(InvisTest, ALevelStartsDrawnAndBecomesVisibleAfterTheDelay) {
  MakeGhost();
  Listen();
  Frames(1);
  EXPECT_FLOAT_EQ(MaskOffset(), -0.5f) << "drawn fully at once";
  EXPECT_FALSE(invis->IsVisible());
  Seconds(0.5);
  EXPECT_TRUE(invis->IsVisible());
  EXPECT_TRUE(invis->IsVisibleFull());
  // No time passes between the two here, because the ghost is already drawn; after a dissolve they
  // lie 1.5 s apart.
  EXPECT_EQ(FrameOf("appearStart"), FrameOf("appeared")) << "same step";
  EXPECT_EQ(hookCalls, 1);
}

// The start-up delay holds to the step: unseen on the last step before it runs out, seen on the
// first one after, at a coarse and a fine step.
TEST_F(InvisTest, TheStartUpMaterialisationWaitsExactlyTheDelay) {
  for (double dt : {0.02, 0.005}) {
    SCOPED_TRACE(dt);
    SetUp();  // a fresh world for each
    MakeGhost();
    Frames(1, dt);
    ASSERT_FALSE(invis->IsVisible());
    const double start = world->time().time - dt;  // the step the ghost started in
    while (!invis->IsVisible() && world->time().time - start < 1) world->Step(dt);
    EXPECT_NEAR(world->time().time - start, invis->_appearDelay, dt + 1e-6);
  }
}

TEST_F(InvisTest, ALevelStartedInsideAWallStaysUnseenUntilAMoveEndsOutside) {
  // The box reaches one unit from the ghost's centre in x and z, so the ghost starts well inside
  // it.
  Wall({0, 1, 0}, {2, 3, 2});
  MakeGhost();
  Listen();
  Seconds(3);
  EXPECT_FLOAT_EQ(MaskOffset(), -0.5f);
  EXPECT_FALSE(invis->IsVisible());
  EXPECT_FALSE(invis->IsVisibleFull());
  EXPECT_TRUE(heard.empty());
}

TEST_F(InvisTest, MovingWhileShownDissolvesInHalfASecond) {
  StartShown();
  Steer({0, 1});
  Frames(2);  // the press lands, then control starts
  EXPECT_FALSE(invis->IsVisibleFull()) << "at once";
  EXPECT_TRUE(invis->IsVisible());
  const long started = world->time().frameCount;
  Seconds(0.6);
  ASSERT_NE(FrameOf("disappeared"), -1);
  // Half a second is 25 frames, and the tolerance lets 23 to 27 pass.
  EXPECT_NEAR((FrameOf("disappeared") - started) * 0.02, 0.5, 0.041);
  EXPECT_FALSE(invis->IsVisible());
  EXPECT_GE(MaskOffset(), 1.5f) << "written to the ghost's material";
}

TEST_F(InvisTest, StoppingOutsideWallsMaterialisesAfterTheDelay) {
  StartShown();
  Hide();
  LetGo();
  Frames(2);
  const long stopped = world->time().frameCount;
  Seconds(2.2);
  ASSERT_NE(FrameOf("appearStart"), -1);
  ASSERT_NE(FrameOf("appeared"), -1);
  EXPECT_NEAR((FrameOf("appearStart") - stopped) * 0.02, 0.5, 0.041);
  EXPECT_NEAR((FrameOf("appeared") - FrameOf("appearStart")) * 0.02, 1.5, 0.041);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_TRUE(invis->IsVisibleFull());
}

TEST_F(InvisTest, StoppingInsideAWallKeepsTheGhostHidden) {
  Wall({0, 1, 3}, {4, 3, 1}).SetLayer(1);
  StartShown();
  // The ghost's own controller would stop at a solid wall; this one is a trigger on the wall layer.
  world->FindObject("Wall")->GetComponent<BoxCollider>()->isTrigger = true;
  Steer({0, 1});
  // At 5 units a second, 0.6 s covers about 3 units, which ends in the wall's span of z 2.5 to
  // 3.5.
  Seconds(0.6);
  ASSERT_NEAR(ghost->transform().position().z, 3.f, 0.5f);
  LetGo();
  Seconds(3);
  EXPECT_FALSE(invis->IsVisible());
  EXPECT_EQ(FrameOf("appearStart"), -1);
}

TEST_F(InvisTest, MovingAgainDuringTheDelayCancelsTheMaterialisation) {
  StartShown();
  Hide();
  LetGo();
  // 0.3 s falls inside the half-second delay, and the full second after it outlasts the remainder,
  // so a delay that was not cancelled would be heard.
  Seconds(0.3);
  Steer({0, 1});
  Seconds(1);
  EXPECT_EQ(FrameOf("appearStart"), -1);
  EXPECT_FALSE(invis->IsVisible());
}

TEST_F(InvisTest, MovingWhileMaterialisingTurnsTheOffsetBack) {
  StartShown();
  Hide();
  LetGo();
  // The terms are the delay, two frames for the release to register, and 0.5 s of the 1.5 s
  // materialisation.
  Seconds(0.5 + 0.04 + 0.5);  // a third of the way back
  ASSERT_TRUE(invis->IsVisible());
  const float turned = MaskOffset();
  ASSERT_LT(turned, 1.5f);
  Steer({0, 1});
  Frames(3);
  EXPECT_GT(MaskOffset(), turned);
  EXPECT_TRUE(invis->IsVisible()) << "visible until the offset reaches the end";
  Seconds(0.5);
  EXPECT_FALSE(invis->IsVisible());
}

TEST_F(InvisTest, OverlappingRoutinesLeaveTheFlagsAsTheLaterOneEnds) {
  MakeGhost();
  // The delay must be much shorter than the half-second dissolve, or the two routines would not
  // overlap.
  invis->_appearDelay = 0.1f;
  Listen();
  Seconds(0.2);
  ASSERT_TRUE(invis->IsVisibleFull());
  heard.clear();
  Steer({0, 1});
  Frames(2);
  LetGo();
  Frames(2);  // materialisation starts while the dissolve still runs
  Seconds(3);
  EXPECT_NE(FrameOf("disappeared"), -1);
  EXPECT_GT(FrameOf("appeared"), FrameOf("disappeared"));
  EXPECT_FALSE(invis->IsVisible()) << "the dissolve's end cleared it";
  EXPECT_TRUE(invis->IsVisibleFull()) << "the later materialisation set it";
}

TEST_F(InvisTest, TheEndOfTheGameMaterialisesTheGhostForGood) {
  StartShown();
  Steer({0, 1});
  Seconds(0.2);
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  // The finger is never lifted, so the ghost reappears despite the held stick. 2.5 s covers the
  // 0.5 s delay and 1.5 s of materialising.
  Seconds(2.5);
  EXPECT_TRUE(invis->IsVisibleFull());
  EXPECT_NE(FrameOf("appearStart"), -1);
}

}  // namespace
}  // namespace haunt
