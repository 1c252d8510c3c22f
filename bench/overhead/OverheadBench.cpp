// What the engine's own layer costs on top of the libraries it wraps. Each row does the same work
// twice in one process, through the engine and through the raw library or a minimal loop, in
// interleaved chunks timed in thread CPU time, and prints one JSON line with the medians:
//   {"row": "physics_step", "n": 100, "engine_us": ..., "raw_us": ..., "ratio": ...}
// Each row also checks that both sides did the same work (pairs, sleeping bodies, calls, paths).
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/overhead/Interleave.h"
#include "bench/overhead/PlainTicker.h"
#include "bench/overhead/RawNav.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/nav/NavTestLevels.h"

namespace haunt {
namespace {

// `extra` is pasted in just before the closing brace, so it must be empty or start with a comma
// and hold valid JSON members. A raw time of 0 prints a ratio of 0 instead of dividing by it.
void PrintRow(const char* row, int n, Timing t, const std::string& extra = "") {
  std::printf("{\"row\": \"%s\", \"n\": %d, \"engine_us\": %.3f, \"raw_us\": %.3f, \"ratio\": %.2f%s}\n", row,
              n, t.engineUs, t.rawUs, t.rawUs > 0 ? t.engineUs / t.rawUs : 0.0, extra.c_str());
  // Flushing shows a finished row at once even when the output is piped, which matters because
  // later rows can take long.
  std::fflush(stdout);
}

// ---- physics ------------------------------------------------------------------------------

// A furnished room: floor, four walls, tables; 20 trigger zones of mixed shapes on the floor; and
// `n` dynamic bodies (boxes, spheres, upright capsules) dropped from a grid so they settle apart.
struct RoomPlan {
  enum Kind { Box, Sphere, Capsule };
  struct Piece {
    Kind kind;
    glm::vec3 pos;
    glm::vec3 size;  // box: full size; sphere: x = radius; capsule: x = radius, y = height
    int layer;
  };
  std::vector<Piece> statics, triggers, bodies;
  bool kinematic = false;  // a crowd: the bodies are kinematic and walk small circles (CrowdAt)
};

// Lays out the whole room from `n` with no randomness, so both sides can be built from identical
// pieces and compared by index.
RoomPlan MakeRoom(int n) {
  RoomPlan s;
  // The smallest square grid that holds `n` bodies. For n = 100 the side is 10 and half the room
  // is 10 * 1.6 * 0.5 + 2 = 10; for n = 10 the side is 4 and half is 5.2.
  int side = int(std::ceil(std::sqrt(double(n))));
  float spacing = 1.6f, half = side * spacing * 0.5f + 2.f;
  // The floor box is 1 thick and centred at -0.5, which puts its top at y = 0.
  s.statics.push_back({RoomPlan::Box, {0, -0.5f, 0}, {2 * half, 1, 2 * half}, 0});
  for (int k = 0; k < 4; ++k) {
    // The first two walls stand at -half and +half on x, the other two on z; the thin side of the
    // box follows the same choice.
    glm::vec3 p =
        k < 2 ? glm::vec3(k == 0 ? -half : half, 1.5f, 0) : glm::vec3(0, 1.5f, k == 2 ? -half : half);
    glm::vec3 sz = k < 2 ? glm::vec3(0.2f, 3, 2 * half) : glm::vec3(2 * half, 3, 0.2f);
    s.statics.push_back({RoomPlan::Box, p, sz, 1});
  }
  for (int k = 0; k < 8; ++k) {
    // 0.785 is about an eighth of a turn, so the eight tables stand in a ring at 0.6 of the half
    // width.
    float a = float(k) * 0.785f;
    s.statics.push_back(
        {RoomPlan::Box, {std::cos(a) * half * 0.6f, 0.4f, std::sin(a) * half * 0.6f}, {1.2f, 0.8f, 0.8f}, 2});
  }
  for (int k = 0; k < 20; ++k) {
    // A grid of five by four zones: k % 5 - 2 runs from -2 to 2 and k / 5 - 1.5 from -1.5 to 1.5,
    // which centres the grid on the room.
    glm::vec3 p((float(k % 5) - 2.f) * half * 0.35f, 0.6f, (float(k / 5) - 1.5f) * half * 0.4f);
    auto kind = RoomPlan::Kind(k % 3);
    glm::vec3 size = kind == RoomPlan::Box ? glm::vec3(2.5f, 1.2f, 2.5f) : glm::vec3(1.3f, 2.4f, 0);
    s.triggers.push_back({kind, p, size, 0});
  }
  for (int i = 0; i < n; ++i) {
    // Cells are centred on the origin, so with a side of 10 x runs from -7.2 to 7.2. Seven start
    // heights from 1.5 to 3.6 keep neighbours from landing together.
    glm::vec3 p((float(i % side) - side * 0.5f + 0.5f) * spacing, 1.5f + float(i % 7) * 0.35f,
                (float(i / side) - side * 0.5f + 0.5f) * spacing);
    auto kind = RoomPlan::Kind(i % 3);
    glm::vec3 size = kind == RoomPlan::Box ? glm::vec3(0.5f) : glm::vec3(0.3f, 1.f, 0);
    s.bodies.push_back({kind, p, size, 2});
  }
  return s;
}

// Where crowd body `i` stands at step `step`: 0.6 m about its start, each on its own phase.
glm::vec3 CrowdAt(const RoomPlan& s, size_t i, long step) {
  const float a = float(step) * 0.05f + float(i);
  return s.bodies[i].pos + glm::vec3(std::cos(a), 0.f, std::sin(a)) * 0.6f;
}

// The furnished room with `n` upright kinematic capsules standing on the floor instead of bodies.
RoomPlan MakeCrowd(int n) {
  RoomPlan s = MakeRoom(n);
  s.kinematic = true;
  for (auto& b : s.bodies) {
    b = {RoomPlan::Capsule, {b.pos.x, 0.9f, b.pos.z}, {0.3f, 1.8f, 0}, 2};
  }
  return s;
}

using PairSet = std::set<std::pair<int, int>>;  // (trigger index, body index)

// Keeps the set of bodies inside its object's trigger from enter and leave reports.
class ZoneRecorder : public Component {
 public:
  int index = 0;
  PairSet* pairs = nullptr;
  const std::map<const Collider*, int>* bodyIndex = nullptr;
  void OnTriggerEnter(Collider& other) override {
    if (auto it = bodyIndex->find(&other); it != bodyIndex->end()) pairs->insert({index, it->second});
  }
  void OnTriggerLeave(Collider& other) override {
    if (auto it = bodyIndex->find(&other); it != bodyIndex->end()) pairs->erase({index, it->second});
  }
};

struct EngineRoom {
  World world;
  // Initialised from `world`, so it has to stay declared after it.
  PhysicsWorld& pw = world.GetSystem<PhysicsWorld>();
  std::vector<Rigidbody*> bodies;
  std::map<const Collider*, int> bodyIndex;
  PairSet pairs;

  Collider* AddShape(GameObject& go, const RoomPlan::Piece& p) {
    switch (p.kind) {
      case RoomPlan::Box: {
        auto* b = go.AddComponent<BoxCollider>();
        b->size = p.size;
        return b;
      }
      case RoomPlan::Sphere: {
        auto* s = go.AddComponent<SphereCollider>();
        s->radius = p.size.x;
        return s;
      }
      case RoomPlan::Capsule: {
        auto* c = go.AddComponent<CapsuleCollider>();
        c->radius = p.size.x;
        c->height = p.size.y;
        return c;
      }
    }
    return nullptr;
  }
  GameObject& Place(const char* name, const RoomPlan::Piece& p) {
    auto& go = world.CreateObject(name);
    go.transform().SetPosition(p.pos);
    go.SetLayer(p.layer);
    return go;
  }

  explicit EngineRoom(const RoomPlan& s) {
    for (auto& p : s.statics) AddShape(Place("static", p), p);
    for (size_t i = 0; i < s.triggers.size(); ++i) {
      auto& go = Place("zone", s.triggers[i]);
      AddShape(go, s.triggers[i])->isTrigger = true;
      auto* rec = go.AddComponent<ZoneRecorder>();
      rec->index = int(i);
      rec->pairs = &pairs;
      rec->bodyIndex = &bodyIndex;
    }
    for (size_t i = 0; i < s.bodies.size(); ++i) {
      auto& go = Place("body", s.bodies[i]);
      bodyIndex[AddShape(go, s.bodies[i])] = int(i);
      bodies.push_back(go.AddComponent<Rigidbody>());
      if (s.kinematic) {
        bodies.back()->isKinematic = true;
        bodies.back()->useGravity = false;
      }
    }
    pw.SyncTransforms();
  }
  void Step() { pw.FixedStep(); }
  // A crowd's step: every body set where it walks to, as a navigation agent moves its character.
  void Walk(const RoomPlan& s, long step) {
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->transform().SetPosition(CrowdAt(s, i, step));
    pw.FixedStep();
  }
  std::set<int> Sleeping() const {
    std::set<int> out;
    for (size_t i = 0; i < bodies.size(); ++i)
      if (bodies[i]->IsSleeping()) out.insert(int(i));
    return out;
  }
};

// The same room in a bare btDiscreteDynamicsWorld: the same broadphase, solver, shapes and layer
// matrix, and trigger reports found the same way (each zone's bounds against the broadphase after
// the step, then Bullet's contact test for the candidates).
struct RawRoom : btOverlapFilterCallback {
  struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool query = false;
    // During a step, pairs that involve a zone are refused, so the simulation spends no contact
    // work on them. Step() sets `query` while it runs its own zone tests, and then nothing is
    // refused.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      if (query) return true;
      if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
      return btCollisionDispatcher::needsCollision(a, b);
    }
  };

  // Declaration order matters: the world uses the four objects above it, so they must be built
  // before it and outlive it.
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
  // Shapes are declared before the objects that point at them, so they are destroyed later.
  // `triggers` and `bodies` only borrow from `objects`.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btCollisionObject*> triggers;
  std::vector<btRigidBody*> bodies;
  uint32_t collides[32] = {};
  float fixedDt = 0.02f, maxSpin = 7.f;
  PairSet pairs;

  // Decides whether two objects may form a pair. With a zone involved, at least one must be a
  // body; otherwise at least one must be dynamic, so wall against floor is refused. What remains
  // is settled by the layer matrix.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    bool trig = !a->hasContactResponse() || !b->hasContactResponse();
    bool bodyA = !a->isStaticObject(), bodyB = !b->isStaticObject();
    bool dynA = bodyA && !a->isKinematicObject(), dynB = bodyB && !b->isKinematicObject();
    if (trig ? !(bodyA || bodyB) : !(dynA || dynB)) return false;
    // The user index holds the layer, which must lie in 0..31. Row a, bit b answers the question:
    // for layers 0 and 2, bit 2 of collides[0].
    return (collides[a->getUserIndex()] >> b->getUserIndex()) & 1u;
  }

  btCollisionShape* Shape(const RoomPlan::Piece& p) {
    std::unique_ptr<btCollisionShape> s;
    switch (p.kind) {
      case RoomPlan::Box: {
        btVector3 h(p.size.x * 0.5f, p.size.y * 0.5f, p.size.z * 0.5f);
        auto box = std::make_unique<btBoxShape>(h);
        // The margin is capped at a fifth of the smallest half extent so thin boxes keep their
        // shape: a wall with half thickness 0.1 gets 0.02, a body box with 0.25 gets the full
        // 0.04.
        box->setMargin(std::min(0.04f, float(std::min({h.x(), h.y(), h.z()})) * 0.2f));
        s = std::move(box);
        break;
      }
      case RoomPlan::Sphere:
        s = std::make_unique<btSphereShape>(p.size.x);
        break;
      case RoomPlan::Capsule:
        // Bullet wants the distance between the cap centres, not the total height: a body capsule
        // of height 1 and radius 0.3 becomes 1 - 0.6 = 0.4.
        s = std::make_unique<btCapsuleShape>(p.size.x, p.size.y - 2 * p.size.x);
        break;
    }
    shapes.push_back(std::move(s));
    return shapes.back().get();
  }
  btTransform At(glm::vec3 p) { return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)); }

  RawRoom(const RoomPlan& s, const PhysicsSettings& settings, float dt) : fixedDt(dt) {
    for (int l = 0; l < 32; ++l) collides[l] = settings.CollidesWith(l).value;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    dyn.setForceUpdateAllAabbs(false);
    auto addStatic = [&](const RoomPlan::Piece& p, bool trigger) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(Shape(p));
      o->setWorldTransform(At(p.pos));
      o->setUserIndex(p.layer);
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      o->setActivationState(ISLAND_SLEEPING);  // static: bounds never need refreshing
      dyn.addCollisionObject(o.get());
      if (trigger) triggers.push_back(o.get());
      objects.push_back(std::move(o));
    };
    for (auto& p : s.statics) addStatic(p, false);
    for (auto& p : s.triggers) addStatic(p, true);
    float angularDamping = float(1.0 - std::pow(1.0 / (1.0 + 0.05 * dt), 1.0 / dt));
    for (auto& p : s.bodies) {
      if (s.kinematic) {
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, Shape(p), btVector3(0, 0, 0));
        info.m_friction = 0.6f;
        auto b = std::make_unique<btRigidBody>(info);
        b->setWorldTransform(At(p.pos));
        b->setInterpolationWorldTransform(At(p.pos));
        b->setUserIndex(p.layer);
        b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        dyn.addRigidBody(b.get());
        b->setActivationState(DISABLE_DEACTIVATION);
        bodies.push_back(b.get());
        objects.push_back(std::move(b));
        continue;
      }
      // One centred convex shape is the body's own shape, as the engine makes it.
      btCollisionShape* shape = Shape(p);
      btVector3 inertia;
      shape->calculateLocalInertia(1.f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shape, inertia);
      info.m_friction = 0.6f;
      auto b = std::make_unique<btRigidBody>(info);
      b->setWorldTransform(At(p.pos));
      b->setInterpolationWorldTransform(At(p.pos));
      b->setUserIndex(p.layer);
      b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      dyn.addRigidBody(b.get());
      b->setGravity(btVector3(settings.gravity.x, settings.gravity.y, settings.gravity.z));
      b->setDamping(0, angularDamping);
      bodies.push_back(b.get());
      objects.push_back(std::move(b));
    }
  }
  ~RawRoom() override {
    for (auto& o : objects) dyn.removeCollisionObject(o.get());
  }

  struct Collector : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // Bullet also reports near misses with a positive distance; only touching or overlapping
      // shapes count as inside.
      if (cp.getDistance() <= 0) hit = true;
      return 0;
    }
  };
  struct Candidates : btBroadphaseAabbCallback {
    std::vector<btBroadphaseProxy*> found;
    bool process(const btBroadphaseProxy* p) override {
      found.push_back(const_cast<btBroadphaseProxy*>(p));
      // Returning true keeps the search going, so the list receives the full set of candidates.
      return true;
    }
  };

  void Walk(const RoomPlan& s, long step) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      const glm::vec3 p = CrowdAt(s, i, step);
      bodies[i]->setWorldTransform(At(p));
    }
    Step();
  }
  void Step() {
    for (auto* b : bodies)
      if (b->isActive()) {
        btVector3 w = b->getAngularVelocity();
        float len = float(w.length());
        if (len > maxSpin) b->setAngularVelocity(w * (maxSpin / len));
      }
    dyn.stepSimulation(fixedDt, 0, fixedDt);
    dyn.updateAabbs();
    pairs.clear();
    dispatcher.query = true;
    Candidates cand;
    for (size_t t = 0; t < triggers.size(); ++t) {
      auto* tp = triggers[t]->getBroadphaseHandle();
      cand.found.clear();
      broadphase.aabbTest(tp->m_aabbMin, tp->m_aabbMax, cand);
      for (auto* p : cand.found) {
        if (p == tp || !TestAabbAgainstAabb2(tp->m_aabbMin, tp->m_aabbMax, p->m_aabbMin, p->m_aabbMax))
          continue;
        if (!needBroadphaseCollision(tp, p)) continue;
        auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
        Collector c;
        dyn.contactPairTest(triggers[t], other, c);
        if (!c.hit) continue;
        auto it = std::find(bodies.begin(), bodies.end(), other);
        if (it != bodies.end()) pairs.insert({int(t), int(it - bodies.begin())});
      }
    }
    dispatcher.query = false;
  }
  std::set<int> Sleeping() const {
    std::set<int> out;
    for (size_t i = 0; i < bodies.size(); ++i)
      if (bodies[i]->getActivationState() == ISLAND_SLEEPING) out.insert(int(i));
    return out;
  }
};

void PhysicsRow(int n, bool crowd) {
  RoomPlan plan = crowd ? MakeCrowd(n) : MakeRoom(n);
  EngineRoom engine(plan);
  RawRoom raw(plan, engine.pw.settings(), engine.world.time().fixedDeltaTime);
  const int steps = 500, chunk = 10;
  long engineSteps = 0, rawSteps = 0;
  Timing t = Interleave(
      steps / chunk, chunk,
      [&] {
        for (int i = 0; i < chunk; ++i) crowd ? engine.Walk(plan, ++engineSteps) : engine.Step();
      },
      [&] {
        for (int i = 0; i < chunk; ++i) crowd ? raw.Walk(plan, ++rawSteps) : raw.Step();
      });
  auto es = engine.Sleeping(), rs = raw.Sleeping();
  if (std::getenv("OVERHEAD_TRACE"))
    for (int i = 0; i < n; ++i)
      if (es.count(i) != rs.count(i)) {
        auto p = engine.bodies[size_t(i)]->transform().position();
        auto q = raw.bodies[size_t(i)]->getWorldTransform().getOrigin();
        std::fprintf(stderr, "body %d kind %d engine %s (%.3f %.3f %.3f) raw %s (%.3f %.3f %.3f)\n", i, i % 3,
                     es.count(i) ? "asleep" : "awake", p.x, p.y, p.z, rs.count(i) ? "asleep" : "awake",
                     float(q.x()), float(q.y()), float(q.z()));
      }
  char extra[256];
  std::snprintf(extra, sizeof extra,
                ", \"engine_pairs\": %zu, \"raw_pairs\": %zu, \"same_pairs\": %s, \"engine_asleep\": %zu, "
                "\"raw_asleep\": %zu, \"same_sleeping\": %s",
                engine.pairs.size(), raw.pairs.size(), engine.pairs == raw.pairs ? "true" : "false",
                es.size(), rs.size(), es == rs ? "true" : "false");
  PrintRow(crowd ? "physics_crowd" : "physics_step", n, t, extra);
}

// Frames of the world against frames of the minimal loop, 40 chunks of at least `minFrames`
// each. A row of n items gets more frames per chunk when n is small: a chunk of a few
// microseconds is at the mercy of the clock's own cost and of a neighbour's burst on the core
// (one such row came out at 4x).
Timing FramesSideBySide(World& world, int n, int minFrames, const std::function<void()>& rawFrame) {
  const int frames = std::max(minFrames, 200000 / n);
  return Interleave(
      40, frames,
      [&] {
        for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
      },
      [&] {
        for (int i = 0; i < frames; ++i) rawFrame();
      });
}

// ---- routines -------------------------------------------------------------------------------

class Waiter : public Component {
  HAUNT_TYPE(Waiter, Component)
 public:
  long resumes = 0;
  Routine EveryFrame() {
    for (;;) {
      ++resumes;
      co_await NextFrame();
    }
  }
};

// The least a coroutine scheduler can do: one list of handles resumed once a frame.
struct MiniScheduler {
  // Two lists, because a resumed coroutine queues itself again at once. It lands in `next` while
  // `now` is being walked, so the walk isn't disturbed and nothing runs twice in a frame.
  std::vector<std::coroutine_handle<>> now, next;
  struct Task {
    struct promise_type {
      Task get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
      // The body starts running when the coroutine is called and goes on to its first wait, so
      // creation already counts as one resume.
      std::suspend_never initial_suspend() noexcept { return {}; }
      // Staying suspended at the end keeps the frame alive, so that destroying it through the
      // stored handle is valid even after it finishes.
      std::suspend_always final_suspend() noexcept { return {}; }
      void return_void() {}
      void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
  };
  struct NextFrame {
    MiniScheduler* s;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { s->next.push_back(h); }
    void await_resume() const noexcept {}
  };
  // Owns the coroutine frames. The two queues merely borrow handles, and Task has no destructor,
  // so a handle not stored here would leak.
  std::vector<std::coroutine_handle<>> frames;
  ~MiniScheduler() {
    for (auto h : frames) h.destroy();
  }
  void Frame() {
    // The list emptied in the last frame becomes the new `next`, which reuses its memory instead
    // of allocating again.
    std::swap(now, next);
    for (auto h : now) h.resume();
    now.clear();
  }
};

// Both parameters are kept as references inside the coroutine frame, so the scheduler and the
// counter must exist for as long as it is resumed.
MiniScheduler::Task MiniLoop(MiniScheduler& s, long& resumes) {
  for (;;) {
    ++resumes;
    co_await MiniScheduler::NextFrame{&s};
  }
}

void RoutinesRow(int n) {
  World world;
  auto* w = world.CreateObject("waiter").AddComponent<Waiter>();
  for (int i = 0; i < n; ++i) w->StartRoutine(w->EveryFrame());
  MiniScheduler mini;
  long miniResumes = 0;
  for (int i = 0; i < n; ++i) mini.frames.push_back(MiniLoop(mini, miniResumes).h);
  Timing t = FramesSideBySide(world, n, 20, [&] { mini.Frame(); });
  char extra[96];
  std::snprintf(extra, sizeof extra, ", \"same_resumes\": %s", w->resumes == miniResumes ? "true" : "false");
  PrintRow("routines", n, t, extra);
}

// ---- update hooks ----------------------------------------------------------------------------

class Ticker : public Component {
  HAUNT_TYPE(Ticker, Component)
 public:
  long ticks = 0;
  void OnUpdate() override { ++ticks; }
};

// The plain side of the direct-call row: the hook called by name, inlined.
struct DirectTicker {
  long ticks = 0;
  void OnUpdate() { ++ticks; }
};

// The same direct call on objects as big as the engine's Ticker, its counter where Ticker's sits.
// The 8-byte counters above share cache lines, two to a line, while each engine hook touches its
// own component's line: at 1000 hooks and more that row measures memory more than calls. This
// one measures what the engine's dispatch costs on the same memory.
struct SizedTicker {
  std::byte component[sizeof(Component)];
  long ticks = 0;
  void OnUpdate() { ++ticks; }
};
static_assert(sizeof(SizedTicker) == sizeof(Ticker));

enum class HookCalls { Direct, Sized, Indirect };

// The engine's update hooks against a plain loop over n objects: calls the compiler makes
// directly (and inlines), on 8-byte counters or on objects a component's size, and virtual calls
// it cannot see through. The engine side is the same world stepped in every row.
void HooksRow(int n, HookCalls calls) {
  World world;
  std::vector<Ticker*> ts;
  for (int i = 0; i < n; ++i) ts.push_back(world.CreateObject("t").AddComponent<Ticker>());
  world.Step(1.0 / 60);  // starts
  std::vector<std::unique_ptr<PlainBase>> virtuals;
  std::vector<std::unique_ptr<DirectTicker>> directs;
  std::vector<std::unique_ptr<SizedTicker>> sized;
  for (int i = 0; i < n; ++i) {
    if (calls == HookCalls::Indirect)
      virtuals.push_back(MakePlainTicker());
    else if (calls == HookCalls::Sized)
      sized.push_back(std::make_unique<SizedTicker>());
    else
      directs.push_back(std::make_unique<DirectTicker>());
  }
  Timing t = FramesSideBySide(world, n, 50, [&] {
    for (auto& p : virtuals) p->OnUpdate();
    for (auto& p : sized) p->OnUpdate();
    for (auto& p : directs) p->OnUpdate();
  });
  long engineTicks = 0, plainTicks = 0;
  for (auto* x : ts) engineTicks += x->ticks;
  for (auto& p : virtuals) plainTicks += p->Ticks();
  for (auto& p : sized) plainTicks += p->ticks;
  for (auto& p : directs) plainTicks += p->ticks;
  // The engine ran one frame more (the starts) before the timing.
  char extra[96];
  std::snprintf(extra, sizeof extra, ", \"same_calls\": %s",
                engineTicks == plainTicks + n ? "true" : "false");
  PrintRow(calls == HookCalls::Indirect ? "update_hooks_indirect"
           : calls == HookCalls::Sized  ? "update_hooks_sized"
                                        : "update_hooks",
           n, t, extra);
}

// ---- controller moves ----------------------------------------------------------------------

// A capsule walking circles through the furnished room (pressed down so it stays grounded):
// CharacterController::Move against the same queries made on a bare btCollisionWorld: one
// overlap test, a collide-and-slide of convex sweeps across, when that is blocked on the ground
// the step try (a sweep up, a slide across, a sweep down), and one sweep down. The walker never
// starts inside anything, so the engine's push-out is that one overlap test.
struct RawMover {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCapsuleShape capsule{0.4f, 1.f};
  btCollisionObject self;
  btVector3 pos;
  float skin = 0.08f, stepOffset = 0.3f;
  float minGroundY = std::cos(glm::radians(45.f)) - 1e-3f;  // walkable up to the controller's slope limit
  bool grounded = false;

  RawMover(const RoomPlan& room, glm::vec3 start) : pos(start.x, start.y, start.z) {
    for (auto& p : room.statics) {
      btVector3 h(p.size.x * 0.5f, p.size.y * 0.5f, p.size.z * 0.5f);
      auto box = std::make_unique<btBoxShape>(h);
      box->setMargin(std::min(0.04f, float(std::min({h.x(), h.y(), h.z()})) * 0.2f));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(box.get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.pos.x, p.pos.y, p.pos.z)));
      world.addCollisionObject(o.get());
      shapes.push_back(std::move(box));
      objects.push_back(std::move(o));
    }
    self.setCollisionShape(&capsule);
    self.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    self.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    world.addCollisionObject(&self);
  }
  ~RawMover() {
    world.removeCollisionObject(&self);
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* skip;
    btVector3 dir;
    Sweep(const btVector3& a, const btVector3& b, const btCollisionObject* s)
        : ClosestConvexResultCallback(a, b), skip(s), dir((b - a).normalized()) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != skip; }
    // As the engine's controller: a surface it touches and moves along does not block.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      btVector3 n = normalInWorld
                        ? r.m_hitNormalLocal
                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (n.dot(dir) > -0.01f) return m_closestHitFraction;
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
  };
  bool Cast(const btVector3& from, const btVector3& to, float& frac, btVector3& n) {
    Sweep cb(from, to, &self);
    world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb, 0.f);
    if (!cb.hasHit()) return false;
    frac = float(cb.m_closestHitFraction);
    n = cb.m_hitNormalWorld;
    return true;
  }
  // The engine controller's collide-and-slide: stop a skin short of a hit and carry on along it
  // (along the crease in a corner); across stays level, down stops on walkable ground. It divides
  // where the engine divides, so both sides round alike and make the same sweeps.
  enum Hit { kNone = 0, kSides = kCollidedSides, kBelow = kCollidedBelow };
  btVector3 Slide(btVector3 p, btVector3 m, bool vertical, int& hits) {
    const btVector3 wanted = m;
    btVector3 planes[4];
    int planeCount = 0;
    for (int iter = 0; iter < 5; ++iter) {
      float len = float(m.length()), frac;
      if (len < 1e-6f) break;
      btVector3 dir(m.x() / len, m.y() / len, m.z() / len), n;
      float reach = len + skin;
      if (!Cast(p, p + dir * reach, frac, n)) {
        p += m;
        break;
      }
      float nl = float(n.length());
      n = nl > 0 ? btVector3(n.x() / nl, n.y() / nl, n.z() / nl) : -dir;
      if (n.dot(dir) > 0) n = -n;
      float travel = std::clamp(frac * reach - skin / std::max(float(-dir.dot(n)), 0.05f), 0.f, len);
      p += dir * travel;
      if (!vertical && travel >= len) break;
      if (vertical && m.y() < 0 && n.y() >= minGroundY) {
        hits |= kBelow;
        break;
      }
      if (vertical && m.y() > 0 && n.y() <= -0.5f) break;
      hits |= kSides;
      if (!vertical) {
        n.setY(0);
        if (n.length() < 0.05f) break;
        n.normalize();
      }
      btVector3 rest = dir * (len - travel);
      rest -= n * rest.dot(n);
      if (planeCount > 0 && rest.dot(planes[planeCount - 1]) < 0) {
        btVector3 crease = planes[planeCount - 1].cross(n);
        if (crease.length() < 1e-4f) break;
        crease.normalize();
        rest = crease * rest.dot(crease);
      }
      if (planeCount < 4) planes[planeCount++] = n;
      if (rest.dot(wanted) <= 1e-9f) break;
      m = rest;
    }
    return p;
  }
  // Returns the engine's collision flags for the move (sides and below).
  int Move(const glm::vec3& motion) {
    struct Touch : btCollisionWorld::ContactResultCallback {
      btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        return 0;
      }
    } touch;
    world.contactTest(&self, touch);
    const btVector3 base = pos, across(motion.x, 0, motion.z);
    int hits = kNone;
    btVector3 moved = Slide(base, across, false, hits);
    if ((hits & kSides) && grounded) {
      // A blocked move on the ground is tried again lifted by the step height and set back down;
      // it is taken if it lands on walkable ground further on.
      int upHits = kNone, stepHits = kNone, downHits = kNone;
      btVector3 up = Slide(base, btVector3(0, stepOffset, 0), true, upHits);
      btVector3 stepped = Slide(up, across, false, stepHits);
      btVector3 down = Slide(stepped, btVector3(0, base.y() - up.y() - skin, 0), true, downHits);
      auto flat = [&](const btVector3& v) {
        return float(btVector3(v.x() - base.x(), 0, v.z() - base.z()).length());
      };
      if ((downHits & kBelow) && flat(down) > flat(moved) + 1e-4f) {
        moved = down;
        hits = (stepHits & kSides) | kBelow;
      }
    }
    pos = moved;
    if (motion.y != 0) pos = Slide(pos, btVector3(0, motion.y, 0), true, hits);
    grounded = hits & kBelow;
    self.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    world.updateSingleAabb(&self);
    return hits;
  }
};

void ControllerRow() {
  RoomPlan room = MakeRoom(100);
  EngineRoom engine(RoomPlan{room.statics, {}, {}});
  auto& go = engine.world.CreateObject("walker");
  go.transform().SetPosition({0.5f, 1.f, 0.5f});
  auto* cc = go.AddComponent<CharacterController>();
  cc->radius = 0.4f;
  cc->height = 1.8f;
  engine.pw.SyncTransforms();
  RawMover raw(room, {0.5f, 1.f, 0.5f});
  const int chunks = 40, moves = 100;
  long ek = 0, rk = 0;
  std::vector<int> engineFlags(chunks * moves), rawFlags(chunks * moves);
  auto motion = [](long k) {
    float a = float(k) * 0.01f;
    return glm::vec3(std::sin(a) * 0.1f, -0.05f, std::cos(a) * 0.1f);
  };
  Timing t = Interleave(
      chunks, moves,
      [&] {
        for (int i = 0; i < moves; ++i, ++ek)
          engineFlags[ek] = int(cc->Move(motion(ek)) & (kCollidedSides | kCollidedBelow));
      },
      [&] {
        for (int i = 0; i < moves; ++i, ++rk) rawFlags[rk] = raw.Move(motion(rk));
      });
  glm::vec3 e = go.transform().position();
  char extra[192];
  std::snprintf(extra, sizeof extra,
                ", \"engine_end\": [%.2f, %.2f, %.2f], \"raw_end\": [%.2f, %.2f, %.2f], \"same_flags\": %s",
                e.x, e.y, e.z, float(raw.pos.x()), float(raw.pos.y()), float(raw.pos.z()),
                engineFlags == rawFlags ? "true" : "false");
  PrintRow("controller_move", moves, t, extra);
}

// ---- navigation paths ----------------------------------------------------------------------

// Paths between fixed pseudo-random points of the furnished room, through NavMesh and through
// Recast/Detour alone on the same level with the same settings.
void NavPathRow() {
  const NavGeometry level = test::FurnishedRoom();
  NavMesh mesh;
  mesh.Bake(level, {});
  RawNav raw(level, {});
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / 16777216.f * 18.f - 9.f;
  };
  std::vector<glm::vec3> points;
  for (int i = 0; i < 256; ++i) points.emplace_back(next(), 0.f, next());
  const int queries = 200, chunks = 40;
  NavPath path;
  std::vector<glm::vec3> corners;
  size_t ei = 0, ri = 0;
  // Every query's corners on both sides, kept so the row can tell whether the paths agree.
  std::vector<std::vector<glm::vec3>> enginePaths(size_t(queries * chunks)),
      rawPaths(size_t(queries * chunks));
  auto pick = [&](size_t i) {
    return std::pair(points[i % points.size()], points[(i * 7 + 3) % points.size()]);
  };
  Timing t = Interleave(
      chunks, queries,
      [&] {
        for (int q = 0; q < queries; ++q, ++ei) {
          auto [a, b] = pick(ei);
          mesh.FindPath(a, b, path);
          enginePaths[ei] = path.corners;
        }
      },
      [&] {
        for (int q = 0; q < queries; ++q, ++ri) {
          auto [a, b] = pick(ri);
          raw.FindPath(a, b, corners);
          rawPaths[ri] = corners;
        }
      });
  long engineCorners = 0, rawCorners = 0, differing = 0;
  for (size_t i = 0; i < enginePaths.size(); ++i) {
    engineCorners += long(enginePaths[i].size());
    rawCorners += long(rawPaths[i].size());
    bool same = enginePaths[i].size() == rawPaths[i].size();
    for (size_t k = 0; same && k < enginePaths[i].size(); ++k)
      same = glm::distance(enginePaths[i][k], rawPaths[i][k]) < 1e-4f;
    if (!same) ++differing;
  }
  char extra[160];
  std::snprintf(
      extra, sizeof extra,
      ", \"engine_corners\": %ld, \"raw_corners\": %ld, \"differing_paths\": %ld, \"same_paths\": %s",
      engineCorners, rawCorners, differing, differing == 0 ? "true" : "false");
  PrintRow("nav_path", queries, t, extra);
}

}  // namespace
}  // namespace haunt

int main(int argc, char** argv) {
  std::string only = argc > 1 ? argv[1] : "";
  auto want = [&](const char* row) { return only.empty() || only == row; };
  if (want("physics_step"))
    for (int n : {10, 100, 1000}) haunt::PhysicsRow(n, false);
  if (want("physics_crowd"))
    for (int n : {10, 100, 1000}) haunt::PhysicsRow(n, true);
  if (want("routines"))
    for (int n : {100, 1000, 10000}) haunt::RoutinesRow(n);
  if (want("update_hooks"))
    for (int n : {100, 1000, 10000}) haunt::HooksRow(n, haunt::HookCalls::Direct);
  if (want("update_hooks_sized"))
    for (int n : {100, 1000, 10000}) haunt::HooksRow(n, haunt::HookCalls::Sized);
  if (want("update_hooks_indirect"))
    for (int n : {100, 1000, 10000}) haunt::HooksRow(n, haunt::HookCalls::Indirect);
  if (want("nav_path")) haunt::NavPathRow();
  if (want("controller_move")) haunt::ControllerRow();
  return 0;
}
