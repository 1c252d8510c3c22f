/*
 * Checks the components that turn world events into triggers on a character's hub: damage nearby,
 * targets entering or leaving a radar, and line of sight gained or lost. Each test builds its
 * objects by hand, attaches a counting listener to the hubs, causes the event and compares the
 * counts. The counts add up over a whole test, so later expectations include the earlier triggers.
 * One test also wires a graph to the hub, to see that a single trigger moves it by a single
 * transition.
 */
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai_graph/AiGraph.h"
#include "game/ai_graph/AiObserverAlert.h"
#include "game/ai_graph/AiObserverRange.h"
#include "game/ai_graph/AiStateIdle.h"
#include "game/ai_graph/AiTriggers.h"
#include "game/ai_graph/LosTrigger.h"
#include "game/combat/Hitpoints.h"
#include "game/combat/TargetsRadar.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/LineOfSee.h"
#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

// Objects with a trigger hub whose triggers are counted by kind.
struct ObserversTest : GameFixture {
  // Keyed by hub first, so several characters in one test keep separate counts.
  std::map<const AiTriggers*, std::map<AiTriggerType, int>> heard;

  // Adds the hub and subscribes at once, so triggers raised from then on are counted.
  AiTriggers* Hub(GameObject& go) {
    auto* hub = go.AddComponent<AiTriggers>();
    hub->onTrigger.Add(this, [this, hub](AiTriggerType t) { ++heard[hub][t]; });
    return hub;
  }
  GameObject& At(const char* name, glm::vec3 p, Transform* parent = nullptr) {
    GameObject& go = world->CreateObject(name);
    if (parent) go.transform().SetParent(parent, false);
    // Set after the parent and in world space, so `p` is the final place whatever the parent's
    // position.
    go.transform().SetPosition(p);
    return go;
  }
  // A trigger that was never raised reads as 0, since operator[] inserts a zero count.
  int Heard(const AiTriggers* hub, AiTriggerType t) { return heard[hub][t]; }
};

TEST_F(ObserversTest, DamageAlertsEveryNeighbourOncePerColliderOfItsOwnAndNeverTheHurtCharacter) {
  GameObject& hurt = At("Hurt", {0, 0, 0});
  AiTriggers* self = Hub(hurt);
  // Two colliders on the hurt object as well: if its own were not skipped, it would hear two
  // alerts.
  hurt.AddComponent<SphereCollider>();
  hurt.AddComponent<BoxCollider>();
  auto* hp = hurt.AddComponent<Hitpoints>();
  // With radius 3 the neighbours at distances 1, 1.5 and 2 are in reach, and the one at 10 is not.
  hurt.AddComponent<AiObserverAlert>()->alertRadius = 3;

  GameObject& twoColliders = At("Two", {1, 0, 0});
  AiTriggers* two = Hub(twoColliders);
  twoColliders.AddComponent<SphereCollider>();
  twoColliders.AddComponent<BoxCollider>();
  GameObject& oneCollider = At("One", {-1.5f, 0, 0});
  AiTriggers* one = Hub(oneCollider);
  oneCollider.AddComponent<SphereCollider>();
  // A hub above the collider does not count: only the collider's own object is asked.
  GameObject& parent = At("Parent", {0, 0, 2});
  AiTriggers* above = Hub(parent);
  At("Child", {0, 0, 2}, &parent.transform()).AddComponent<SphereCollider>();
  GameObject& far = At("Far", {10, 0, 0});
  AiTriggers* away = Hub(far);
  far.AddComponent<SphereCollider>();
  Frames(1);

  // No frame runs between the damage and the counts, so the alerts must be raised within this
  // call.
  hp->TakeDamage(1, nullptr);
  EXPECT_EQ(Heard(two, AiTriggerType::Alert), 2);
  EXPECT_EQ(Heard(one, AiTriggerType::Alert), 1);
  EXPECT_EQ(Heard(above, AiTriggerType::Alert), 0);
  EXPECT_EQ(Heard(away, AiTriggerType::Alert), 0);
  EXPECT_EQ(Heard(self, AiTriggerType::Alert), 0) << "its own colliders are skipped";
}

TEST_F(ObserversTest,
       RangeObserversRaiseEnterOnceForWhatTheRadarAlreadyHoldsThenOnePerArrivalAndExitPerDeparture) {
  GameObject& character = At("Character", {0, 0, 0});
  AiTriggers* hub = Hub(character);
  GameObject& radarObject = At("Radar", {0, 0, 0}, &character.transform());
  radarObject.AddComponent<SphereCollider>()->radius = 2;
  radarObject.GetComponent<SphereCollider>()->isTrigger = true;
  radarObject.AddComponent<TargetsRadar>();
  auto target = [&](const char* name, glm::vec3 p) -> GameObject& {
    GameObject& t = At(name, p);
    // Kinematic, so the target stays where the test puts it while frames run.
    t.AddComponent<Rigidbody>()->isKinematic = true;
    t.AddComponent<SphereCollider>()->radius = 0.3f;
    return t;
  };
  // The radar's radius is 2: the first target at distance 1 is inside, the second at 6 is outside.
  GameObject& first = target("First", {1, 0, 0});
  GameObject& second = target("Second", {6, 0, 0});
  Frames(3);
  // The target must be held before the observers exist; otherwise the enter below would come from
  // an ordinary arrival and the catching-up would go untested.
  ASSERT_TRUE(radarObject.GetComponent<TargetsRadar>()->HasAnyTarget());

  // Two observers share one radar, the first left at its default type. If the Exit one raised
  // enters too, the next count would be 2.
  auto* enter = radarObject.AddComponent<AiObserverRange>();
  auto* exit = radarObject.AddComponent<AiObserverRange>();
  exit->triggerType = AiObserverRange::TriggerType::Exit;
  Frames(1);
  EXPECT_EQ(Heard(hub, AiTriggerType::RangeEnter), 1) << "the target already inside, once";
  EXPECT_EQ(Heard(hub, AiTriggerType::RangeExit), 0);

  // The second target arrives while the first stays, so only one more enter is due: 1 + 1 = 2.
  second.transform().SetPosition({-1, 0, 0});
  Frames(3);
  EXPECT_EQ(Heard(hub, AiTriggerType::RangeEnter), 2);
  // Both leave before the next frame, and each must still give its own exit.
  first.transform().SetPosition({8, 0, 0});
  second.transform().SetPosition({0, 0, 9});
  Frames(3);
  EXPECT_EQ(Heard(hub, AiTriggerType::RangeExit), 2);
  EXPECT_EQ(Heard(hub, AiTriggerType::RangeEnter), 2);
  (void)enter;
}

// Triggers are happenings: one arrival moves the graph once, even where the state it enters answers
// the same trigger again; a state entered while the target stays inside hears nothing more.
TEST_F(ObserversTest, OneArrivalInTheRadarTakesOneTransitionWhateverStateTheGraphEnters) {
  GameObject& character = At("Character", {0, 0, 0});
  AiTriggers* hub = Hub(character);
  auto* a = character.AddComponent<AiStateIdle>();
  auto* b = character.AddComponent<AiStateIdle>();
  auto* c = character.AddComponent<AiStateIdle>();
  auto* any = character.AddComponent<AiStateAny>();
  auto* graph = character.AddComponent<AiGraph>();
  auto go = [](AiTriggerType t, AiState* s) { return AiTransition{t, Ref<AiState>(s)}; };
  // The chain is any to `a` on AiEnabled, `a` to `b` on RangeEnter, `b` to `c` on RangeEnter. A
  // trigger handled again by the state just entered would carry the graph past `b` to `c`.
  graph->aiNodes = std::vector<AiNode>{{Ref<AiState>(any), {go(AiTriggerType::AiEnabled, a)}},
                                       {Ref<AiState>(a), {go(AiTriggerType::RangeEnter, b)}},
                                       {Ref<AiState>(b), {go(AiTriggerType::RangeEnter, c)}}};
  GameObject& radarObject = At("Radar", {0, 0, 0}, &character.transform());
  radarObject.AddComponent<SphereCollider>()->radius = 2;
  radarObject.GetComponent<SphereCollider>()->isTrigger = true;
  radarObject.AddComponent<TargetsRadar>();
  radarObject.AddComponent<AiObserverRange>();
  // Starts outside the radar's radius of 2, so the graph rests in `a` until the target is moved.
  GameObject& target = At("Target", {6, 0, 0});
  target.AddComponent<Rigidbody>()->isKinematic = true;
  target.AddComponent<SphereCollider>()->radius = 0.3f;
  graph->Enable();
  Frames(3);
  ASSERT_EQ(graph->CurrentState(), a);

  target.transform().SetPosition({1, 0, 0});
  // Several frames with the target inside leave time for a wrongly repeated trigger to show.
  Frames(5);
  EXPECT_EQ(Heard(hub, AiTriggerType::RangeEnter), 1);
  EXPECT_EQ(graph->CurrentState(), b) << "one arrival, one transition";
}

TEST_F(ObserversTest, TheLineOfSightObserverRaisesLosEnterAndLosExitAsTheSensorAnnouncesThem) {
  GameObject& ghost = At("Ghost", {0, 0, 5});
  ghost.AddComponent<PlayerInstance>();
  GameObject& eyes = At("Eyes", {0, 1, 0});
  AiTriggers* hub = Hub(eyes);
  auto* los = eyes.AddComponent<LineOfSee>();
  // The eyes and the ghost are about 5.1 apart (the root of 25 + 1), within both distances, so
  // only the wall can change the sight.
  los->distanceEnter = 8;
  los->distanceExit = 10;
  // Matches the layer given to the wall below, which is what lets the wall block the view.
  los->_layerMask = LayerMask::Of(1);
  eyes.AddComponent<LosTrigger>();
  Seconds(0.15);
  EXPECT_EQ(Heard(hub, AiTriggerType::LosEnter), 1);

  GameObject& wall = At("Wall", {0, 1, 2.5f});
  wall.SetLayer(1);
  // At z = 2.5 the line from the eyes down to the ghost's origin passes at y = 0.5, well within
  // the wall's span from -1 to 3.
  wall.AddComponent<BoxCollider>()->size = {4, 4, 0.3f};
  Seconds(0.3);
  EXPECT_EQ(Heard(hub, AiTriggerType::LosExit), 1);
  EXPECT_EQ(Heard(hub, AiTriggerType::LosEnter), 1);
  // A second enter after the wall goes shows that a loss of sight re-arms the sensor.
  world->DestroyNow(&wall);
  Seconds(0.3);
  EXPECT_EQ(Heard(hub, AiTriggerType::LosEnter), 2);
}

}  // namespace
}  // namespace haunt
