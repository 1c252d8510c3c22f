#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "game/ghost/PlayerAnimator.h"
#include "game/townsfolk/AttackHunterState.h"
#include "tests/game/ghost/GhostRig.h"

namespace haunt {
namespace {

using PlayerMoveTest = GhostRig;

// Measures from +z towards +x, so +x is 90. Wrapping into 0 to 360 turns -170 into 190, which
// keeps angles on both sides of 180 in one unbroken range for the camera-facing check.
float YawOf(const Transform& t) {
  const glm::vec3 f = t.localRotation() * glm::vec3(0, 0, 1);
  float yaw = glm::degrees(std::atan2(f.x, f.z));
  return yaw < 0 ? yaw + 360.f : yaw;
}

TEST_F(PlayerMoveTest, AFullDeflectionMovesFiveUnitsASecondAndTurnsTheModelAlongIt) {
  MakeGhost({0, 1, 0}, false);
  Frames(1);
  Steer({1, 0});
  Frames(1);  // control starts and the first step moves
  // Taken after the first step, so the frame in which control starts does not blur the distance of
  // 5 * 0.02 = 0.1.
  const float x0 = ghost->transform().position().x;
  Frames(1);
  EXPECT_NEAR(ghost->transform().position().x - x0, 0.1f, 1e-4f) << "0.02 s tick at speed 5";
  EXPECT_NEAR(ghost->transform().position().y, 1.f, 1e-5f) << "nothing moves it vertically";
  const glm::vec3 facing = model->transform().rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(facing.x, 1.f, 1e-4f);
}

// The tap that left the result screen can still be down when the next level starts: the input
// starts before the ghost's movement in the level, and the ghost must still hear that control began.
TEST_F(PlayerMoveTest, AFingerAlreadyDownAsTheLevelStartsStillMakesTheGhostDissolveAsItMoves) {
  Touch(TouchAction::Down, {500, 500});
  Frames(1);
  MakeGhost();
  int starts = 0;
  move->OnMoveStart.Add(this, [&] { ++starts; });
  input().PushStick({1, 0});
  Seconds(1);
  EXPECT_EQ(starts, 1);
  EXPECT_GT(ghost->transform().position().x, 3.f) << "the drag moves it";
  EXPECT_FALSE(invis->IsVisible()) << "and it fades out as it goes";
}

// Dragging by the finger's own movement: the same drag moves the ghost as far whatever the frame
// rate, though the physics ticks that move it fall unevenly among the frames that sample the finger.
TEST_F(PlayerMoveTest, ADeltaDragMovesTheGhostAsFarAtEveryFrameRate) {
  for (double fps : {60.0, 30.0, 20.0}) {
    SCOPED_TRACE(fps);
    Open();
    MakeGhost({0, 1, 0}, false);
    in->inputMode = PlayerInput::InputMode::Delta;
    input().SetScreenSize(1080, 1920);
    const double dt = 1.0 / fps;
    Frames(1, dt);
    Touch(TouchAction::Down, {300, 500});
    Frames(1, dt);
    for (int i = 1; i <= int(fps); ++i) {  // 324 pixels to the right over a second
      Touch(TouchAction::Move, {300.f + 324.f * float(i) / float(fps), 500});
      Frames(1, dt);
    }
    Seconds(0.2, dt);  // the finger rests: what was sampled last is used up
    // 324 / 1080 of the screen is a raw 30, at speed 5 over 0.02 s ticks: 3 units in all.
    EXPECT_NEAR(ghost->transform().position().x, 3.f, 0.06f);
  }
}

TEST_F(PlayerMoveTest, NoDeflectionMovesNothingAndLeavesTheModelAsItWas) {
  MakeGhost({0, 1, 0}, false);
  // A yaw other than zero is needed here, since a reset to the default would otherwise go
  // unnoticed.
  model->transform().SetLocalRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0)));
  Frames(1);
  Touch(TouchAction::Down, {500, 500});
  Frames(5);
  EXPECT_EQ(ghost->transform().position(), glm::vec3(0, 1, 0));
  EXPECT_NEAR(YawOf(model->transform()), 30.f, 1e-3f);
}

TEST_F(PlayerMoveTest, SlidesAlongAWallInsteadOfPassingThrough) {
  // The near face is at 1.5 - 0.2 = 1.3, and the controller's radius of 0.4 leaves its centre at
  // most about 0.9. Unhindered, 30 frames would carry it about 2.1 units along each axis.
  Wall({1.5f, 1, 0}, {0.4f, 3, 6});
  MakeGhost({0, 1, 0}, false);
  Frames(1);
  Steer({0.7071f, 0.7071f});
  Frames(30);
  const glm::vec3 p = ghost->transform().position();
  EXPECT_LT(p.x, 1.3f - 0.4f + 1e-3f) << "stopped at the wall";
  EXPECT_GT(p.z, 1.5f) << "and slid along it";
}

TEST_F(PlayerMoveTest, EachLaserMultipliesTheSpeedByTheRatio) {
  struct Case {
    int fires, offs;
    float speed;
  };
  // The ratio is one half, so two lasers give 5 * 0.5 * 0.5 = 1.25. The last case has an "off"
  // without a "fire": nothing is clamped, the speed doubles to 10 and the count is -1.
  for (const Case& c : {Case{1, 0, 2.5f}, Case{2, 0, 1.25f}, Case{2, 2, 5.f}, Case{0, 1, 10.f}}) {
    SCOPED_TRACE(std::to_string(c.fires) + " on, " + std::to_string(c.offs) + " off");
    Open();
    MakeGhost({0, 1, 0}, false);
    Frames(1);
    for (int i = 0; i < c.fires; ++i) AttackHunterState::OnLaserFire().Invoke();
    for (int i = 0; i < c.offs; ++i) AttackHunterState::OnLaserOff().Invoke();
    EXPECT_FLOAT_EQ(move->currentSpeed(), c.speed);
    EXPECT_EQ(move->laserCount(), c.fires - c.offs);
  }
}

TEST_F(PlayerMoveTest, LettingGoTurnsTheModelToFaceTheCameraUnlessSteeringStartsAgain) {
  MakeGhost({0, 1, 0}, false);
  Frames(1);
  Steer({1, 0});
  Frames(5);
  LetGo();
  Frames(2 + 26);  // release, end of control, then a little over half a second of turning
  const float yaw = YawOf(model->transform());
  // The turn starts from a yaw of 90 and may end anywhere within 20 degrees of 180, with half a
  // degree of slack.
  EXPECT_GE(yaw, 160.f - 0.5f);
  EXPECT_LE(yaw, 200.f + 0.5f);
  EXPECT_EQ(move->runningRoutines(), 0u);

  // Interrupted half-way, the model stays where the turn left it.
  Steer({0, 1});
  Frames(5);
  LetGo();
  // Eight frames are 0.16 s into a turn of about half a second, so the model is still on its way.
  Frames(2 + 8);
  Touch(TouchAction::Down, {500, 500});  // no deflection: no movement turns it either
  Frames(2);
  const float held = YawOf(model->transform());
  Frames(20);
  EXPECT_NEAR(YawOf(model->transform()), held, 1e-3f);
}

TEST_F(PlayerMoveTest, DefeatSwellsTheModelThenShrinksItAway) {
  MakeGhost({0, 1, 0}, false);
  auto* anim = model->AddComponent<Animator>();
  anim->controller = "animators/Ghost";
  anim->SetController(nullptr);
  model->AddComponent<PlayerAnimator>();
  Frames(1);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  // The two samples are the peak at 0.5 s and the end at 2 s after the defeat.
  Seconds(0.5);
  EXPECT_NEAR(model->transform().localScale().x, 1.5f, 1e-4f);
  Seconds(1.5);
  EXPECT_NEAR(model->transform().localScale().x, 0.f, 1e-4f);
}

}  // namespace
}  // namespace haunt
