// bench_floor [SECONDS] [SEED]: the stress crowd against the floor, a plain program doing the same
// work with the same Bullet and Detour calls and nothing else: the room's collision shapes in a bare
// collision world, the same navigation mesh, nearest-polygon lookups and path following each frame,
// a re-plan per citizen every 2 s, the sight rule at 10 Hz, the capsules and zones moved in the
// broadphase at 50 Hz with the zones' contact tests, and the ghost's contact test and sweep.
// Both run side by side for N = 10, 200, 1000, 2000 in interleaved chunks timed in thread CPU time;
// one JSON line per N with the medians and what each side did:
//   {"n": N, "engine_us": .., "floor_us": .., "ratio": .., "engine_replans": .., "floor_replans": .., ...}
// The crowds walk their own random errands, so the counts agree in size, not to the unit (see Near);
// "same_work" says whether they did, and the exit status is 1 when they did not.
// FLOOR_LEAN=1 makes the floor skip what no result here needs, as the engine does: the capsules sit in
// a tree of their own that is never paired, the sight rays and the ghost's queries do not pass them,
// and a citizen's snap onto the surface starts from the polygon its last one landed on.
// FLOOR_DYNAMIC=1 puts a dynamic box at rest on top of each pillar on both sides (out of the crowd's
// reach, as a fallen piece would lie): with a dynamic body in the world the engine's pair search
// may no longer leave the crowd out wholesale.
#include <btBulletCollisionCommon.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "bench/overhead/Interleave.h"
#include "bench/overhead/RawNav.h"
#include "bench/stress/StressLevel.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace haunt {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kFixed = 0.02f, kPeriod = 2.f, kSight = 0.1f;
constexpr float kSpeed = 1.2f, kAcceleration = 10.f, kAngularSpeed = 360.f, kStopAt = 0.2f - 0.01f;
constexpr float kZoneRadius = 3.f, kEnter = 8.f, kExit = 10.f;
constexpr float kGhostRadius = 8.5f, kGhostSpeed = 4.f;

struct Counts {
  long replans = 0, zoneEnters = 0, losEnters = 0, rays = 0;
};

// The stress room with no engine: what bench_stress's crowd needs, called straight.
class Floor : public btOverlapFilterCallback {
 public:
  Floor(const NavGeometry& geometry, const NavBakeSettings& settings, const PhysicsSettings& layers,
        const PhysicsWorld& names, int citizens, uint64_t seed, bool lean)
      : nav_(geometry, settings), random_(uint32_t(seed)), lean_(lean) {
    for (int l = 0; l < 32; ++l) collides_[l] = layers.CollidesWith(l).value;
    citizenLayer_ = names.NameToLayer("Citizen");
    triggerLayer_ = names.NameToLayer("Trigger");
    ghostLayer_ = names.NameToLayer("Ghost");
    sightMask_ = names.GetMask({"Wall", "Furniture", "Passable"}).value;
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(this);
    zoneBroadphase_.m_deferedcollide = true;   // the zones' tree is only ever asked, never paired
    crowdBroadphase_.m_deferedcollide = true;  // lean: the capsules' own tree, never paired
    const int ground = names.NameToLayer("Default"), wall = names.NameToLayer("Wall");
    const float half = 10.f, t = 0.2f, y = 1.5f;
    AddStatic({0, -0.1f, 0}, {20 + 2 * t, 0.2f, 20 + 2 * t}, ground);
    AddStatic({0, y, half + t / 2}, {20 + 2 * t, 3, t}, wall);
    AddStatic({0, y, -half - t / 2}, {20 + 2 * t, 3, t}, wall);
    AddStatic({half + t / 2, y, 0}, {t, 3, 20}, wall);
    AddStatic({-half - t / 2, y, 0}, {t, 3, 20}, wall);
    for (float x : {-5.f, 5.f})
      for (float z : {-5.f, 5.f}) AddStatic({x, y, z}, {1, 3, 1}, wall);

    ghostPos_ = {8.5f, 0.8f, 0.f};
    ghost_.setCollisionShape(&ghostShape_);
    ghost_.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    ghost_.setUserIndex(ghostLayer_);
    ghost_.setWorldTransform(At(ghostPos_ + glm::vec3(0, 0.75f, 0)));
    world_.addCollisionObject(&ghost_);

    for (int i = 0; i < citizens; ++i) {
      auto a = std::make_unique<Agent>();
      a->pos = RandomPoint();
      a->replanAt = Uniform() * kPeriod;
      a->body.setCollisionShape(&capsule_);
      a->body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      a->body.setUserIndex(citizenLayer_);
      a->zone.setCollisionShape(&zoneShape_);
      a->zone.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
      a->zone.setUserIndex(triggerLayer_);
      a->zone.setUserPointer(a.get());
      Place(*a);
      crowd().addCollisionObject(&a->body);
      zones_.addCollisionObject(&a->zone);
      agents_.push_back(std::move(a));
    }
  }
  // A box at rest, which the filter counts as dynamic (neither static nor kinematic).
  void AddResting(glm::vec3 at, glm::vec3 size, int layer) {
    boxes_.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(boxes_.back().get());
    o->setCollisionFlags(0);
    o->setUserIndex(layer);
    o->setWorldTransform(At(at));
    world_.addCollisionObject(o.get());
    statics_.push_back(std::move(o));
  }
  ~Floor() override {
    for (auto& a : agents_) {
      crowd().removeCollisionObject(&a->body);
      zones_.removeCollisionObject(&a->zone);
    }
    world_.removeCollisionObject(&ghost_);
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
  }

  void Frame() {
    time_ += kFrame;
    for (auto& a : agents_)
      if (time_ >= a->replanAt) {
        a->replanAt += kPeriod;
        nav_.FindPath(a->pos, RandomPoint(), a->corners);
        a->next = 1;
        ++counts.replans;
      }
    if (time_ >= sightAt_) {
      sightAt_ += kSight;
      for (auto& a : agents_) Sight(*a);
    }
    for (auto& a : agents_) Move(*a, float(kFrame));
    fixedLeft_ += kFrame;
    while (fixedLeft_ >= kFixed - 1e-9) {
      fixedLeft_ -= kFixed;
      fixedTime_ += kFixed;
      FixedStep();
    }
  }

  Counts counts;

 private:
  struct Agent {
    glm::vec3 pos{0.f}, velocity{0.f};
    float yaw = 0.f;
    std::vector<glm::vec3> corners;
    size_t next = 1;
    dtPolyRef ground = 0;  // the lean floor's snap starts from it
    double replanAt = 0;
    bool seen = false, unseen = false, ghostInside = false, touched = false;
    btCollisionObject body, zone;
  };

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
    const bool dynamic = !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
    const bool moving = !a->isStaticObject() || !b->isStaticObject();
    if (trigger ? !moving : !dynamic) return false;
    return (collides_[a->getUserIndex()] >> b->getUserIndex()) & 1u;
  }

  static btTransform At(glm::vec3 p) {
    return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
  }
  float Uniform() { return std::uniform_real_distribution<float>(0.f, 1.f)(random_); }
  // A point of the mesh, polygons weighted by area, drawn from this side's own random source.
  glm::vec3 RandomPoint() {
    static thread_local std::mt19937* source = nullptr;
    source = &random_;
    dtPolyRef ref = 0;
    float p[3] = {0, 0, 0};
    nav_.query().findRandomPoint(
        &nav_.filter(), [] { return std::uniform_real_distribution<float>(0.f, 1.f)(*source); }, &ref, p);
    return {p[0], p[1], p[2]};
  }

  void AddStatic(glm::vec3 at, glm::vec3 size, int layer) {
    const btVector3 h(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
    auto box = std::make_unique<btBoxShape>(h);
    box->setMargin(std::min(0.04f, float(std::min({h.x(), h.y(), h.z()})) * 0.2f));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(box.get());
    o->setWorldTransform(At(at));
    o->setUserIndex(layer);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world_.addCollisionObject(o.get());
    boxes_.push_back(std::move(box));
    statics_.push_back(std::move(o));
  }

  void Place(Agent& a) {
    a.body.setWorldTransform(At(a.pos + glm::vec3(0, 0.9f, 0)));
    a.zone.setWorldTransform(At(a.pos + glm::vec3(0, 1.f, 0)));
  }

  // The agent's frame: onto the surface, along its path with the same speed rule, turned to its heading.
  void Move(Agent& a, float dt) {
    const RawNavSnap snap = nav_.Sample(a.pos, lean_ ? &a.ground : nullptr);
    if (!snap.found) {
      a.velocity = glm::vec3(0.f);
      return;
    }
    a.pos = snap.on;
    if (a.next >= a.corners.size()) {
      a.velocity = glm::vec3(0.f);
      return;
    }
    float remaining = glm::distance(a.pos, a.corners[a.next]);
    for (size_t i = a.next + 1; i < a.corners.size(); ++i)
      remaining += glm::distance(a.corners[i - 1], a.corners[i]);
    const float toGo = remaining - kStopAt;
    if (toGo <= 1e-4f) {
      a.velocity = glm::vec3(0.f);
      if (remaining <= 1e-3f) a.corners.clear();
      return;
    }
    float s = std::min(glm::length(a.velocity) + kAcceleration * dt, kSpeed);
    s = std::min(s, std::sqrt(2.f * kAcceleration * toGo));
    float step = std::min(s * dt, toGo);
    glm::vec3 p = a.pos;
    while (step > 0.f && a.next < a.corners.size()) {
      const glm::vec3 to = a.corners[a.next] - p;
      const float length = glm::length(to);
      if (length <= step) {
        p = a.corners[a.next++];
        step -= length;
      } else {
        p += to * (step / length);
        step = 0.f;
      }
    }
    a.velocity = (p - a.pos) / dt;
    a.pos = p;
    if (a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z > 1e-6f) {
      const float want = std::atan2(a.velocity.x, a.velocity.z);
      float turn = std::remainder(want - a.yaw, 2.f * float(M_PI));
      const float most = glm::radians(kAngularSpeed) * dt;
      a.yaw += std::clamp(turn, -most, most);
    }
  }

  // The sight rule: a ray only when its answer could change what the citizen knows.
  void Sight(Agent& a) {
    const glm::vec3 eyes = a.pos + glm::vec3(0.1f * std::sin(a.yaw), 1.6f, 0.1f * std::cos(a.yaw));
    const glm::vec3 target = ghostPos_ + glm::vec3(0, 1, 0);
    const float d = glm::distance(eyes, target);
    const bool mayEnter = d < kEnter && !a.seen, mayHide = d <= kExit && !a.unseen;
    bool blocked = false;
    if (mayEnter || mayHide) {
      ++counts.rays;
      struct Ray : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        uint32_t mask = 0;
        bool needsCollision(btBroadphaseProxy* p) const override {
          auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
          return o->hasContactResponse() && ((mask >> o->getUserIndex()) & 1u);
        }
      };
      const btVector3 from(eyes.x, eyes.y, eyes.z), to(target.x, target.y, target.z);
      Ray ray(from, to);
      ray.mask = sightMask_;
      world_.rayTest(from, to, ray);
      blocked = ray.hasHit();
    }
    if (!blocked) {
      if (mayEnter) {
        a.seen = true;
        a.unseen = false;
        ++counts.losEnters;
        return;
      }
      if (d <= kExit) return;
    }
    if (a.unseen) return;
    a.seen = false;
    a.unseen = true;
  }

  // The 50 Hz step: the ghost's move, every capsule and zone to its agent, the pairs, the zones.
  void FixedStep() {
    struct Touch : btCollisionWorld::ContactResultCallback {
      btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        return 0;
      }
    } touch;
    world_.contactTest(&ghost_, touch);
    const float angle = float(fixedTime_) * kGhostSpeed / kGhostRadius;
    const glm::vec3 goal(kGhostRadius * std::cos(angle), ghostPos_.y, kGhostRadius * std::sin(angle));
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
      using ClosestConvexResultCallback::ClosestConvexResultCallback;
      const btCollisionObject* self = nullptr;
      bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && o->hasContactResponse() && o->isStaticObject();
      }
    };
    const glm::vec3 lift(0, 0.75f, 0);
    const btVector3 from(ghostPos_.x, ghostPos_.y + lift.y, ghostPos_.z), to(goal.x, goal.y + lift.y, goal.z);
    Sweep sweep(from, to);
    sweep.self = &ghost_;
    world_.convexSweepTest(&ghostShape_, btTransform(btQuaternion::getIdentity(), from),
                           btTransform(btQuaternion::getIdentity(), to), sweep, 0.f);
    ghostPos_ = sweep.hasHit() ? ghostPos_ + (goal - ghostPos_) * float(sweep.m_closestHitFraction) : goal;
    ghost_.setWorldTransform(At(ghostPos_ + lift));
    world_.updateSingleAabb(&ghost_);

    for (auto& a : agents_) {
      Place(*a);
      crowd().updateSingleAabb(&a->body);
      zones_.updateSingleAabb(&a->zone);
      a->touched = false;
    }
    // Solid pairs: the filter turns down every one (no body here is dynamic), as it must. The lean
    // floor knows that and skips the search.
    if (!lean_) broadphase_.calculateOverlappingPairs(&dispatcher_);
    // The zones care only about the ghost: its bounds against the zones' own tree, then the contact test.
    struct Candidates : btBroadphaseAabbCallback {
      std::vector<btCollisionObject*> found;
      bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
        return true;
      }
    } candidates;
    btVector3 lo, hi;
    ghost_.getCollisionShape()->getAabb(ghost_.getWorldTransform(), lo, hi);
    zoneBroadphase_.aabbTest(lo, hi, candidates);
    for (btCollisionObject* zone : candidates.found) {
      struct Hit : btCollisionWorld::ContactResultCallback {
        bool hit = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
          if (cp.getDistance() <= 0) hit = true;
          return 0;
        }
      } hit;
      zones_.contactPairTest(zone, &ghost_, hit);
      if (hit.hit) static_cast<Agent*>(zone->getUserPointer())->touched = true;
    }
    for (auto& a : agents_) {
      if (a->touched && !a->ghostInside) ++counts.zoneEnters;
      a->ghostInside = a->touched;
    }
  }

  RawNav nav_;
  std::mt19937 random_;
  uint32_t collides_[32] = {};
  int citizenLayer_ = 0, triggerLayer_ = 0, ghostLayer_ = 0;
  uint32_t sightMask_ = 0;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
  btDbvtBroadphase zoneBroadphase_;
  btCollisionWorld zones_{&dispatcher_, &zoneBroadphase_, &config_};
  // The lean floor keeps the capsules out of the room's world: the sight rays, the ghost's sweep and
  // contact test (none of which may meet a citizen) do not pass them, and nothing pairs them.
  bool lean_ = false;
  btDbvtBroadphase crowdBroadphase_;
  btCollisionWorld crowd_{&dispatcher_, &crowdBroadphase_, &config_};
  btCollisionWorld& crowd() { return lean_ ? crowd_ : world_; }
  std::vector<std::unique_ptr<btBoxShape>> boxes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  btCapsuleShape capsule_{0.3f, 1.2f}, ghostShape_{0.4f, 0.7f};
  btSphereShape zoneShape_{kZoneRadius};
  btCollisionObject ghost_;
  glm::vec3 ghostPos_{0.f};
  std::vector<std::unique_ptr<Agent>> agents_;
  double time_ = 0, sightAt_ = kSight, fixedLeft_ = 0, fixedTime_ = 0;
};

// Re-plans follow the clock, so they agree to a few; enters are chance meetings of two random crowds
// with the ghost, so they agree within three standard deviations of such a count.
bool Near(long a, long b, bool chance) {
  const double most = double(std::max(a, b));
  const double slack = std::max(3.0, chance ? 3.0 * std::sqrt(most) : 0.05 * most);
  return double(std::labs(a - b)) <= slack;
}

int Row(int n, double seconds, uint64_t seed) {
  WorldOptions options;
  if (!std::getenv("HAUNT_DATA")) options.dataRoot = HAUNT_SOURCE_DIR "/data";
  options.seed = seed;
  World world(options);
  world.time().fixedDeltaTime = kFixed;
  if (!BuildStressLevel(world, n)) return 3;
  PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
  NavMeshSystem& navs = world.GetSystem<NavMeshSystem>();
  const char* lean = std::getenv("FLOOR_LEAN");
  Floor floor(navs.CollectSceneGeometry(), navs.settings(), physics.settings(), physics, n, seed,
              lean && std::atoi(lean) != 0);

  if (const char* dyn = std::getenv("FLOOR_DYNAMIC"); dyn && std::atoi(dyn) != 0) {
    const int furniture = physics.NameToLayer("Furniture");
    const glm::vec3 size(0.5f);
    for (float x : {-5.f, 5.f})
      for (float z : {-5.f, 5.f}) {
        const glm::vec3 at(x, 3.f + size.y / 2, z);  // on the pillar's top
        GameObject& go = world.CreateObject("Resting box");
        go.SetLayer(furniture);
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>()->size = size;
        auto* body = go.AddComponent<Rigidbody>();
        body->isKinematic = false;
        body->mass = 5.f;
        floor.AddResting(at, size, furniture);
      }
  }
  const int chunk = 30, chunks = std::max(2, int(seconds * 60.0 / chunk + 0.5));
  auto engineChunk = [&] {
    for (int i = 0; i < chunk; ++i) world.Step(kFrame);
  };
  auto floorChunk = [&] {
    for (int i = 0; i < chunk; ++i) floor.Frame();
  };
  const Timing t = Interleave(chunks, chunk, engineChunk, floorChunk);
  const auto& ec = world.Statics<StressCounters>();
  const Counts& fc = floor.counts;
  const bool same = Near(ec.replans, fc.replans, false) && Near(ec.zoneEnters, fc.zoneEnters, true) &&
                    Near(ec.losEnters, fc.losEnters, true);
  const double eu = t.engineUs, fu = t.rawUs;
  std::printf(
      "{\"n\": %d, \"engine_us\": %.1f, \"floor_us\": %.1f, \"ratio\": %.2f, \"engine_us_per_citizen\": "
      "%.3f, "
      "\"engine_replans\": %ld, \"floor_replans\": %ld, \"engine_zone_enters\": %ld, \"floor_zone_enters\": "
      "%ld, "
      "\"engine_sight_enters\": %ld, \"floor_sight_enters\": %ld, \"floor_rays\": %ld, \"same_work\": %s}\n",
      n, eu, fu, fu > 0 ? eu / fu : 0.0, n > 0 ? eu / n : 0.0, ec.replans, fc.replans, ec.zoneEnters,
      fc.zoneEnters, ec.losEnters, fc.losEnters, fc.rays, same ? "true" : "false");
  std::fflush(stdout);
  return same ? 0 : 1;
}

}  // namespace
}  // namespace haunt

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  const long seed = argc > 2 ? std::atol(argv[2]) : 1;
  if (!(seconds > 0) || seed < 0) {
    std::fprintf(stderr, "usage: bench_floor [SECONDS] [SEED]  (simulated seconds per side, > 0)\n");
    return 2;
  }
  int status = 0;
  const char* only = std::getenv("FLOOR_N");
  for (int n : {10, 200, 1000, 2000})
    if (!only || std::atoi(only) == n) status = std::max(status, haunt::Row(n, seconds, uint64_t(seed)));
  return status;
}
