/*
 * Plays citizens, a ghost and the game mode through simulated time, checking when a patrolling
 * citizen panics, where it runs, and what its leap does to the count and the victories. The
 * fixture puts the ghost at z = 9.5; a test then adds exits and citizens, moves or fades the
 * ghost, lets time pass and reads the state name and the counters. Fright needs sight, the zone
 * and full visibility together, so the order in which a test grants the three decides what it
 * proves.
 */
#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

// A citizen at the origin of the room with its count; the ghost starts out of its sight.
struct CitizenTest : TownRig {
  EndGameGhostMode* mode = nullptr;
  CitizenRig c;
  // Counts leaps only of the citizen made by MakeOne; those made directly with MakeCitizen are not
  // hooked up.
  int jumps = 0;

  void SetUp() override {
    TownRig::SetUp();
    NavRoom();
    MakeTownGhost({0, 0, 9.5f});
    mode = MakeMode();
  }
  void MakeOne(glm::vec3 at = {0, 0, 0}) {
    c = MakeCitizen(at);
    c.panic->OnJump.listeners.Add(this, [this] { ++jumps; });
  }
  // Into sight first (nearer than 8), then into the 5 m visual zone.
  void WalkIntoTheZone() {
    // At 7 the ghost is within sight range but still outside the 5 m zone, so the later entry is
    // the one new event. The 0.2 s lets the sensor notice it before the check.
    Teleport({0, 0, 7});
    Seconds(0.2);
    ASSERT_TRUE(c.los->IsGhostLOS());
    Teleport({0, 0, 3});
    Frames(2);
  }
  template <class F>
  void OnHook(HookList& hook, F f) {
    hook.listeners.Add(this, f);
  }
};

TEST_F(CitizenTest, CitizensAndMarkedCharactersAreCountedAndTheLastLeapWins) {
  for (float x : {-3.f, 0.f, 3.f}) MakeCitizen({x, 0, 0});
  // A bare CitizenInstance, with no citizen behaviour added, still counts: three citizens and this
  // one make 4.
  world->CreateObject("Other").AddComponent<CitizenInstance>();
  Frames(1);
  EXPECT_EQ(mode->citizensCount(), 4);
  for (int i = 0; i < 3; ++i) mode->DecreaseCitizens();
  EXPECT_EQ(victories, 0);
  mode->DecreaseCitizens();
  EXPECT_EQ(victories, 1);
  mode->DecreaseCitizens();
  EXPECT_EQ(victories, 2) << "every further leap wins again";
}

TEST_F(CitizenTest, AGhostMaterialisingInSeveralZonesSendsEveryoneOutAndOnlyTheLastToLeaveWins) {
  MakeSavePoint({0, 0, -7}, {0, 0, -5});
  std::vector<CitizenRig> all;
  for (float x : {-3.f, 0.f, 3.f}) all.push_back(MakeCitizen({x, 0, 0}));
  world->CreateObject("Other").AddComponent<CitizenInstance>();
  Seconds(0.7);
  Steer({0, 0});
  Seconds(0.7);
  // Moved while hidden, so the entry itself frightens nobody. From here the outer citizens are
  // about 4.2 m away (3 across, 3 along), which puts all three inside their 5 m zones when the
  // ghost becomes fully visible.
  Teleport({0, 0, 3});
  LetGo();
  Seconds(2.1);
  for (auto& one : all) EXPECT_EQ(one.state(), "PanicCitizenState");
  // Enough for the pause of about 0.9 s and the longest run, some 5.8 m at 3.5 m/s, or 1.7 s.
  Seconds(4);
  for (auto& one : all) EXPECT_TRUE(one.ragdoll->IsEnabled());
  EXPECT_EQ(mode->citizensCount(), 1);
  EXPECT_EQ(victories, 0) << "the marked character is still inside";
  // The bare instance cannot run out by itself, so its departure is reported by hand. That brings
  // the count from 1 to 0 and wins.
  mode->DecreaseCitizens();
  EXPECT_EQ(victories, 1);
  for (auto& one : all) EXPECT_EQ(one.state(), "EndGameCitizenState");
}

TEST_F(CitizenTest, SeeingTheGhostComeIntoTheZoneMakesItRunToTheExitAndLeapOut) {
  // The first point is the exit's own position, the second the spot the citizen runs to and leaps
  // from.
  CitizenSavePoint* exit = MakeSavePoint({6, 0, 0}, {4, 0, 0});
  int saved = 0;
  OnHook(exit->OnSaveCitizen, [&] { ++saved; });
  MakeOne();
  Seconds(0.7);
  ASSERT_TRUE(invis->IsVisibleFull());
  WalkIntoTheZone();
  EXPECT_EQ(c.state(), "PanicCitizenState");
  Seconds(0.8);
  EXPECT_FALSE(c.agent->IsBusy()) << "still terrified";
  // Until gives the seconds that passed, or a negative number if the condition never held within
  // the limit.
  const double ran = Until([&] { return jumps > 0; }, 4);
  ASSERT_GE(ran, 0);
  EXPECT_LT(ran, 1.8) << "0.1 s of pause left and 4 m at 3.5 m/s";
  EXPECT_LT(glm::distance(c.root->transform().position(), glm::vec3(4, 0, 0)), 0.9f);
  EXPECT_TRUE(c.ragdoll->IsEnabled());
  Frames(1);
  // Read one frame after the ragdoll takes over, before gravity has changed the launch speed by
  // more than the tolerance.
  const glm::vec3 v = c.hips->velocity();
  EXPECT_NEAR(v.x, 10.f, 0.5f) << "towards the exit";
  EXPECT_NEAR(v.y, 5.f, 0.5f);
  EXPECT_EQ(mode->citizensCount(), 0);
  EXPECT_EQ(victories, 1);
  EXPECT_EQ(jumps, 1) << "the winning leap still fires its hook";
  EXPECT_EQ(c.state(), "EndGameCitizenState");
  // The exit announces the save half a second after it is used, so the hook is checked only after
  // 0.6 s.
  Seconds(0.6);
  EXPECT_EQ(saved, 1);
}

TEST_F(CitizenTest, AVisibleGhostStandingInTheZoneFrightensOnlyWhenItMaterialises) {
  MakeSavePoint({6, 0, 0}, {4, 0, 0});
  // The wall stands between the citizen and the ghost, so the ghost is in the zone from the start
  // but unseen. Removing it later grants sight alone, with no entry and no appearance.
  GameObject& wall = Wall({0, 1, 1.5f}, {4, 3, 0.2f});
  Teleport({0, 0, 3});
  MakeOne();
  Seconds(1);
  ASSERT_TRUE(invis->IsVisibleFull());
  ASSERT_TRUE(c.zone->IsGhostNear());
  EXPECT_FALSE(c.los->IsGhostLOS());
  world->DestroyNow(&wall);
  Seconds(0.3);
  ASSERT_TRUE(c.los->IsGhostLOS());
  Seconds(1);
  EXPECT_EQ(c.state(), "PatrolCitizenState") << "in sight and visible, but it neither appeared nor came in";
  Steer({0, 0});
  Seconds(0.7);
  ASSERT_FALSE(invis->IsVisible());
  LetGo();
  // Full visibility comes between 1.9 and 2.2 s after letting go; the two checks sit on either
  // side of it.
  Seconds(1.9);
  ASSERT_FALSE(invis->IsVisibleFull());
  EXPECT_EQ(c.state(), "PatrolCitizenState") << "half materialised";
  Seconds(0.3);
  ASSERT_TRUE(invis->IsVisibleFull());
  EXPECT_EQ(c.state(), "PanicCitizenState");
}

// Once it panics it has stopped listening: the ghost dissolving and materialising again in its zone
// and sight neither restarts the terrified pause nor makes it leap twice.
TEST_F(CitizenTest, APanickingCitizenPaysNoHeedToTheGhostMaterialisingAgain) {
  MakeSavePoint({6, 0, 0}, {4, 0, 0});
  MakeOne();
  c.panic->_runDelay = 4;  // long enough for the ghost to vanish and come back during it
  int panics = 0;
  OnHook(c.panic->OnStartStateFx, [&] { ++panics; });
  Seconds(0.7);
  ASSERT_TRUE(invis->IsVisibleFull());
  WalkIntoTheZone();
  ASSERT_EQ(c.state(), "PanicCitizenState");
  const double panicked = world->time().time;
  Steer({0, 0});
  Seconds(0.7);
  ASSERT_FALSE(invis->IsVisible());
  LetGo();
  ASSERT_GE(Until([&] { return invis->IsVisibleFull(); }, 3), 0);
  Frames(2);
  ASSERT_LT(world->time().time - panicked, 3.5) << "back in full view during the pause";
  ASSERT_TRUE(c.zone->IsGhostNear());
  ASSERT_TRUE(c.los->IsGhostLOS());
  EXPECT_EQ(panics, 1);
  ASSERT_GE(Until([&] { return jumps > 0; }, 6), 0);
  // The ghost needs at least 0.7 + 1.9 = 2.6 s to vanish and return, so a pause restarted then
  // would end after 6.6 s, past this 5.8 s limit.
  EXPECT_LT(world->time().time - panicked, 4 + 1.8) << "the pause ran once, from the first sight";
  Seconds(1);
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(mode->citizensCount(), 0);
  EXPECT_EQ(victories, 1);
}

TEST_F(CitizenTest, AHiddenGhostComingIntoTheZoneFrightensNobody) {
  MakeSavePoint({6, 0, 0}, {4, 0, 0});
  MakeOne();
  Seconds(0.7);
  Steer({0, 0});
  Seconds(0.7);
  ASSERT_FALSE(invis->IsVisible());
  // The helper also asserts line of sight, which holds for a hidden ghost too: sight is about
  // distance and walls, not visibility.
  WalkIntoTheZone();
  Seconds(0.5);
  EXPECT_EQ(c.state(), "PatrolCitizenState");
}

// Only the fully materialised ghost frightens: one still fading out, or only beginning to show, comes
// into the zone in plain sight and the citizen patrols on.
TEST_F(CitizenTest, APartlyVisibleGhostComingIntoTheZoneFrightensNobody) {
  struct Case {
    const char* phase;
    bool startHidden;  // hide, then let go so it begins to materialise; else start to dissolve
    double wait;
  };
  // Dissolving is over within 0.7 s and materialising takes more than 1.9 s, so 0.1 s and 0.8 s
  // both fall partway.
  for (const Case& k : {Case{"dissolving", false, 0.1}, Case{"materialising", true, 0.8}}) {
    SCOPED_TRACE(k.phase);
    SetUp();  // a fresh world for each
    MakeSavePoint({6, 0, 0}, {4, 0, 0});
    MakeOne();
    Seconds(0.7);
    ASSERT_TRUE(invis->IsVisibleFull());
    // Sight is gained while the ghost is still fully visible, leaving the zone entry as the only
    // thing that happens in the partial phase.
    Teleport({0, 0, 7});
    Seconds(0.2);
    ASSERT_TRUE(c.los->IsGhostLOS());
    Steer({0, 0});  // a finger down without deflection: it fades out where it is
    if (k.startHidden) {
      Seconds(0.7);
      ASSERT_FALSE(invis->IsVisible());
      LetGo();
    }
    Seconds(k.wait);
    ASSERT_TRUE(invis->IsVisible());
    ASSERT_FALSE(invis->IsVisibleFull());
    Teleport({0, 0, 3});
    Frames(2);
    ASSERT_TRUE(c.zone->IsGhostNear());
    ASSERT_FALSE(invis->IsVisibleFull());
    EXPECT_EQ(c.state(), "PatrolCitizenState");
  }
}

TEST_F(CitizenTest, ItRunsToTheNearestExitByTheExitsOwnPositionEvenIfUsed) {
  // The nearer exit (3 m) has its jump position far off; the other (4 m) has it close by.
  CitizenSavePoint* nearer = MakeSavePoint({3, 0, 0}, {3, 0, 7});
  MakeSavePoint({0, 0, -4}, {0, 0, -4.5f});
  // Using the exit beforehand shows that a used one is still chosen. Measured by jump positions
  // the other exit would win, 4.5 m against about 7.6 m.
  nearer->UseSavePoint();
  MakeOne();
  Seconds(0.6);
  ASSERT_TRUE(nearer->isUsed());
  c.citizen->SwitchState<PanicCitizenState>();
  // Outlasts the terrified pause, since the agent gets its destination only when the run begins.
  Seconds(1);
  const glm::vec3 goal = c.agent->engineAgent()->destination();
  EXPECT_NEAR(goal.x, 3.f, 0.01f);
  EXPECT_NEAR(goal.z, 7.f, 0.01f);
}

TEST_F(CitizenTest, WithoutAnyExitAPanickingCitizenStaysPutAndTheLogSaysWhy) {
  MakeOne();
  Frames(1);
  c.citizen->SwitchState<PanicCitizenState>();
  Seconds(2);
  EXPECT_EQ(c.state(), "PanicCitizenState");
  EXPECT_FALSE(c.ragdoll->IsEnabled());
  // Exactly one warning after two seconds means it is not repeated every frame.
  EXPECT_EQ(
      Count(LogLevel::Warning,
            "PanicCitizenState on Citizen: the level has no CitizenSavePoint to run to; add at least one"),
      1);
}

TEST_F(CitizenTest, ASavePointFiresForEveryUseDuringItsDelayAndNeverAfter) {
  CitizenSavePoint* point = MakeSavePoint({6, 0, 0}, {4, 0, 0});
  std::vector<double> fired;
  OnHook(point->OnSaveCitizen, [&] { fired.push_back(world->time().realtimeSinceStartup); });
  Frames(1);
  const double t0 = world->time().realtimeSinceStartup;
  point->UseSavePoint();
  Seconds(0.2);
  // This use comes before the first has fired and gets its own half second, so the hook fires at
  // 0.5 and 0.7 s. The third use, at 1.2 s, finds the point already used and adds nothing.
  point->UseSavePoint();
  Seconds(1);
  point->UseSavePoint();
  Seconds(1);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_NEAR(fired[0] - t0, 0.5, 0.021);
  EXPECT_NEAR(fired[1] - t0, 0.7, 0.021);
  EXPECT_TRUE(point->isUsed());
}

TEST_F(CitizenTest, DefeatDuringTheTerrifiedPauseStopsTheCitizenForGood) {
  CitizenSavePoint* exit = MakeSavePoint({3, 0, 0}, {2, 0, 0});
  MakeOne();
  Frames(1);
  c.citizen->SwitchState<PanicCitizenState>();
  // Still inside the pause of about 0.9 s, so the defeat has to cancel a run that is waiting to
  // start.
  Seconds(0.4);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  EXPECT_EQ(c.state(), "EndGameCitizenState");
  Seconds(3);
  EXPECT_EQ(jumps, 0);
  EXPECT_FALSE(c.ragdoll->IsEnabled());
  EXPECT_FALSE(c.agent->IsBusy());
  EXPECT_LT(glm::length(c.root->transform().position()), 0.01f) << "it never ran";
  EXPECT_EQ(mode->citizensCount(), 1);
  EXPECT_FALSE(exit->isUsed());
}

TEST_F(CitizenTest, SwitchingToTheRunningStateEndsItAndStartsItAfresh) {
  MakeOne();
  // Equal ends fix the pause at 1 s. Restarted at 0.6 s, it should end at 1.6 s: at 1.2 s the old
  // pause would already have sent the citizen off, and at 1.7 s the new one has.
  c.patrol->_patrolDelay = {1, 1};
  std::vector<std::string> hooks;
  OnHook(c.patrol->OnStartStateFx, [&] { hooks.push_back("start"); });
  OnHook(c.patrol->OnEndStateFx, [&] { hooks.push_back("end"); });
  Frames(1);
  Seconds(0.6);
  c.citizen->SwitchState<PatrolCitizenState>();
  EXPECT_EQ(hooks, (std::vector<std::string>{"start", "end", "start"}));
  Seconds(0.6);
  EXPECT_FALSE(c.agent->IsBusy()) << "the first pause was cancelled with its routine";
  Seconds(0.5);
  EXPECT_TRUE(c.agent->IsBusy()) << "the new pause ran out";
}

TEST_F(CitizenTest, ACitizenDestroyedWhilePatrollingHearsNoMoreOfTheGhost) {
  MakeOne();
  Seconds(0.7);
  // The patrolling citizen is the one listener on the ghost; destroying it must bring the count to
  // 0 before the ghost appears again.
  ASSERT_EQ(invis->OnAppeared.size(), 1u);
  world->DestroyNow(c.root);
  Frames(1);
  EXPECT_EQ(invis->OnAppeared.size(), 0u);
  Steer({0, 0});
  Seconds(0.7);
  LetGo();
  Seconds(2.2);
  EXPECT_TRUE(invis->IsVisibleFull());
}

TEST_F(CitizenTest, TheEndOfTheGameSwitchesEveryLiveCitizenAndOnlyThose) {
  MakeOne();
  CitizenRig gone = MakeCitizen({3, 0, 0});
  CitizenRig goneWhole = MakeCitizen({-3, 0, 0});
  int ends = 0, goneEnds = 0;
  OnHook(c.endGame->OnStartStateFx, [&] { ++ends; });
  OnHook(gone.endGame->OnStartStateFx, [&] { ++goneEnds; });
  Frames(1);
  // This one loses only its citizen component, so its end state and hook remain on the object and
  // would reveal a stray switch. The other is destroyed whole.
  world->DestroyNow(gone.citizen);
  world->DestroyNow(goneWhole.root);
  Frames(1);
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  EXPECT_EQ(c.state(), "EndGameCitizenState");
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(goneEnds, 0);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  EXPECT_EQ(ends, 2) << "a second end restarts the end state";
  EXPECT_EQ(c.state(), "EndGameCitizenState");
}

}  // namespace
}  // namespace haunt
