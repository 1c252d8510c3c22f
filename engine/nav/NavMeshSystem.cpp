/*
 * Turns scene colliders into a baked navigation mesh and moves the registered agents over it. The
 * settings read at construction choose the collider layers and feed the bake; collecting reduces
 * colliders to world-space point sets, and Build bakes them and then sends agents that have a path
 * to their destination again. Agents add and remove themselves as they are enabled and disabled.
 * The list holds plain pointers it does not own, so an agent must leave it before it is destroyed.
 */
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace haunt {
namespace {

// Points on a capsule's surface (a sphere when halfLength is 0), along y, in local space.
std::vector<glm::vec3> CapsulePoints(const glm::vec3& center, float radius, float halfLength) {
  constexpr int kSegments = 8;
  std::vector<glm::vec3> points{center + glm::vec3(0.f, halfLength + radius, 0.f),
                                center - glm::vec3(0.f, halfLength + radius, 0.f)};
  // Three latitudes on two sides of eight points, plus the two poles, make 50 points. For a sphere
  // the two rings at latitude 0 coincide, so eight points appear twice.
  for (const float latitude : {0.f, 30.f, 60.f})
    for (const float side : {1.f, -1.f}) {
      // Each ring is pushed outward by halfLength, which leaves the straight side between the two
      // latitude 0 rings. With radius 1 and halfLength 0.5, latitude 30 gives y = 1.0 and a ring
      // radius of about 0.87.
      const float y = side * (halfLength + radius * std::sin(glm::radians(latitude)));
      const float r = radius * std::cos(glm::radians(latitude));
      for (int i = 0; i < kSegments; ++i) {
        const float a = glm::two_pi<float>() * i / kSegments;
        points.push_back(center + glm::vec3(r * std::cos(a), y, r * std::sin(a)));
      }
    }
  return points;
}

// The collider's solid as points in local space, before the object's transform.
std::vector<glm::vec3> LocalPoints(const ColliderShape& shape) {
  switch (shape.kind) {
    case ColliderShape::Kind::Box: {
      std::vector<glm::vec3> corners;
      const glm::vec3 h = shape.size * 0.5f;
      // The three low bits of i pick the sign on x, y and z: i = 5 (binary 101) is the corner +x,
      // -y, +z.
      for (int i = 0; i < 8; ++i)
        corners.push_back(shape.center +
                          glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
      return corners;
    }
    case ColliderShape::Kind::Sphere:
      return CapsulePoints(shape.center, shape.radius, 0.f);
    case ColliderShape::Kind::Capsule:
      // The height includes both caps: height 1.8 and radius 0.3 leave a half length of 0.6. A
      // capsule shorter than its two caps is clamped to 0 and becomes a sphere.
      return CapsulePoints(shape.center, shape.radius, std::max(0.f, shape.height * 0.5f - shape.radius));
    case ColliderShape::Kind::ConvexMesh:
      return shape.points ? *shape.points : std::vector<glm::vec3>{};
  }
  return {};
}

}  // namespace

NavMeshSystem::NavMeshSystem(World& world) : WorldSystem(world) {
  std::filesystem::path root = world.options().dataRoot;
  const std::filesystem::path path = root / "Settings" / "Navigation.json";
  if (!std::filesystem::exists(path)) {
    world.log().Warning(path.string() + " not found; navigation uses default settings");
    return;
  }
  std::string problems;
  settings_ = NavBakeSettings::Load(path.string(), &problems);
  // Each bad value was kept at its default or clamped: the game goes on with a warning.
  if (!problems.empty()) world.log().Warning(problems);
}

NavMeshSystem::~NavMeshSystem() = default;

bool NavMeshSystem::Build(const NavGeometry& geometry) {
  std::string error;
  const bool baked = mesh_.Bake(geometry, settings_, &error);
  if (!baked) world().log().Error("NavMeshSystem - Build: " + error);
  // This also runs after a failed bake: no path is found on the empty mesh, so those agents lose
  // theirs. destination_ keeps the point first asked for, so a path that was partial can reach
  // farther on the new mesh.
  for (NavMeshAgent* agent : agents_)
    if (agent->hasPath_) agent->SetDestination(agent->destination_);
  return baked;
}

NavGeometry NavMeshSystem::CollectSceneGeometry() const {
  PhysicsWorld& physics = world().GetSystem<PhysicsWorld>();
  auto mask = [&](const std::vector<std::string>& names) {
    LayerMask m;
    for (const std::string& name : names) {
      const int layer = physics.NameToLayer(name);
      if (layer < 0) world().log().Warning("NavMeshSystem - BakeFromScene: no physics layer named " + name);
      m = m | LayerMask::Of(layer);
    }
    return m;
  };
  const LayerMask walkable = mask(settings_.walkableLayers), obstacles = mask(settings_.obstacleLayers);

  NavGeometry geometry;
  for (const Collider* collider : world().FindObjectsOfType<Collider>()) {
    if (!collider->isActiveAndEnabled() || collider->isTrigger) continue;
    const int layer = collider->gameObject().layer();
    if (!walkable.Contains(layer) && !obstacles.Contains(layer)) continue;
    std::vector<glm::vec3> points = LocalPoints(collider->shape());
    // Transforming the points one by one carries the object's placement into the geometry, so the
    // bake needs no transforms.
    for (glm::vec3& p : points) p = collider->transform().TransformPoint(p);
    // A layer named in both lists counts as walkable.
    geometry.AddConvexPoints(points,
                             walkable.Contains(layer) ? NavShapeKind::Walkable : NavShapeKind::Obstacle);
  }
  return geometry;
}

bool NavMeshSystem::BakeFromScene() {
  return Build(CollectSceneGeometry());
}

void NavMeshSystem::Update() {
  const float dt = world().time().deltaTime;
  // Moving never creates, enables or destroys agents, so the list is stable while walked. Each agent
  // is asked for some agents ahead, what its move reads through it a few ahead.
  constexpr size_t kAhead = 4;
  // At i = 0 this asks for agent 8 and for what agent 4 reads. PrefetchMove itself reads the
  // agent's fields, so the agent is requested four steps before that call.
  for (size_t i = 0, n = agents_.size(); i < n; ++i) {
    if (i + 2 * kAhead < n) Prefetch(agents_[i + 2 * kAhead], sizeof(NavMeshAgent));
    if (i + kAhead < n) agents_[i + kAhead]->PrefetchMove();
    agents_[i]->Move(dt, mesh_);
  }
}

void NavMeshSystem::Register(NavMeshAgent* agent) {
  // Sorting by serial puts an agent that is enabled again back in its old place: 2 goes between 1
  // and 3. The serial must therefore be set before registering, and a second registration finds
  // the agent itself and adds nothing.
  const auto at =
      std::lower_bound(agents_.begin(), agents_.end(), agent,
                       [](const NavMeshAgent* a, const NavMeshAgent* b) { return a->serial_ < b->serial_; });
  if (at == agents_.end() || *at != agent) agents_.insert(at, agent);
}

void NavMeshSystem::Unregister(NavMeshAgent* agent) {
  // Disabling and destroying an agent both call this; erasing a pointer that is not in the list
  // does nothing.
  std::erase(agents_, agent);
}

}  // namespace haunt
