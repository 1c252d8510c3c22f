/*
 * Drives hunters through patrol, approach, attack and the end of the game by moving, hiding and
 * revealing the ghost around them. Detection zones and sight choose the hunter's state; the attack
 * then runs in steps of 0.1 seconds that work the laser, which slows the ghost, and start trap
 * drops. Tests either lead the ghost through the zones or force the attack with SwitchState, and
 * shrink zones or lengthen the trap cool-down to isolate one behaviour. Results are read from
 * states, the ghost's speed and counters fed by events.
 */
#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

// A hunter at the origin of the room; the ghost starts out of reach of every zone.
struct HunterTest : TownRig {
  int fires = 0, offs = 0;
  std::vector<long> appearStarts;

  void SetUp() override {
    TownRig::SetUp();
    NavRoom();
    MakeTownGhost({0, 0, 9.5f});
    // The laser events are static and shared by all hunters, so fires and offs are totals and not
    // counts for one hunter.
    AttackHunterState::OnLaserFire().Add(this, [this] { ++fires; });
    AttackHunterState::OnLaserOff().Add(this, [this] { ++offs; });
    invis->OnAppearStart.Add(this, [this] { appearStarts.push_back(world->time().frameCount); });
  }
  // The ghost stays hidden until a test calls LetGo, so it can be teleported between zones unseen.
  void HideGhost() {
    Steer({0, 0});
    Seconds(0.7);
    ASSERT_FALSE(invis->IsVisible());
  }
  // Past the start-up materialisation and the trap's cool-down from the start of the game.
  void Settle() {
    Seconds(2.1);
    ASSERT_TRUE(invis->IsVisibleFull());
  }
};

TEST_F(HunterTest, AnUnseenGhostOnTheRadarIsApproachedAndAttackedInTheAttackZone) {
  HunterRig h = MakeHunter({0, 0, 0});
  Frames(1);
  EXPECT_EQ(h.state(), "PatrolHunterState");
  EXPECT_FALSE(h.bolt->visible()) << "the laser starts collapsed";
  // The ghost is hidden so that only the radar and attack zones, which ignore visibility, can
  // explain the changes of state.
  HideGhost();
  Teleport({0, 0, 5.5f});
  Frames(2);
  EXPECT_EQ(h.state(), "ScanedHuntState");
  EXPECT_TRUE(h.agent->IsBusy());
  EXPECT_NEAR(h.agent->engineAgent()->destination().z, 5.5f, 0.01f) << "heading for the ghost";
  Teleport({0, 0, 2});
  Frames(2);
  EXPECT_EQ(h.state(), "AttackHunterState") << "invisible, yet attacked";
  Teleport({0, 0, -9.5f});
  Frames(2);
  EXPECT_EQ(h.state(), "PatrolHunterState") << "gone from the follow zone";
}

TEST_F(HunterTest, TheRadarLosingTheGhostEndsTheApproach) {
  HunterRig h = MakeHunter({0, 0, 0});
  Frames(1);
  Teleport({0, 0, 5.5f});
  Frames(2);
  ASSERT_EQ(h.state(), "ScanedHuntState");
  Teleport({0, 0, 9.5f});
  Frames(2);
  EXPECT_EQ(h.state(), "PatrolHunterState");
}

TEST_F(HunterTest, AGhostMaterialisingInTheVisibleZoneInSightIsAttacked10MsAfterItBegins) {
  // Radar and attack zones of 1 keep the ghost at 4 m out of both, which leaves the visible zone
  // as the only way into an attack.
  HunterRig h = MakeHunter({0, 0, 0}, {.radar = 1, .attack = 1});
  Frames(1);
  HideGhost();
  Teleport({0, 0, 4});  // into the visible zone, unseen: the 10 ms check finds it invisible
  Seconds(0.3);
  ASSERT_TRUE(h.visible->IsGhostNear());
  ASSERT_TRUE(h.los->IsGhostLOS());
  EXPECT_EQ(h.state(), "PatrolHunterState");
  // Appearances recorded during start-up must go, or the wait below would end at once.
  appearStarts.clear();
  LetGo();
  ASSERT_GE(Until([&] { return !appearStarts.empty(); }, 1), 0);
  EXPECT_EQ(h.state(), "PatrolHunterState") << "the check waits 10 ms";
  // One frame is 20 ms and so outlasts the 10 ms wait, while the ghost has barely begun to appear.
  Frames(1);
  EXPECT_EQ(h.state(), "AttackHunterState");
  EXPECT_FALSE(invis->IsVisibleFull()) << "before it is fully visible";
}

TEST_F(HunterTest, AVisibleGhostComingIntoTheVisibleZoneInSightIsAttacked) {
  struct Case {
    float enter;  // the hunter's sight reaches this far
    bool attacked;
  };
  // The ghost ends up 4 m away, inside a sight of 8 but beyond one of 3. It enters the visible
  // zone in both cases, so sight alone makes the difference.
  for (const Case c : {Case{8, true}, Case{3, false}}) {
    SCOPED_TRACE(c.enter);
    Open();
    NavRoom();
    MakeTownGhost({0, 0, 7});
    HunterRig h = MakeHunter({0, 0, 0}, {.radar = 1, .attack = 1});
    h.los->distanceEnter = c.enter;
    h.los->distanceExit = c.enter;
    Seconds(0.7);
    ASSERT_TRUE(invis->IsVisibleFull());
    Teleport({0, 0, 4});
    Frames(1);
    Seconds(0.3);
    EXPECT_EQ(h.state(), c.attacked ? "AttackHunterState" : "PatrolHunterState");
  }
}

TEST_F(HunterTest, TwoLasersSlowTheGhostTwiceAndOneGivingUpLiftsOneSlowDown) {
  HunterRig a = MakeHunter({-3, 0, 0});
  HunterRig b = MakeHunter({3, 0, 0});
  // A cool-down of 1000 s counts from the start of the game, so no drop comes due in these few
  // seconds.
  for (HunterRig* h : {&a, &b}) h->attack->_dropCulldown = 1000;  // no trap in this test
  Settle();
  a.hunter->SwitchState<AttackHunterState>();
  b.hunter->SwitchState<AttackHunterState>();
  Teleport({0, 0, 0});
  Seconds(0.2);
  EXPECT_EQ(fires, 2);
  // The slow-downs multiply: 5 becomes 2.5 with one laser and 1.25 with two.
  EXPECT_FLOAT_EQ(move->currentSpeed(), 5.f * 0.5f * 0.5f);
  EXPECT_LT(glm::distance(a.bolt->end(), ghost->transform().position()), 1e-3f)
      << "the laser reaches the ghost";
  // From x = -5.5 the ghost is 2.5 m from a and 8.5 m from b, so only b gives up.
  Teleport({-5.5f, 0, 0});  // out of b's follow zone, still in a's laser zone
  Seconds(0.2);
  EXPECT_EQ(b.state(), "PatrolHunterState");
  EXPECT_EQ(a.state(), "AttackHunterState");
  EXPECT_EQ(offs, 1);
  EXPECT_FLOAT_EQ(move->currentSpeed(), 5.f * 0.5f);
  EXPECT_LT(glm::distance(b.bolt->end(), b.gun->transform().position()), 1e-3f) << "collapsed";
}

TEST_F(HunterTest, TheLaserFollowsTheGhostInTenthsOfASecondAndSwitchesOffOnceWhenItLeaves) {
  HunterRig h = MakeHunter({0, 0, 0}, {.trap = 1});
  h.attack->_dropCulldown = 1000;
  Settle();
  h.hunter->SwitchState<AttackHunterState>();
  Teleport({0, 0, 4});
  // Four frames are 0.08 s, just short of the first step; the fifth reaches 0.1 s.
  Frames(4);
  EXPECT_EQ(fires, 0) << "the first step comes 0.1 s later";
  Frames(1);
  EXPECT_EQ(fires, 1);
  Teleport({0, 0, 6.5f});  // out of the laser zone, still followed
  Frames(1);
  EXPECT_EQ(offs, 0);
  // About six steps pass with the ghost out of the laser's range, yet the switch-off is reported a
  // single time.
  Seconds(0.6);
  EXPECT_EQ(offs, 1);
  EXPECT_EQ(fires, 1);
  EXPECT_FALSE(h.bolt->visible());
  EXPECT_EQ(h.state(), "AttackHunterState");
}

TEST_F(HunterTest, TrapDropsWindUpHalfASecondCoolDownTwoAndAimAtTheGhostAtThrowTime) {
  HunterRig h = MakeHunter({0, 0, 0});
  // A trap that arms could catch the ghost and end the game before the second throw.
  h.trap->activationDelay = 100;  // the trap never arms here
  std::vector<double> throws;
  std::vector<glm::vec3> aims;
  h.attack->OnAttackFx.listeners.Add(this, [&] {
    throws.push_back(world->time().time);
    aims.push_back(h.trap->transform().position());
  });
  Settle();
  h.hunter->SwitchState<AttackHunterState>();
  Teleport({0, 0, 3});
  const double start = world->time().time;
  Seconds(0.3);
  // The first step comes at 0.1 s and the throw at 0.6 s, so this move at 0.3 s still changes the
  // target.
  Teleport({1, 0, 3});  // during the wind-up
  Seconds(1.4);
  EXPECT_LT(glm::distance(h.trap->transform().position(), glm::vec3(1, 0, 3)), 0.01f)
      << "landed where the ghost was at the throw";
  Seconds(2.5);
  // The throws fall at about 0.6 and 2.7 s; a third could come no earlier than 4.6 s, after this
  // check at 4.2 s.
  ASSERT_EQ(throws.size(), 2u);
  EXPECT_NEAR(throws[0] - start, 0.6, 0.021) << "first step, then the wind-up";
  // The next drop begins at the first step once the cool-down has run out.
  EXPECT_GE(throws[1] - throws[0], 2.0 - 1e-6);
  // Both throws have the same wind-up, so the gap is the 2 s cool-down plus up to 0.1 s until the
  // next step, with one frame of tolerance.
  EXPECT_LE(throws[1] - throws[0], 2.1 + 0.021);
  EXPECT_FALSE(h.agent->IsBusy()) << "it stands while the ghost is within throwing range";
}

TEST_F(HunterTest, VictoryDuringAnAttackSwitchesTheLaserOffAndLetsTheTrapLand) {
  HunterRig h = MakeHunter({0, 0, 0});
  int armed = 0;
  h.trap->ActivateFX.listeners.Add(this, [&] { ++armed; });
  Settle();
  h.hunter->SwitchState<AttackHunterState>();
  Teleport({0, 0, 3});
  // The trap left at 0.6 s and flies for about a second, so at 0.7 s it is in the air.
  Seconds(0.7);
  ASSERT_EQ(fires, 1);
  ASSERT_STREQ(h.trap->phase(), "flying");
  Teleport({0, 0, -3});  // away from where the trap lands
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  EXPECT_EQ(h.state(), "EndGameHunterState");
  EXPECT_EQ(offs, 1);
  EXPECT_FALSE(h.bolt->visible());
  // Arming follows 1.5 s after the throw, at about 2.1 s, and this wait ends at 2.2 s.
  Seconds(1.5);
  EXPECT_EQ(armed, 1);
  EXPECT_EQ(fires, 1);
  EXPECT_EQ(defeats, 0);
}

TEST_F(HunterTest, AnEndOfTheGameWithinTheTenMillisecondsKeepsTheHunterOutOfTheAttack) {
  HunterRig h = MakeHunter({0, 0, 0}, {.radar = 1, .attack = 1});
  Frames(1);
  HideGhost();
  Teleport({0, 0, 4});
  Seconds(0.3);
  // The hunter heard the ghost begin to appear; the level ends in the same call.
  invis->OnAppearStart.Add(this, [this] {
    if (victories == 0) GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  });
  LetGo();
  ASSERT_GE(Until([&] { return victories > 0; }, 1), 0);
  // Two frames are 40 ms, enough for the pending 10 ms check to run out and, if it survived the
  // end, start an attack.
  Frames(2);
  EXPECT_EQ(h.state(), "EndGameHunterState");
  Seconds(0.5);
  EXPECT_EQ(h.state(), "EndGameHunterState");
  EXPECT_EQ(fires, 0);
}

TEST_F(HunterTest, ADestroyedHunterHearsNothingMoreAndLetsGoOfTheGhost) {
  HunterRig gone = MakeHunter({0, 0, 0});
  gone.attack->_dropCulldown = 1000;
  Settle();
  gone.hunter->SwitchState<AttackHunterState>();
  Teleport({0, 0, 3});
  Seconds(0.2);
  ASSERT_FLOAT_EQ(move->currentSpeed(), 2.5f);
  world->DestroyNow(gone.root);
  // The speed is back with no frame in between, so destruction itself lifts the slow-down.
  EXPECT_FLOAT_EQ(move->currentSpeed(), 5.f) << "its laser went with it";
  // Hiding, reappearing and a victory raise the events a living hunter reacts to; offs staying at
  // 1 shows that only the destruction switched the laser off.
  Steer({0, 0});
  Seconds(0.7);
  LetGo();
  Seconds(2.5);
  ASSERT_TRUE(invis->IsVisibleFull());
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  EXPECT_EQ(offs, 1);
}

}  // namespace
}  // namespace haunt
