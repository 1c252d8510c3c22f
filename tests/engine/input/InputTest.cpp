#include <gtest/gtest.h>

#include <limits>

#include "engine/input/Input.h"

namespace haunt {
namespace {

struct InputTest : ::testing::Test {
  World world;
  // Members are built in declaration order, so world has to stand above the reference taken from
  // it.
  Input& input = world.GetSystem<Input>();
  void Down(float x, float y, int id = 0) { input.Push({TouchAction::Down, {x, y}, id}); }
  void Move(float x, float y, int id = 0) { input.Push({TouchAction::Move, {x, y}, id}); }
  void Up(float x, float y, int id = 0) { input.Push({TouchAction::Up, {x, y}, id}); }
  void Frame() { world.Step(1.0 / 60); }
};

TEST_F(InputTest, PhasesAndDeltasArePerFrame) {
  Down(100, 100);
  EXPECT_EQ(input.touchCount(), 0u) << "events wait for the input step";
  Frame();
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(input.PointerDown());

  Move(110, 100);
  Move(130, 90);  // two moves in one frame add up
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30, -10));
  EXPECT_FALSE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());

  Frame();  // no events: the finger rests
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));

  Up(135, 90);
  Frame();
  ASSERT_EQ(input.touchCount(), 1u) << "an ending touch is still listed in its last frame";
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  // Measured from the last position, (130, 90): the lift itself carries a movement of 135 - 130 =
  // 5.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 0));
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
  Frame();
  EXPECT_EQ(input.touchCount(), 0u);
}

TEST_F(InputTest, TapWithinOneFrameShowsBothPhases) {
  Down(10, 10);
  // The lift comes in the same frame as the landing, but a touch shows one phase per frame, so
  // Ended is put off to the next step and the touch is gone the step after.
  Up(10, 10);
  Frame();
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.touchCount(), 0u);
}

TEST_F(InputTest, SecondFingerBecomesPrimaryWhenFirstLifts) {
  Down(10, 10, 0);
  Down(500, 500, 7);
  Frame();
  EXPECT_EQ(input.touchCount(), 2u);
  Up(10, 10, 0);
  Move(520, 500, 7);
  Frame();
  // The first step lists finger 0 as Ended, the second drops it, so finger 7 moves up to index 0.
  // With no new event it is Stationary by then.
  Frame();
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.GetTouch(0).fingerId, 7);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(520, 500));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, StrayEventsDoNotInventTouches) {
  Move(10, 10, 3);
  Up(10, 10, 3);
  Frame();
  EXPECT_EQ(input.touchCount(), 0u);
  Down(10, 10);
  Down(20, 10);  // a lost "up": read as a move
  Frame();
  EXPECT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(20, 10));
  ASSERT_FALSE(world.log().Recent().empty());
  EXPECT_EQ(world.log().Recent().back().level, LogLevel::Warning);
}

TEST_F(InputTest, StickFollowsFingerFromLandingPointClampedToUnitDisc) {
  input.stick().reach = 100.f / 1080.f;
  Down(500, 500);
  Frame();
  EXPECT_FALSE(input.stick().pressed()) << "a finger that has not moved does not deflect the stick";
  EXPECT_EQ(input.stick().value(), glm::vec2(0, 0));

  struct Case {
    glm::vec2 at, value;
  };
  for (Case c : {Case{{550, 500}, {0.5f, 0}}, Case{{500, 400}, {0, -1}}, Case{{800, 900}, {0.6f, 0.8f}}}) {
    Move(c.at.x, c.at.y);
    Frame();
    EXPECT_NEAR(input.stick().value().x, c.value.x, 1e-5) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(input.stick().value().y, c.value.y, 1e-5) << c.at.x << "," << c.at.y;
    EXPECT_TRUE(input.stick().pressed());
  }
  Move(500, 500);  // back to the centre
  Frame();
  EXPECT_FALSE(input.stick().pressed());

  Down(900, 100, 1);  // a second finger does not take the stick over
  Move(950, 100, 1);
  Frame();
  EXPECT_EQ(input.stick().fingerId(), 0);
  EXPECT_EQ(input.stick().value(), glm::vec2(0, 0));

  Up(500, 500, 0);
  Frame();
  EXPECT_EQ(input.stick().fingerId(), -1);
  Down(100, 100, 2);  // the next landing is the new centre
  Move(100, 150, 2);
  Frame();
  EXPECT_NEAR(input.stick().value().y, 0.5f, 1e-5);
}

// The stick's reach is a share of the screen's short side: a drag across the same share of the
// screen gives the same value on a phone-sized window, the simulator's screen and a small one.
TEST_F(InputTest, TheSameShareOfAnyScreenGivesTheSameStickValue) {
  struct Drag {
    glm::vec2 share;  // of the short side
    glm::vec2 value;
  };
  const float reach = VirtualStick::kDefaultReach;
  const Drag drags[] = {
      {{0.05f, 0}, {0.05f / reach, 0}},
      {{0, -0.1f}, {0, -0.1f / reach}},
      {{reach, 0}, {1, 0}},  // full deflection
      {{0.6f * reach, 0.8f * reach}, {0.6f, 0.8f}},
      {{0, 0.3f}, {0, 1}},  // past the rim: held at full
  };
  for (glm::vec2 screen :
       {glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(405, 720), glm::vec2(1920, 1080)}) {
    input.SetScreenSize(screen.x, screen.y);
    const float side = std::min(screen.x, screen.y);
    EXPECT_NEAR(input.stick().radius(), reach * side, 1e-3) << screen.x;
    const glm::vec2 centre = screen * 0.5f;
    for (const Drag& d : drags) {
      Down(centre.x, centre.y);
      Move(centre.x + d.share.x * side, centre.y + d.share.y * side);
      Frame();
      EXPECT_NEAR(input.stick().value().x, d.value.x, 1e-4)
          << screen.x << "x" << screen.y << " " << d.share.x;
      EXPECT_NEAR(input.stick().value().y, d.value.y, 1e-4)
          << screen.x << "x" << screen.y << " " << d.share.y;
      Up(centre.x, centre.y);
      Frame();
    }
  }
  // The simulator's screen keeps its old reach in pixels, so recorded scripts play as before.
  input.SetScreenSize(1080, 1920);
  EXPECT_EQ(input.stick().radius(), 150.f);
}

TEST_F(InputTest, StickDeadZoneAndPressThreshold) {
  auto& s = input.stick();
  s.reach = 100.f / 1080.f;
  s.deadZone = 0.2f;
  s.pressThreshold = 0.5f;
  Down(0, 0);
  Move(15, 0);  // inside the dead zone
  Frame();
  EXPECT_EQ(s.value(), glm::vec2(0, 0));
  Move(55, 0);  // (0.55 - 0.2) / 0.8: deflected, but not beyond the threshold
  Frame();
  EXPECT_NEAR(s.value().x, 0.4375f, 1e-5);
  EXPECT_FALSE(s.pressed());
  Move(100, 0);
  Frame();
  EXPECT_NEAR(s.value().x, 1.f, 1e-5);
  EXPECT_TRUE(s.pressed());
}

TEST_F(InputTest, OnScreenControlsOffSilenceTheStickButNotTouches) {
  input.stick().reach = 100.f / 1080.f;
  Down(500, 500);
  Move(600, 500);
  Frame();
  ASSERT_TRUE(input.stick().pressed());

  input.SetOnScreenControls(false);
  EXPECT_FALSE(input.stick().pressed());
  Move(650, 500);
  input.PushStick({1, 0});
  Frame();
  EXPECT_EQ(input.stick().value(), glm::vec2(0, 0));
  EXPECT_FALSE(input.stick().pressed());
  EXPECT_EQ(input.touchCount(), 1u) << "touches are tracked with the controls off";
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(50, 0));

  input.SetOnScreenControls(true);
  Move(700, 500);  // the finger that was down before does not come back to the stick
  Frame();
  EXPECT_FALSE(input.stick().pressed());
  Up(700, 500);
  Frame();
  Down(0, 0);
  Move(0, 100);
  Frame();
  EXPECT_TRUE(input.stick().pressed());
}

TEST_F(InputTest, ControlsComeBackOnWhenAnotherSceneBecomesActive) {
  world.SetActiveScene(&world.CreateScene("level1"));
  input.SetOnScreenControls(false);
  Frame();
  EXPECT_FALSE(input.onScreenControls()) << "the same scene keeps them off";
  Scene& next = world.CreateScene("level1-reloaded");
  // The old scene is gone before the next step, so the change has to be noticed without relying on
  // it still existing.
  world.UnloadScene(*world.FindScene("level1"));
  world.SetActiveScene(&next);
  Frame();
  EXPECT_TRUE(input.onScreenControls());
}

TEST_F(InputTest, DirectStickValueHoldsUntilTheFingerMoves) {
  input.stick().reach = 100.f / 1080.f;
  Down(500, 500);
  input.PushStick({3, 4});  // beyond the disc: clamped
  Frame();
  EXPECT_NEAR(input.stick().value().x, 0.6f, 1e-5);
  EXPECT_NEAR(input.stick().value().y, 0.8f, 1e-5);
  Frame();
  EXPECT_TRUE(input.stick().pressed());
  Move(500, 450);
  Frame();
  EXPECT_NEAR(input.stick().value().y, -0.5f, 1e-5);
  input.PushStick({0, 0});
  Frame();
  EXPECT_FALSE(input.stick().pressed());
  // A value that is not a number would pass the clamp and read as pressed in no direction.
  input.PushStick({std::numeric_limits<float>::quiet_NaN(), 1});
  Frame();
  EXPECT_EQ(input.stick().value(), glm::vec2(0));
  EXPECT_FALSE(input.stick().pressed());
}

}  // namespace
}  // namespace haunt
