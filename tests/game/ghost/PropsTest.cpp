/*
 * Checks the things a ghost acts on: people it scares, furniture it shoves, lamps that flicker,
 * props that break and objects scattered over markers. The tests build their scenes in code, and
 * those for furniture and lamps call the trigger handlers directly instead of moving the ghost
 * into a zone. Objects whose set-up depends on their children or settings are created unplaced,
 * filled in, and only then handed to Place.
 */
#include <set>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "game/ghost/FractureDestruction.h"
#include "game/ghost/FurnitureTrigger.h"
#include "game/ghost/LightNoise.h"
#include "game/ghost/PanicTarget.h"
#include "game/ghost/PlayerInstance.h"
#include "game/ghost/ScareTrigger.h"
#include "tests/game/ghost/GhostRig.h"

namespace haunt {

// A character's panic trigger as the scare sees it.
class FakePanic : public Component, public PanicTarget {
  HAUNT_TYPE(FakePanic, Component)
 public:
  bool can = false;
  int panics = 0;
  bool IsCanPanic() const override { return can; }
  // Counts without looking at can, so a count of zero proves that the caller did the filtering.
  void TryPanic() override { ++panics; }
};
HAUNT_REGISTER(FakePanic) {}

namespace {

using PropsTest = GhostRig;

TEST_F(PropsTest, TheScareFrightensOnlyThoseWhoCanPanicAndFiresItsHookOnce) {
  MakeGhost();
  auto* scare = ghost->AddComponent<ScareTrigger>();
  // Must match the layer given to the bodies below, or the scare finds nobody.
  scare->checkLayer = LayerMask::Of(9);
  int fx = 0;
  scare->OnScareFx.listeners.Add(this, [&] { ++fx; });
  std::vector<FakePanic*> people;
  for (float x : {1.f, -1.5f, 10.f}) {  // the last is out of reach
    GameObject& body = world->CreateObject("Person");
    body.SetLayer(9);
    body.transform().SetPosition({x, 1, 0});
    body.AddComponent<CapsuleCollider>();
    // The panic target sits on a child of the object with the collider, so the scare has to search
    // below what it hits.
    GameObject& mind = world->CreateObject("Mind");
    mind.transform().SetParent(&body.transform(), false);
    people.push_back(mind.AddComponent<FakePanic>());
  }
  Frames(1);
  people[0]->can = true;
  // The far person can panic and the near one at -1.5 cannot, so each zero count below has a
  // single cause.
  people[2]->can = true;
  EXPECT_EQ(scare->TryScare(), 1);
  EXPECT_EQ(people[0]->panics, 1);
  EXPECT_EQ(people[1]->panics, 0) << "it could not panic";
  EXPECT_EQ(people[2]->panics, 0) << "out of the scare's reach";
  EXPECT_EQ(fx, 1);
  people[0]->can = false;
  EXPECT_EQ(scare->TryScare(), 0);
  EXPECT_EQ(fx, 1) << "nobody frightened, no effect";

  // It runs by itself each time the ghost has fully materialised.
  people[0]->can = true;
  // A full second outlasts the start-up delay of the resting ghost, and its appearing adds the
  // second panic.
  Seconds(1);
  EXPECT_EQ(people[0]->panics, 2);
}

TEST_F(PropsTest, FurnitureIsShovedAwayFromTheGhostAtMostOncePerCooldown) {
  MakeGhost({0, 1, -5});
  ghost->AddComponent<PlayerInstance>();
  GameObject& chair = world->CreateObject("Chair");
  auto* body = chair.AddComponent<Rigidbody>();
  // Without gravity the upward speed can only come from the shove, and the later velocity
  // comparison is not disturbed by falling.
  body->useGravity = false;
  chair.AddComponent<BoxCollider>();
  GameObject& zone = world->CreateObject("Zone");
  zone.transform().SetParent(&chair.transform(), false);
  zone.AddComponent<SphereCollider>();
  auto* shove = zone.AddComponent<FurnitureTrigger>();
  // The ghost stands at z -5, so the push runs along +z with a fifth as much lift. The torque lies
  // along x, across the push, which tips the chair over in the direction it is shoved.
  const auto s = shove->ShoveFrom(ghost->transform().position());
  EXPECT_NEAR(glm::distance(s.force, glm::vec3(0, 20, 100)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(s.torque, glm::vec3(10, 0, 0)), 0.f, 1e-4f);

  Seconds(1);
  Component& asComponent = *shove;
  Collider& other = *ghost->GetComponent<CharacterController>();
  asComponent.OnTriggerEnter(other);
  Frames(1);
  const glm::vec3 v1 = body->velocity();

  EXPECT_GT(v1.z, 0.f) << "pushed away from the ghost";
  EXPECT_GT(v1.y, 0.f) << "with a little jump";
  Seconds(0.3);
  // Compared with the velocity just before the second entry, so a second shove would show as a
  // change.
  const glm::vec3 before = body->velocity();
  asComponent.OnTriggerEnter(other);  // 0.3 s later: inside the cool-down
  Frames(1);
  EXPECT_NEAR(glm::distance(body->velocity(), before), 0.f, 1e-4f);
}

TEST_F(PropsTest, ALampFlickersPerEntryAndIsRestoredAfterTheLongestStep) {
  GameObject& lamp = world->CreateObject("Lamp");
  auto* light = lamp.AddComponent<Light>();
  // 1.3 lies outside the flicker range of 0.1 to 0.9, so no flicker value can be mistaken for the
  // restored one.
  light->SetIntensity(1.3f);
  lamp.AddComponent<SphereCollider>();
  auto* noise = lamp.AddComponent<LightNoise>();
  MakeGhost();
  Collider& other = *ghost->GetComponent<CharacterController>();
  Component& asComponent = *noise;
  asComponent.OnTriggerEnter(other);
  // The same collider enters twice on purpose: each entry starts its own flicker, while a single
  // exit has to stop them all.
  asComponent.OnTriggerEnter(other);
  EXPECT_EQ(noise->flickering(), 2);
  Seconds(1);
  EXPECT_NE(light->intensity(), 1.3f);
  EXPECT_GE(light->intensity(), 0.1f - 1e-4f);
  EXPECT_LE(light->intensity(), 0.9f + 1e-4f);
  asComponent.OnTriggerLeave(other);
  EXPECT_EQ(noise->flickering(), 0) << "one exit stops both";
  // This wait and the next bracket the restoration between 0.48 and 0.52 s after the exit.
  Seconds(0.48);
  EXPECT_NE(light->intensity(), 1.3f) << "not before the longest step";
  Seconds(0.04);
  EXPECT_FLOAT_EQ(light->intensity(), 1.3f);
}

TEST_F(PropsTest, AFracturedPropShowsItsPiecesAndKeepsOrLosesThemAsConfigured) {
  for (bool destroyParent : {false, true}) {
    SCOPED_TRACE(destroyParent);
    Open();
    GameObject& shelf = world->CreateObject("Shelf");
    GameObject& vase = world->CreateObjectUnplaced("Vase", *world->activeScene());
    vase.transform().SetParent(&shelf.transform(), false);
    // Handle lacks the "_sh_" of its siblings and is expected to stay out of Parts, which
    // therefore holds two.
    for (const char* name : {"Vase_sh_1", "Vase_sh_2", "Handle"}) {
      GameObject& p = world->CreateObjectUnplaced(name, *world->activeScene());
      p.transform().SetParent(&vase.transform(), false);
    }
    auto* fracture = vase.AddComponent<FractureDestruction>();
    fracture->_destroyParent = destroyParent;
    fracture->_startForce = {0, 50, 0};
    // Placing comes after the children and settings are in, because the parts are expected to be
    // ready right away, with no frame run.
    world->Place(vase);
    ASSERT_EQ(fracture->Parts().size(), 2u);
    for (auto& p : fracture->Parts()) {
      EXPECT_FALSE(p->activeSelf());
      EXPECT_NE(p->GetComponent<Rigidbody>(), nullptr);
      EXPECT_NE(p->GetComponent<ConvexMeshCollider>(), nullptr);
    }
    // Copied because the component, and its own list with it, may go away together with the vase.
    std::vector<Ref<GameObject>> pieces = fracture->Parts();
    const Transform* vaseTransform = &vase.transform();  // compared, never read, once the vase may be gone
    fracture->Destruct();
    Frames(2);
    for (auto& p : pieces) {
      ASSERT_TRUE(p);
      EXPECT_TRUE(p->activeInHierarchy());
      EXPECT_GT(p->GetComponent<Rigidbody>()->velocity().y, 0.f) << "pushed";
      // When the vase is destroyed its pieces must have left it first, or they would be destroyed
      // along with it.
      EXPECT_EQ(p->transform().parent() == vaseTransform, !destroyParent);
    }
    EXPECT_EQ(bool(world->FindObject("Vase")), !destroyParent);
  }
}

TEST_F(PropsTest, TheScatterPutsEachObjectOnItsOwnMarker) {
  GameObject& scatter = world->CreateObjectUnplaced("Scatter", *world->activeScene());
  std::vector<glm::vec3> spots;
  for (int i = 0; i < 5; ++i) {
    GameObject& m = world->CreateObjectUnplaced("Marker", *world->activeScene());
    m.transform().SetParent(&scatter.transform(), false);
    m.transform().SetPosition({float(i) * 2.f, 0, 3});
    // Positions are kept as values because the scatter removes the markers it uses. They lie two
    // units apart, so a match within 1e-4 can mean only one marker.
    spots.push_back(m.transform().position());
  }
  auto* r = scatter.AddComponent<ObjectPositionRandomizer>();
  std::vector<GameObject*> books;
  for (int i = 0; i < 3; ++i) {
    books.push_back(&world->CreateObject("Book"));
    r->objectsList.push_back(Ref<GameObject>(books.back()));
  }
  world->Place(scatter);
  Frames(1);
  std::set<int> used;
  for (GameObject* b : books) {
    const glm::vec3 p = b->transform().position();
    // -1 stays if no marker matches, which fails the check below.
    int at = -1;
    for (int i = 0; i < 5; ++i)
      if (glm::distance(p, spots[size_t(i)]) < 1e-4f) at = i;
    EXPECT_NE(at, -1) << "on a marker";
    used.insert(at);
  }
  EXPECT_EQ(used.size(), 3u) << "never two on one marker";
  // Five markers less three books leaves two.
  EXPECT_EQ(scatter.transform().childCount(), 2u) << "the used markers are gone";

  // More objects than markers: as many as there are markers, then the error.
  GameObject& small = world->CreateObjectUnplaced("Small", *world->activeScene());
  GameObject& only = world->CreateObjectUnplaced("Marker", *world->activeScene());
  only.transform().SetParent(&small.transform(), false);
  auto* r2 = small.AddComponent<ObjectPositionRandomizer>();
  for (int i = 0; i < 2; ++i) r2->objectsList.push_back(Ref<GameObject>(&world->CreateObject("Candle")));
  world->Place(small);
  // Two candles compete for one marker. The logged text says there are not enough points for
  // randomising the objects' positions, and has to match the component's message.
  EXPECT_EQ(Count(LogLevel::Error, "Недостаточно точек для рандомизации позиции объектов"), 1);
}

}  // namespace
}  // namespace haunt
