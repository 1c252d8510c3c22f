/*
 * Builds the stress scene and supplies the components that keep it busy. BuildStressLevel lays the
 * room, bakes the navigation mesh from it, then adds the ghost and the citizens, whose start
 * points come from that mesh. As the world steps, walkers ask for new paths on a timer while the
 * ghost circles the room past their zones and eyes. Re-plans and enter events add to one
 * StressCounters held by the world, which outlives any single walker and can be read after the
 * run.
 */
#include "bench/stress/StressLevel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/HumanZone.h"
#include "game/townsfolk/LineOfSee.h"
#include "game/townsfolk/NavAgent.h"

namespace haunt {

HAUNT_REGISTER(StressWalker) {
  t.Field("period", &StressWalker::period);
}
HAUNT_REGISTER(StressGhostLoop) {
  t.Field("radius", &StressGhostLoop::radius);
  t.Field("speed", &StressGhostLoop::speed);
}

void StressWalker::OnStart() {
  if (auto* zone = gameObject().GetComponentInChildren<HumanZone>()) {
    zone->OnGhostEnter.Add(this, &StressWalker::CountZoneEnter);
    subscribed_ = true;
  }
  if (auto* los = gameObject().GetComponentInChildren<LineOfSee>())
    los->OnLosEnter.Add(this, &StressWalker::CountLosEnter);
  StartRoutine(Walk());
}

void StressWalker::OnDestroy() {
  if (!subscribed_) return;
  if (auto* zone = gameObject().GetComponentInChildren<HumanZone>(true))
    zone->OnGhostEnter.Remove(this, &StressWalker::CountZoneEnter);
  if (auto* los = gameObject().GetComponentInChildren<LineOfSee>(true))
    los->OnLosEnter.Remove(this, &StressWalker::CountLosEnter);
}

void StressWalker::CountZoneEnter() {
  ++world().Statics<StressCounters>().zoneEnters;
}
void StressWalker::CountLosEnter() {
  ++world().Statics<StressCounters>().losEnters;
}

Routine StressWalker::Walk() {
  // A random phase spreads the crowd's re-plans over the period instead of one frame.
  co_await WaitForSeconds(world().random().Range(0.f, period));
  // With a period of 2 and a first wait of 0.7 s, the re-plans fall at about 0.7, 2.7 and 4.7 s.
  for (;;) {
    Replan();
    co_await WaitForSeconds(period);
  }
}

void StressWalker::Replan() {
  NavAgent* agent = GetComponent<NavAgent>();
  // The engine agent is needed below for the path status, so a walker without one skips the round
  // and counts nothing.
  if (!agent || !agent->engineAgent()) return;
  Random& random = world().random();
  glm::vec3 goal;
  // When no point is found, goal holds nothing usable; the walker keeps its old errand and Walk
  // tries again after the next period.
  if (!world().GetSystem<NavMeshSystem>().mesh().RandomPoint([&] { return random.Value01(); }, goal)) return;
  agent->MoveToPositionAsync(goal);  // the path is computed inside the call
  StressCounters& counters = world().Statics<StressCounters>();
  ++counters.replans;
  // Reading the status straight away works only because the call above has already computed the
  // path. Any other status counts as a re-plan alone.
  if (agent->engineAgent()->pathStatus() == NavPathStatus::Complete) ++counters.completePaths;
}

void StressGhostLoop::OnFixedUpdate() {
  auto* controller = GetComponent<CharacterController>();
  // The radius divides the speed below, so zero must not get through.
  if (!controller || radius <= 0.f) return;
  // Arc length over radius gives radians: 4 m/s at 8.5 m is about 0.47 rad/s, one round in about
  // 13.4 s. The angle comes from world time and not from a running sum, so a blocked move does not
  // delay the schedule.
  const float angle = float(world().time().time) * speed / radius;
  const glm::vec3 here = transform().position();
  const glm::vec3 target(radius * std::cos(angle), here.y, radius * std::sin(angle));
  // The move is the whole gap to the scheduled point, so distance lost to an obstacle is asked for
  // again in the next step. Keeping y makes it purely horizontal.
  controller->Move(target - here);
}

namespace {

constexpr float kRoom = 20.f;  // metres, wall to wall
constexpr float kWallHeight = 3.f;
constexpr float kWallThickness = 0.2f;
constexpr float kZoneRadius = 3.f;

GameObject& Object(World& world, const std::string& name, int layer, glm::vec3 at) {
  GameObject& go = world.CreateObject(name);
  go.SetLayer(layer);
  go.transform().SetPosition(at);
  return go;
}

void Box(World& world, const std::string& name, int layer, glm::vec3 at, glm::vec3 size) {
  Object(world, name, layer, at).AddComponent<BoxCollider>()->size = size;
}

void BuildRoom(World& world, const PhysicsWorld& physics) {
  const int ground = physics.NameToLayer("Default");
  const int wall = physics.NameToLayer("Wall");
  const float half = kRoom / 2.f;
  // The centre lies 0.1 m down and the slab is 0.2 m thick, which puts its top at y = 0. It is
  // 20.4 m wide so that it also runs under the walls.
  Box(world, "Floor", ground, {0.f, -0.1f, 0.f},
      {kRoom + 2 * kWallThickness, 0.2f, kRoom + 2 * kWallThickness});
  const float y = kWallHeight / 2.f, t = kWallThickness;
  // Half a thickness is added to the offset, so the centre is at 10.1 m and the inner face at
  // exactly 10 m. The north and south walls are 20.4 m long and fill the corners; the other two
  // fit between them.
  Box(world, "Wall N", wall, {0.f, y, half + t / 2}, {kRoom + 2 * t, kWallHeight, t});
  Box(world, "Wall S", wall, {0.f, y, -half - t / 2}, {kRoom + 2 * t, kWallHeight, t});
  Box(world, "Wall E", wall, {half + t / 2, y, 0.f}, {t, kWallHeight, kRoom});
  Box(world, "Wall W", wall, {-half - t / 2, y, 0.f}, {t, kWallHeight, kRoom});
  for (float x : {-5.f, 5.f})
    for (float z : {-5.f, 5.f}) Box(world, "Pillar", wall, {x, y, z}, {1.f, kWallHeight, 1.f});
}

void AddGhost(World& world, const PhysicsWorld& physics) {
  // This is the loop's point at angle 0. At 8.5 m with a 0.4 m body the round stays inside the
  // walls at 10 m and outside the pillar corners, about 7.8 m from the centre.
  GameObject& ghost = Object(world, "Ghost", physics.NameToLayer("Ghost"), {8.5f, 0.8f, 0.f});
  auto* controller = ghost.AddComponent<CharacterController>();
  controller->radius = 0.4f;
  controller->height = 1.5f;
  controller->skinWidth = 0.04f;
  ghost.AddComponent<PlayerInstance>();
  ghost.AddComponent<StressGhostLoop>();
}

// Built unplaced, so every field is set before the first hook runs.
void AddCitizen(World& world, const PhysicsWorld& physics, Scene& scene, glm::vec3 at, int index) {
  GameObject& root = world.CreateObjectUnplaced("Citizen " + std::to_string(index), scene);
  root.SetLayer(physics.NameToLayer("Citizen"));
  root.transform().SetPosition(at);
  auto* agent = root.AddComponent<NavMeshAgent>();
  agent->speed = 1.2f;
  agent->acceleration = 10.f;
  agent->angularSpeed = 360.f;
  agent->stoppingDistance = 0.2f;
  root.AddComponent<NavAgent>();
  auto* body = root.AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  body->mass = 60.f;
  auto* capsule = root.AddComponent<CapsuleCollider>();
  // Half the height, so the capsule's foot is at the root's origin, which stands on the mesh
  // point.
  capsule->center = {0.f, 0.9f, 0.f};
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  root.AddComponent<StressWalker>();

  GameObject& eyes = world.CreateObjectUnplaced("Eyes", scene);
  eyes.SetLayer(root.layer());
  eyes.transform().SetParent(&root.transform(), false);
  eyes.transform().SetLocalPosition({0.f, 1.6f, 0.1f});
  auto* los = eyes.AddComponent<LineOfSee>();
  los->distanceEnter = 8.f;
  los->distanceExit = 10.f;
  los->_layerMask = physics.GetMask({"Wall", "Furniture", "Passable"});

  GameObject& zone = world.CreateObjectUnplaced("Zone", scene);
  zone.SetLayer(physics.NameToLayer("Trigger"));
  zone.transform().SetParent(&root.transform(), false);
  zone.transform().SetLocalPosition({0.f, 1.f, 0.f});
  zone.AddComponent<SphereCollider>()->radius = kZoneRadius;
  zone.AddComponent<HumanZone>();

  // Placing comes last, with eyes and zone already attached, because StressWalker::OnStart looks
  // for them among the children.
  world.Place(root);
}

}  // namespace

bool BuildStressLevel(World& world, int citizens) {
  PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
  BuildRoom(world, physics);
  NavMeshSystem& nav = world.GetSystem<NavMeshSystem>();
  // The bake runs while the room is the only thing this function has built, so no ghost or citizen
  // collider is cut out of the mesh.
  if (!nav.BakeFromScene()) {
    std::fprintf(stderr, "bench_stress: the room's navigation mesh did not bake\n");
    return false;
  }
  AddGhost(world, physics);
  Scene& scene = *world.activeScene();
  Random& random = world.random();
  for (int i = 0; i < citizens; ++i) {
    glm::vec3 at;
    // Without a point there is nowhere to stand a citizen, so the build stops; what was created
    // before stays in the world.
    if (!nav.mesh().RandomPoint([&] { return random.Value01(); }, at)) return false;
    AddCitizen(world, physics, scene, at, i);
  }
  return true;
}

}  // namespace haunt
