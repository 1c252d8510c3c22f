/*
 * Throws a trap from its owner and follows it through flying, landed and armed, then either to
 * caught or through disarming back to rest. Counted from the throw, it lands after about 1 s, arms
 * at 1.5 s, disarms at 6.5 s and is home about half a second later; the waits in the tests are
 * chosen around these moments. Hook times, the phase name and the defeat count are the evidence,
 * and ExpectAtRest defines what a complete return means.
 */
#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

// A trap carried by an owner standing at the origin; the ghost far off.
struct HunterTrapTest : TownRig {
  TrapRig t;
  GameObject* owner = nullptr;
  std::vector<std::pair<std::string, double>> heard;
  // An offset and a turn that differ from the defaults, so a trap merely reset to zero would fail
  // the rest check.
  const glm::vec3 restLocal{-0.25f, 1.f, -0.2f};
  const glm::quat restRotation = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));

  void SetUp() override {
    TownRig::SetUp();
    Floor();
    MakeTownGhost({0, 0, 9});
    // The owner stays unplaced until the trap hangs from it in its rest pose, so that pose is
    // complete when Place puts both into the world.
    owner = &world->CreateObjectUnplaced("Owner", scene());
    t = MakeTrap(*owner, restLocal);
    t.trapObject->transform().SetLocalRotation(restRotation);
    world->Place(*owner);
    t.trap->ActivateFX.listeners.Add(this, [this] { heard.push_back({"activate", world->time().time}); });
    t.trap->DeactivateFX.listeners.Add(this, [this] { heard.push_back({"deactivate", world->time().time}); });
    Frames(1);
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& [w, at] : heard) n += w == what;
    return n;
  }
  // Gives the time of the first matching hook, or -1 if it has not fired.
  double When(const std::string& what) const {
    for (auto& [w, at] : heard)
      if (w == what) return at;
    return -1;
  }
  void ExpectAtRest() {
    EXPECT_STREQ(t.trap->phase(), "resting");
    EXPECT_EQ(t.trapObject->transform().parent(), &owner->transform());
    EXPECT_LT(glm::distance(t.trapObject->transform().localPosition(), restLocal), 1e-4f);
    // A quaternion and its negative are the same rotation, so the dot product is compared by its
    // absolute value.
    EXPECT_NEAR(std::abs(glm::dot(t.trapObject->transform().localRotation(), restRotation)), 1.f, 1e-5f);
    EXPECT_LT(glm::distance(t.visual->transform().localScale(), glm::vec3(0.4f, 0.3f, 0.4f)), 1e-5f);
    EXPECT_TRUE(t.constraint->constraintActive);
    // With its zone object switched off, a resting trap has nothing to catch the ghost with.
    EXPECT_FALSE(t.zone->gameObject().activeSelf());
    EXPECT_LT(glm::distance(t.trapObject->transform().position(), t.holder->transform().position()), 1e-4f)
        << "held to its holder";
  }
};

TEST_F(HunterTrapTest, AThrowFliesLandsArmsWatchesAndReturnsToItsOwner) {
  ExpectAtRest();
  const double start = world->time().time;
  t.trap->Throw({4, 0, 2});
  EXPECT_EQ(t.trapObject->transform().parent(), nullptr);
  EXPECT_FALSE(t.constraint->constraintActive);
  Seconds(1.02);
  EXPECT_STREQ(t.trap->phase(), "landed");
  EXPECT_LT(glm::distance(t.trapObject->transform().position(), glm::vec3(4, 0, 2)), 1e-3f);
  EXPECT_LT(glm::distance(t.visual->transform().localScale(), glm::vec3(1.5f, 0.1f, 1.5f)), 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(t.trapObject->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.f, 1e-4f);
  // The owner walks off while the trap is out.
  owner->transform().SetPosition({-3, 0, 1});
  // Moving and turning the owner shows that the trap returns to its place relative to the owner,
  // not to the spot it was thrown from.
  owner->transform().SetRotation(glm::angleAxis(2.f, glm::vec3(0, 1, 0)));
  // Ends 7.52 s after the throw, past the return at about 7 s.
  Seconds(6.5);
  EXPECT_NEAR(When("activate") - start, 1.5, 0.021);
  EXPECT_NEAR(When("deactivate") - start, 6.5, 0.041);
  EXPECT_EQ(defeats, 0);
  ExpectAtRest();
}

// Hunters aim at the ghost's root, a metre above the floor in the levels: the trap comes down on
// the floor below it and still closes on the ghost hovering there; with no floor below the aim, it
// lands where it was aimed.
TEST_F(HunterTrapTest, AThrowAtTheHoveringGhostLandsOnTheFloorBelowAndCatchesIt) {
  ghost->GetComponent<CharacterController>()->center = glm::vec3(0.f);  // the root at its middle
  Teleport({4, 1, 2});
  t.trap->Throw({14, 1, 0});  // past the floor's edge
  Seconds(1.02);
  EXPECT_LT(glm::distance(t.trapObject->transform().position(), glm::vec3(14, 1, 0)), 1e-3f);

  // Thrown again while still lying where it first landed; the new throw starts its own timing.
  t.trap->Throw(ghost->transform().position());
  Seconds(1.02);
  EXPECT_LT(glm::distance(t.trapObject->transform().position(), glm::vec3(4, 0, 2)), 1e-3f);
  // Brings the time since this throw to 1.52 s, just past arming.
  Seconds(0.5);
  EXPECT_EQ(defeats, 1);
}

TEST_F(HunterTrapTest, AGhostOnTheLandingSpotIsCaughtOnceWhenTheTrapArms) {
  Teleport({4, 0, 2});
  t.trap->Throw({4, 0, 2});
  Seconds(1.45);
  EXPECT_EQ(defeats, 0) << "not before it arms";
  Seconds(0.1);
  EXPECT_EQ(defeats, 1);
  // Runs past the usual disarming and return: a trap that has caught stays caught and does not
  // report a second defeat.
  Seconds(6);
  EXPECT_EQ(defeats, 1);
  EXPECT_STREQ(t.trap->phase(), "caught");
}

// Two hunters' traps around the ghost lost the level twice (found by the soak run).
TEST_F(HunterTrapTest, AfterTheLevelIsWonOrLostATrapArmsButCatchesNobody) {
  for (GlobalEventType end : {GlobalEventType::Victory, GlobalEventType::Defeat}) {
    SCOPED_TRACE(ToString(end));
    GameObject& thrower = world->CreateObject("Thrower", &scene());
    TrapRig other = MakeTrap(thrower);
    Teleport({4, 0, 2});
    other.trap->Throw({4, 0, 2});
    // The level ends in mid-flight, before the trap has landed or armed.
    Seconds(0.5);
    GlobalEventsSystem::Invoke(end);
    // Taken after the event, so that a defeat counted from Invoke itself is not blamed on the
    // trap.
    const int before = defeats;
    Seconds(1.5);
    EXPECT_STREQ(other.trap->phase(), "armed");
    ASSERT_TRUE(other.zone->IsGhostNear()) << "the ghost stands in the armed zone";
    EXPECT_EQ(defeats, before);
  }
}

TEST_F(HunterTrapTest, AGhostThatLeavesBeforeItArmsIsSafeAndTheTrapComesBackHalfASecondAfterDisarming) {
  Teleport({4, 0, 2});
  t.trap->Throw({4, 0, 2});
  // Landed but not yet armed; the ghost then moves 6 m away with 0.3 s to spare.
  Seconds(1.2);
  Teleport({4, 0, 8});
  // Reaches 6.6 s, just after disarming at 6.5 s; the next half second passes the return at 7 s.
  Seconds(5.4);
  EXPECT_EQ(defeats, 0);
  ASSERT_EQ(Count("deactivate"), 1);
  EXPECT_STREQ(t.trap->phase(), "disarming");
  Seconds(0.5);
  ExpectAtRest();
}

TEST_F(HunterTrapTest, ThrowingAgainWhileArmedSnapsBackAndFliesAgainWithoutDisarming) {
  t.trap->Throw({4, 0, 2});
  Seconds(2);
  ASSERT_STREQ(t.trap->phase(), "armed");
  ASSERT_TRUE(t.zone->gameObject().activeSelf());
  t.trap->Throw({-4, 0, 2});
  EXPECT_EQ(Count("deactivate"), 0);
  EXPECT_FALSE(t.zone->gameObject().activeSelf());
  EXPECT_STREQ(t.trap->phase(), "flying");
  // No frame has run since the throw, so this is the starting point of the new flight.
  EXPECT_LT(glm::distance(t.trapObject->transform().position(), t.holder->transform().position()), 1e-4f)
      << "from its owner's hand";
  Seconds(1.02);
  EXPECT_LT(glm::distance(t.trapObject->transform().position(), glm::vec3(-4, 0, 2)), 1e-3f);
  Seconds(7);
  // Both throws armed, but only the second ran its full time and disarmed.
  EXPECT_EQ(Count("activate"), 2);
  EXPECT_EQ(Count("deactivate"), 1);
  ExpectAtRest();
}

}  // namespace
}  // namespace haunt
