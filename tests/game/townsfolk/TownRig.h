/*
 * Builds citizens, hunters, traps and their surroundings for tests, and steps the world until
 * something happens. The citizen and hunter builders create an unplaced root, hang components and
 * children on it, join them through Ref fields, and only then place the root, so no component
 * starts half wired. Each returns a struct of plain pointers to the parts a test wants to poke;
 * the objects themselves belong to the world. A test usually makes the ghost and the floor as
 * well, moves the ghost with Teleport, and lets frames run before it looks at the result.
 */
#pragma once
#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PositionConstraint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LightningBolt.h"
#include "game/ghost/PlayerInstance.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/townsfolk/AttackHunterState.h"
#include "game/townsfolk/Citizen.h"
#include "game/townsfolk/CitizenSavePoint.h"
#include "game/townsfolk/EndGameGhostMode.h"
#include "game/townsfolk/HumanZone.h"
#include "game/townsfolk/HunterState.h"
#include "game/townsfolk/HunterTrap.h"
#include "game/townsfolk/LineOfSee.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/Ragdoll.h"
#include "game/townsfolk/UnitAnimatorController.h"
#include "tests/engine/nav/NavTestLevels.h"
#include "tests/game/ghost/GhostRig.h"

namespace haunt {

// Pointers into the world, valid only while the citizen's objects exist. They stay null until
// MakeCitizen fills them, and state() needs the citizen pointer set.
struct CitizenRig {
  GameObject* root = nullptr;
  NavAgent* agent = nullptr;
  Rigidbody* body = nullptr;
  CapsuleCollider* capsule = nullptr;
  Citizen* citizen = nullptr;
  PatrolCitizenState* patrol = nullptr;
  PanicCitizenState* panic = nullptr;
  EndGameCitizenState* endGame = nullptr;
  LineOfSee* los = nullptr;
  HumanZone* zone = nullptr;
  Animator* anim = nullptr;
  Ragdoll* ragdoll = nullptr;
  Rigidbody* hips = nullptr;
  std::string state() const { return citizen->ReportState(); }
};

// Radii of a hunter's zones, all centred one unit above its feet (the shipped template's values).
struct HunterZones {
  // Defaults let a test change just what it needs: HunterZones{2} shrinks the radar to 2 and keeps
  // the rest. The follow zone is the widest, so a ghost can leave the radar at 6 and still be
  // inside it.
  float radar = 6, attack = 3.5f, visible = 6, follow = 8, laser = 5, trap = 4;
};

struct HunterRig {
  GameObject* root = nullptr;
  NavAgent* agent = nullptr;
  Hunter* hunter = nullptr;
  PatrolHunterState* patrol = nullptr;
  ScanedHuntState* scaned = nullptr;
  AttackHunterState* attack = nullptr;
  EndGameHunterState* endGame = nullptr;
  LineOfSee* los = nullptr;
  HumanZone *radar = nullptr, *attackZone = nullptr, *visible = nullptr, *follow = nullptr, *laser = nullptr,
            *trapRange = nullptr;
  LightningBolt* bolt = nullptr;
  GameObject* gun = nullptr;
  HunterTrap* trap = nullptr;
  std::string state() const { return hunter->ReportState(); }
};

// The holder and the trap object are siblings under the owner, tied by the constraint; the zone
// and the visual hang under the trap object and move with it.
struct TrapRig {
  GameObject* owner = nullptr;
  GameObject* holder = nullptr;
  GameObject* trapObject = nullptr;
  HunterTrap* trap = nullptr;
  PositionConstraint* constraint = nullptr;
  HumanZone* zone = nullptr;
  GameObject* visual = nullptr;
};

// Characters built in code the way the shipped templates build them, around the ghost of GhostRig
// (with its PlayerInstance), over a 20 m room whose floor top is at y = 0.
struct TownRig : GhostRig {
  // Counted from the subscriptions made in SetUp, so a fixture that overrides SetUp must call
  // TownRig::SetUp first or these stay at 0.
  int victories = 0, defeats = 0;

  void SetUp() override {
    GhostRig::SetUp();
    GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, [this] { ++victories; });
    GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, [this] { ++defeats; });
  }

  Scene& scene() { return *world->activeScene(); }

  // The ghost with its root at `at` on the floor; its capsule stands on the root.
  void MakeTownGhost(glm::vec3 at = {0, 0, 0}) {
    MakeGhost(at);
    ghost->GetComponent<CharacterController>()->center = {0, 0.9f, 0};
    ghost->AddComponent<PlayerInstance>();
  }
  void Teleport(glm::vec3 at) { ghost->transform().SetPosition(at); }

  // The navigation mesh of the 20 m room and a floor collider on the Default layer.
  void NavRoom() {
    // The mesh comes from the room geometry, not from the floor collider, which is there for rays
    // and bodies. If the build fails, the assertion returns before the floor is added.
    ASSERT_TRUE(world->GetSystem<NavMeshSystem>().Build(test::Room()));
    Floor();
  }
  GameObject& Floor(float top = 0.f) {
    GameObject& f = world->CreateObject("Floor");
    // The box is 0.2 thick and placed by its centre, so half of that is taken off: a top of -2
    // puts the centre at -2.1.
    f.transform().SetPosition({0, top - 0.1f, 0});
    f.AddComponent<BoxCollider>()->size = {20, 0.2f, 20};
    return f;
  }

  // The child follows its parent's state: under an active parent it goes live at once, under an
  // inactive one it is left unplaced, so that a unit still being built does not start piece by
  // piece. The position is set after the parent because it is local to it.
  GameObject& Child(GameObject& parent, const std::string& name, glm::vec3 local = glm::vec3(0.f)) {
    GameObject& go =
        parent.activeInHierarchy() ? world->CreateObject(name) : world->CreateObjectUnplaced(name, scene());
    go.transform().SetParent(&parent.transform(), false);
    go.transform().SetLocalPosition(local);
    return go;
  }
  // With the default offset the sphere sits one unit above the parent's origin, so its reach along
  // the floor is a little shorter than the radius: a radius of 2 meets the floor at about 1.73.
  HumanZone* Zone(GameObject& parent, const std::string& name, float radius, int layer = 3,
                  glm::vec3 local = {0, 1, 0}) {
    GameObject& z = Child(parent, name, local);
    z.SetLayer(layer);
    z.AddComponent<SphereCollider>()->radius = radius;
    return z.AddComponent<HumanZone>();
  }
  LineOfSee* Eyes(GameObject& parent, float enter = 8, float exit = 10) {
    auto* los = Child(parent, "Eyes", {0, 1, 0}).AddComponent<LineOfSee>();
    los->distanceEnter = enter;
    los->distanceExit = exit;
    // Only colliders on layer 1 block the view, so a wall meant to hide the ghost has to be put on
    // that layer.
    los->_layerMask = LayerMask::Of(1);
    return los;
  }
  NavAgent* Walker(GameObject& root, float speed = 1.2f) {
    // The engine agent goes on first, as NavAgent drives it. Tests lean on these numbers: a move
    // ends about 0.2 short of its goal, and a velocity of 0.6 is half of the default speed.
    auto* nav = root.AddComponent<NavMeshAgent>();
    nav->speed = speed;
    nav->acceleration = 10;
    nav->angularSpeed = 360;
    nav->stoppingDistance = 0.2f;
    return root.AddComponent<NavAgent>();
  }

  // A citizen that stands still while it patrols (its pauses are long).
  CitizenRig MakeCitizen(glm::vec3 at, float visualRadius = 5.f) {
    CitizenRig c;
    GameObject& root = world->CreateObjectUnplaced("Citizen", scene());
    c.root = &root;
    root.SetLayer(9);
    root.transform().SetPosition(at);
    c.agent = Walker(root);
    c.body = root.AddComponent<Rigidbody>();
    // Kinematic and without gravity, so that physics neither drops nor pushes the root while the
    // agent walks it.
    c.body->isKinematic = true;
    c.body->useGravity = false;
    c.body->mass = 60;
    c.capsule = root.AddComponent<CapsuleCollider>();
    c.capsule->center = {0, 0.9f, 0};
    c.capsule->radius = 0.3f;
    c.capsule->height = 1.8f;
    c.citizen = root.AddComponent<Citizen>();
    c.patrol = root.AddComponent<PatrolCitizenState>();
    c.panic = root.AddComponent<PanicCitizenState>();
    c.endGame = root.AddComponent<EndGameCitizenState>();
    c.los = Eyes(root);
    c.zone = Zone(root, "VisualZone", visualRadius);
    GameObject& model = Child(root, "Model");
    c.anim = model.AddComponent<Animator>();
    c.anim->controller = "animators/Citizen";
    model.AddComponent<UnitAnimatorController>();
    c.ragdoll = model.AddComponent<Ragdoll>();
    GameObject& hips = Child(model, "Hips", {0, 0.95f, 0});
    hips.SetLayer(11);
    c.hips = hips.AddComponent<Rigidbody>();
    // A fraction of the body's mass, which the ragdoll turns into 0.15 of 60, or 9.
    c.hips->mass = 0.15f;
    c.hips->isKinematic = true;
    auto* box = hips.AddComponent<BoxCollider>();
    box->size = {0.34f, 0.2f, 0.22f};
    box->SetEnabled(false);
    c.ragdoll->hips = Ref<Rigidbody>(c.hips);
    c.citizen->_los = Ref<LineOfSee>(c.los);
    c.patrol->_visualZone = Ref<HumanZone>(c.zone);
    c.patrol->_patrolDelay = {100, 100};
    c.panic->_ragdoll = Ref<Ragdoll>(c.ragdoll);
    c.panic->_moveSpeed = 3.5f;
    world->Place(root);
    return c;
  }

  EndGameGhostMode* MakeMode() { return world->CreateObject("EndGame").AddComponent<EndGameGhostMode>(); }

  CitizenSavePoint* MakeSavePoint(glm::vec3 at, glm::vec3 jump) {
    GameObject& go = world->CreateObject("SavePoint");
    go.transform().SetPosition(at);
    // A separate object with no parent, so the jump point is a world position and does not shift
    // with the save point. The reference is set before any frame runs.
    GameObject& j = world->CreateObject("JumpPosition");
    j.transform().SetPosition(jump);
    auto* p = go.AddComponent<CitizenSavePoint>();
    p->_jumpPosition = Ref<GameObject>(&j);
    return p;
  }

  // The trap as a hunter carries it: under `owner`, held to a holder object by its constraint.
  TrapRig MakeTrap(GameObject& owner, glm::vec3 local = {-0.25f, 1.f, -0.2f}) {
    TrapRig t;
    t.owner = &owner;
    // Holder and trap share one local position, so the constraint starts out satisfied and the
    // trap does not jump on the first frame.
    t.holder = &Child(owner, "TrapHolder", local);
    t.trapObject = &Child(owner, "Trap", local);
    t.constraint = t.trapObject->AddComponent<PositionConstraint>();
    t.constraint->source = Ref<GameObject>(t.holder);
    t.trap = t.trapObject->AddComponent<HunterTrap>();
    t.visual = &Child(*t.trapObject, "TrapVisual");
    t.visual->transform().SetLocalScale({0.4f, 0.3f, 0.4f});
    // Centred on the trap itself, not one unit above it as the default offset would have it.
    t.zone = Zone(*t.trapObject, "TrapZone", 1.3f, 6, glm::vec3(0.f));
    t.trap->_zone = Ref<HumanZone>(t.zone);
    t.trap->visual = Ref<GameObject>(t.visual);
    return t;
  }

  // A hunter standing still while it patrols, its zones sized by `zones`.
  HunterRig MakeHunter(glm::vec3 at, HunterZones zones = {}) {
    HunterRig h;
    GameObject& root = world->CreateObjectUnplaced("Hunter", scene());
    h.root = &root;
    root.SetLayer(10);
    root.transform().SetPosition(at);
    h.agent = Walker(root, 1.5f);
    auto* body = root.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    body->mass = 80;
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    h.hunter = root.AddComponent<Hunter>();
    h.patrol = root.AddComponent<PatrolHunterState>();
    h.scaned = root.AddComponent<ScanedHuntState>();
    h.attack = root.AddComponent<AttackHunterState>();
    h.endGame = root.AddComponent<EndGameHunterState>();
    h.los = Eyes(root);
    h.radar = Zone(root, "RadarZone", zones.radar);
    h.attackZone = Zone(root, "AttackZone", zones.attack);
    h.visible = Zone(root, "VisibleZone", zones.visible);
    h.follow = Zone(root, "FollowZone", zones.follow);
    h.laser = Zone(root, "LaserZone", zones.laser);
    h.trapRange = Zone(root, "TrapRange", zones.trap);
    h.gun = &Child(root, "Gun", {0.3f, 1.25f, 0.35f});
    // Same side and height as the gun and 0.2 further forward, so the bolt starts out short and
    // level.
    GameObject& laserEnd = Child(root, "LaserEnd", {0.3f, 1.25f, 0.55f});
    h.bolt = Child(root, "Laser").AddComponent<LightningBolt>();
    h.bolt->startObject = Ref<GameObject>(h.gun);
    h.bolt->endObject = Ref<GameObject>(&laserEnd);
    h.trap = MakeTrap(root).trap;
    GameObject& model = Child(root, "Model");
    model.AddComponent<Animator>()->controller = "animators/Hunter";
    model.AddComponent<UnitAnimatorController>();
    h.hunter->_los = Ref<LineOfSee>(h.los);
    h.hunter->_visibleZone = Ref<HumanZone>(h.visible);
    h.patrol->_radarZone = Ref<HumanZone>(h.radar);
    h.patrol->_patrolDelay = {100, 100};
    // The patrol and scan states share one radar zone, so resizing or moving it affects both.
    h.scaned->_radarZone = Ref<HumanZone>(h.radar);
    h.scaned->_attackZone = Ref<HumanZone>(h.attackZone);
    h.attack->_followZone = Ref<HumanZone>(h.follow);
    h.attack->_laserZone = Ref<HumanZone>(h.laser);
    h.attack->_trapZone = Ref<HumanZone>(h.trapRange);
    h.attack->_trap = Ref<HunterTrap>(h.trap);
    h.attack->_laser = Ref<LightningBolt>(h.bolt);
    world->Place(root);
    return h;
  }

  // Steps frames until `done` holds, at most `seconds`; the game time it took, or -1.
  template <class F>
  double Until(F done, double seconds, double dt = 0.02) {
    const double start = world->time().time;
    // Adding 0.5 rounds to the nearest step count, so a quotient just under a whole number loses
    // no frame: 0.1 s at 0.02 is 5 steps. The condition is tested before each step and once after
    // the last, so one that already holds gives 0 without stepping. Callers check for a result of
    // at least 0, as -1 means time ran out.
    for (int i = 0; i < int(seconds / dt + 0.5); ++i) {
      if (done()) return world->time().time - start;
      world->Step(dt);
    }
    return done() ? world->time().time - start : -1;
  }
};

}  // namespace haunt
