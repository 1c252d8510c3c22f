/*
 * Moves a source object and checks where the object carrying the constraint stands afterwards.
 * While active, the constraint copies the source position on a step; while inactive, the object
 * stays where it was put. Switching it on places the object at once, so one test checks the pose
 * without stepping.
 */
#include "engine/physics/PositionConstraint.h"

#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt::test {
namespace {

TEST_F(PhysicsTest, ConstraintFollowsSourceOnlyWhileActive) {
  auto& hand = Object("hand", {1, 1, 0});
  auto& trap = Object("trap", {0, 0, 0});
  auto* pc = trap.AddComponent<PositionConstraint>();
  pc->source = Ref<GameObject>(&hand);
  Steps(1);
  EXPECT_EQ(trap.transform().position(), glm::vec3(1, 1, 0));
  hand.transform().SetPosition({3, 1, 0});
  Steps(1);
  EXPECT_EQ(trap.transform().position(), glm::vec3(3, 1, 0));

  pc->SetConstraintActive(false);
  trap.transform().SetPosition({-5, 0, 0});
  hand.transform().SetPosition({4, 1, 0});
  Steps(2);
  EXPECT_EQ(trap.transform().position(), glm::vec3(-5, 0, 0));

  pc->SetConstraintActive(true);  // snaps back at once, with the zero offset
  EXPECT_EQ(trap.transform().position(), glm::vec3(4, 1, 0));

  pc->SetConstraintActive(false);
  pc->keepOffsetOnActivate = true;
  // The kept offset is taken at activation: trap (4, 0, 2) minus hand (4, 1, 0) gives (0, -1, 2).
  // With the hand at (0, 1, 0) the trap lands on (0, 0, 2).
  trap.transform().SetPosition({4, 0, 2});
  pc->SetConstraintActive(true);
  hand.transform().SetPosition({0, 1, 0});
  Steps(1);
  EXPECT_EQ(trap.transform().position(), glm::vec3(0, 0, 2));
}

TEST_F(PhysicsTest, ConstrainedTriggerReportsAtTheFollowedPose) {
  auto& hand = Object("hand", {10, 0, 0});
  auto& zone = Sphere("zone", {0, 0, 0}, 0.5f, 0, true);
  zone.gameObject().AddComponent<PositionConstraint>()->source = Ref<GameObject>(&hand);
  auto& target = Sphere("target", {0, 0, 0}, 0.5f);
  // The body is what lets the pair report at all, since two colliders without one raise no trigger
  // events.
  target.gameObject().AddComponent<Rigidbody>()->isKinematic = true;
  Listen(zone.gameObject());
  Steps(1);
  EXPECT_TRUE(log.empty());  // the zone followed the hand before triggers were checked
  hand.transform().SetPosition({0, 0, 0});
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter target"}));
}

TEST_F(PhysicsTest, ConstraintWithoutSourceLeavesObjectAlone) {
  auto& trap = Object("trap", {2, 0, 0});
  trap.AddComponent<PositionConstraint>();
  Steps(2);
  EXPECT_EQ(trap.transform().position(), glm::vec3(2, 0, 0));
}

}  // namespace
}  // namespace haunt::test
