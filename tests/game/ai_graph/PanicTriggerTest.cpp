/*
 * Checks when a PanicTrigger raises an alert on the hub of the person above it: the ghost has to
 * be inside the trigger's volume and visible to the person's LineOfSee. The attempt happens on
 * entry or when TryPanic is called, and regained sight alone does not start one. The fixture
 * leaves the ghost in place and the tests move the volume instead, stepping the world so that
 * physics reports the change.
 */
#include "engine/core/Transform.h"
#include "game/ai_graph/AiTriggers.h"
#include "game/ai_graph/PanicTrigger.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/LineOfSee.h"
#include "tests/game/ghost/GhostRig.h"

namespace haunt {
namespace {

// A character five units from the ghost: its hub, eyes, and the panic trigger's volume, which the
// test moves over the ghost to make it enter.
struct PanicTriggerTest : GhostRig {
  int alerts = 0;
  PanicTrigger* panic = nullptr;
  GameObject* zone = nullptr;

  void SetUp() override {
    GhostRig::SetUp();
    MakeGhost({0, 1, 0});
    ghost->AddComponent<PlayerInstance>();
    GameObject& person = world->CreateObject("Person");
    person.transform().SetPosition({0, 0, 5});
    person.AddComponent<AiTriggers>()->onTrigger.Add(
        this, [this](AiTriggerType t) { alerts += t == AiTriggerType::Alert; });
    GameObject& eyes = world->CreateObject("Eyes");
    eyes.transform().SetParent(&person.transform(), false);
    eyes.transform().SetLocalPosition({0, 1.6f, 0});
    auto* los = eyes.AddComponent<LineOfSee>();
    los->distanceEnter = 8;
    los->distanceExit = 10;
    los->_layerMask = LayerMask::Of(1);
    zone = &world->CreateObject("PanicZone");
    zone->transform().SetParent(&person.transform(), false);
    zone->transform().SetLocalPosition({0, 1, 0});
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->radius = 1.5f;
    sphere->isTrigger = true;
    panic = zone->AddComponent<PanicTrigger>();
    panic->_los = Ref<LineOfSee>(los);
  }
};

TEST_F(PanicTriggerTest, EnteringWhileTheGhostIsShownAndInSightAlertsAtOnce) {
  // The wait lets the ghost become fully shown, which the assertion below requires before entry is
  // tried.
  Seconds(2.5);
  ASSERT_TRUE(invis->IsVisibleFull());
  EXPECT_FALSE(panic->IsCanPanic()) << "the ghost is not in the volume yet";
  panic->TryPanic();
  EXPECT_EQ(alerts, 0);
  // The ghost at (0, 1, 0) is now half a unit from the centre of a volume of radius 1.5.
  zone->transform().SetPosition({0, 1, 0.5f});
  Frames(2);
  EXPECT_TRUE(panic->isGhostNear);
  EXPECT_EQ(alerts, 1);
  zone->transform().SetPosition({0, 1, 5});
  Frames(2);
  EXPECT_FALSE(panic->isGhostNear);
}

TEST_F(PanicTriggerTest, OutOfSightTheEntryRaisesNothingUntilTheScareAsksAgainInSight) {
  GameObject& wall = Wall({0, 1, 2.5f}, {4, 4, 0.3f});
  Seconds(2.5);
  zone->transform().SetPosition({0, 1, 0.5f});
  Frames(2);
  EXPECT_TRUE(panic->isGhostNear);
  EXPECT_EQ(alerts, 0) << "the wall hides the ghost";
  world->DestroyNow(&wall);
  // Time for the sensor to see the ghost again, so the TryPanic below finds it in sight.
  Seconds(0.2);
  EXPECT_EQ(alerts, 0) << "nothing asks by itself";
  panic->TryPanic();
  EXPECT_EQ(alerts, 1);
}

}  // namespace
}  // namespace haunt
