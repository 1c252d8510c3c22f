#include "game/ghost/PlayerInput.h"

#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

// A PlayerInput stepped once per frame, with every notification counted per frame.
struct PlayerInputTest : GameFixture {
  PlayerInput* in = nullptr;
  int starts = 0, datas = 0, ends = 0;

  // A window of 1 shows the raw sample at once, and a fading of 0 ends control without a glide, so
  // tests pass these to switch off what they are not about.
  void Make(int deph, float fading, PlayerInput::InputMode mode = PlayerInput::InputMode::Common) {
    in = world->CreateObject("Input").AddComponent<PlayerInput>();
    in->updateMode = PlayerInput::UpdateMode::Update;
    in->integrationDeph = deph;
    in->fadingAfterRelease = fading;
    in->inputMode = mode;
    in->OnControlStart.Add(this, [this] { ++starts; });
    in->OnControlData.Add(this, [this] { ++datas; });
    in->OnControlEnd.Add(this, [this] { ++ends; });
    Frames(1);  // starts, so the loop runs
  }
  // A finger down with the stick held at `value`.
  void Press(glm::vec2 value) {
    Touch(TouchAction::Down, {500, 500});
    input().PushStick(value);
  }
  void Release() { Touch(TouchAction::Up, {500, 500}); }
};

TEST_F(PlayerInputTest, SmoothingWindowRampsUpToTheRawSample) {
  struct Case {
    int deph;
    std::vector<float> shown;  // ControlData.x on successive steps, for a raw sample of 0.8
  };
  // With a window of 4 the average starts from zeros: one sample gives 0.8 / 4 = 0.2, two give
  // 0.4, and from the fourth step the window holds nothing but 0.8. A window of 0 must behave like
  // 1.
  for (const Case& c :
       {Case{4, {0.2f, 0.4f, 0.6f, 0.8f, 0.8f}}, Case{1, {0.8f, 0.8f}}, Case{0, {0.8f, 0.8f}}}) {
    SCOPED_TRACE(c.deph);
    Open();
    Make(c.deph, 0);
    Press({0.8f, 0});
    for (float want : c.shown) {
      Frames(1);
      EXPECT_NEAR(in->ControlData().x, want, 1e-5f);
    }
  }
}

TEST_F(PlayerInputTest, DeltaModeDividesTheFingersMovementByTheScreenWidth) {
  Make(1, 0, PlayerInput::InputMode::Delta);
  Touch(TouchAction::Down, {500, 500});
  Frames(1);
  // The finger moves by (54, -27). Both axes share one divisor, so y comes out as exactly minus
  // half of x.
  Touch(TouchAction::Move, {554, 473});
  Frames(1);
  EXPECT_NEAR(in->ControlData().x, 5.f, 1e-4f);
  EXPECT_NEAR(in->ControlData().y, -2.5f, 1e-4f);
}

TEST_F(PlayerInputTest, ATouchThatDoesNotDeflectTheStickStartsControlWithUnchangedData) {
  Make(1, 0);
  Touch(TouchAction::Down, {500, 500});
  Frames(3);
  EXPECT_EQ(starts, 1);
  // Data is raised in the starting step too, hence three in three frames.
  EXPECT_EQ(datas, 3);
  EXPECT_EQ(in->ControlData(), glm::vec2(0.f));
}

TEST_F(PlayerInputTest, WithoutFadingEveryReleaseEndsControlInTheSameStep) {
  Make(1, 0);
  // The second round shows that an ended control can start and end again.
  for (int round = 0; round < 2; ++round) {
    Press({1, 0});
    Frames(2);
    Release();
    Frames(1);  // the lifting frame still counts the finger
    datas = ends = 0;
    Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(datas, 0) << "no data in the step control ended";
    EXPECT_FALSE(in->IsControlActive());
    EXPECT_EQ(in->ControlData(), glm::vec2(0.f));
  }
  EXPECT_EQ(starts, 2);
}

TEST_F(PlayerInputTest, ReleaseFadingGlidesToZeroOverItsTime) {
  Make(1, 0.5f);
  Press({1, 0});
  Frames(2);
  Release();
  Frames(2);  // the lifting frame, then the step that starts the fading
  ASSERT_TRUE(in->IsFading());
  const float atRelease = in->ControlData().x;
  EXPECT_FLOAT_EQ(atRelease, 1.f);
  Frames(1);
  EXPECT_NEAR(in->ControlData().x, 1.f - 2.f * 0.02f, 1e-5f) << "falls by 2 per second";
  // One fading frame has already run. The loop should stop near 25 frames, and the limit of 100
  // keeps the test finite if the end never comes.
  int frames = 1;
  while (ends == 0 && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * 0.02, 0.5, 0.021);
  EXPECT_EQ(in->ControlData(), glm::vec2(0.f));
  EXPECT_FALSE(in->IsControlActive());
  EXPECT_FALSE(in->IsFading());
}

TEST_F(PlayerInputTest, TouchingDuringTheFadingCarriesOnWithAFreshWindow) {
  Make(2, 0.5f);
  Press({1, 0});
  Frames(4);
  Release();
  // Ten frames of fading bring the value from 1 to about 0.6.
  Frames(2 + 10);  // 0.2 s into the fading
  ASSERT_TRUE(in->IsFading());
  starts = ends = 0;
  Press({1, 0});
  Frames(1);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(in->IsControlActive());
  // The new window holds one zero and one sample of 1, giving 0.5. Had the faded 0.6 been kept in
  // it, the average would be 0.8.
  EXPECT_NEAR(in->ControlData().x, 0.5f, 1e-5f) << "averaged with the zero-filled window";
  Frames(30);
  EXPECT_EQ(ends, 0);
}

TEST_F(PlayerInputTest, NothingIsRaisedAfterTheGameEnds) {
  Make(1, 0);
  Press({1, 0});
  Frames(2);
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  // Zeroed after the event, so anything raised by the event itself is not counted.
  starts = datas = ends = 0;
  Frames(5);
  Release();
  Frames(5);
  Press({1, 0});
  Frames(5);
  EXPECT_EQ(starts + datas + ends, 0);
  EXPECT_FALSE(input().onScreenControls()) << "the on-screen stick is switched off";
}

// The level ends while the ghost glides to a halt: the fading stops where it is, with nothing raised.
TEST_F(PlayerInputTest, TheEndOfTheGameStopsARunningReleaseFadingWhereItIs) {
  Make(1, 0.5f);
  Press({1, 0});
  Frames(2);
  Release();
  Frames(2 + 5);  // the lifting frame, the step that starts the fading, then 0.1 s of it
  ASSERT_TRUE(in->IsFading());
  const glm::vec2 held = in->ControlData();
  ASSERT_LT(held.x, 0.95f);
  ASSERT_GT(held.x, 0.5f);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  starts = datas = ends = 0;
  Frames(40);  // past the end the fading would have had
  EXPECT_EQ(starts + datas + ends, 0);
  EXPECT_FALSE(in->IsFading());
  EXPECT_TRUE(in->IsControlActive());
  EXPECT_EQ(in->ControlData(), held);
}

}  // namespace
}  // namespace haunt
