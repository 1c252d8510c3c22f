#pragma once
// What the physics world's files share: the proxies standing for colliders, bodies and joints in
// Bullet, and the world's internals. Only engine/physics includes this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/LimbConstraint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SplitBroadphase.h"

namespace haunt {

struct BodyProxy;
struct ColliderProxy;

// What a Bullet collision object stands for: one collider, or a body whose
// compound children are colliders.
struct ObjTag {
  ColliderProxy* collider = nullptr;
  BodyProxy* body = nullptr;
};

// The proxies' members read at every step come first, so a sync fetches only `kHotBytes` of each.
struct ColliderProxy {
  Collider* collider = nullptr;
  Transform* tf = nullptr;  // the collider's
  bool alive = true;
  bool trigger = false;
  bool controller = false;
  bool onBodyObject = false;  // on the body's own object: it cannot move within the body
  uint8_t builtIn = 0;        // which of the engine's collider classes it is (0: another)
  int layer = 0;
  int childIndex = -1;
  // Trigger bookkeeping: a body or controller on this object or a parent.
  const Component* owner = nullptr;
  BodyProxy* body = nullptr;    // set when this solid collider is a child of the body's compound
  Transform* parent = nullptr;  // to notice re-parenting
  std::unique_ptr<btCollisionObject> object;  // own object unless a compound child
  ColliderShape desc;
  glm::vec3 scale{1.f};
  glm::vec3 lastPos{NAN};
  glm::quat lastRot{1, 0, 0, 0};
  static constexpr size_t kHotBytes = 160;
  // Read when it changes or is reported.
  uint64_t order = 0;
  uint64_t id = 0;
  size_t slot = 0;  // index in the world's collider list
  std::vector<glm::vec3> points;
  std::unique_ptr<btCollisionShape> shape;
  btTransform local;  // pose in the body's frame (compound children)
  ObjTag tag;
};

// A kinematic body's rotation as Bullet holds it: a rotation's basis and the rotation read back from
// that basis, for the last two rotations seen. Each value is the conversion's own, to the bit, so a
// body that does not turn is not converted again at every step.
struct TurnMemo {
  struct Entry {
    glm::quat q;
    btMatrix3x3 basis;  // of q
    glm::quat back;     // read back from basis
  };
  const Entry& Of(const glm::quat& q);
  glm::quat Back(const btMatrix3x3& m) const;
  const Entry& Add(const glm::quat& q);  // PhysicsWorld.cpp
  static bool SameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int i = 0; i < 3; ++i)
      if (std::memcmp(&a[i][0], &b[i][0], 3 * sizeof(btScalar)) != 0) return false;
    return true;
  }
  Entry e[2];
  int used = 0, next = 0;
};

struct BodyProxy {
  Rigidbody* rb = nullptr;
  Transform* tf = nullptr;  // the body's
  std::unique_ptr<btRigidBody> body;
  bool alive = true;
  bool kinematic = false;
  bool useGravity = true;
  bool compoundDirty = true;
  bool wroteAsleep = false;  // the last write-back found it asleep: until it wakes nothing changes
  bool single = false;       // the body's shape is its one collider's, not the compound
  bool inWorld = false;
  bool held = false;
  int layer = 0;
  float mass = 1.f;
  CollisionDetection ccd = CollisionDetection::Discrete;
  float drag = 0, angularDrag = 0, dampingDt = -1;  // what the Bullet damping was made from
  float sleepVelocity = -1, sleepAngularVelocity = -1;
  glm::vec3 lastPos{NAN};
  glm::quat lastRot{1, 0, 0, 0};
  // The pose a kinematic body was held at before this step (when `held`), as the write-back reads
  // it from Bullet.
  glm::vec3 heldPos{0.f};
  glm::quat heldRot{1, 0, 0, 0};
  static constexpr size_t kHotBytes = 128;
  TurnMemo turns;  // kinematic bodies
  int depth = 0;
  std::vector<ColliderProxy*> children;
  uint32_t layerBits = 0;  // layers of the body's colliders
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  ObjTag tag;
};

// A joint's constraint, present while both of its bodies are in the simulation.
struct JointProxy {
  CharacterJoint* joint = nullptr;
  size_t slot = 0;  // index in the world's joint list
  BodyProxy* a = nullptr;
  BodyProxy* b = nullptr;
  const Rigidbody* connected = nullptr;  // what connectedBody named when last resolved
  std::unique_ptr<LimbConstraint> constraint;
  bool warned = false;
};

namespace physics_internal {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

inline glm::vec3 ToGlm(const btVector3& v) {
  return {float(v.x()), float(v.y()), float(v.z())};
}

inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}

inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

inline btTransform Pose(const glm::vec3& p, const glm::quat& r) {
  return btTransform(ToBt(r), ToBt(p));
}

}  // namespace physics_internal

// Found is the common case, and small enough to inline; converting is not.
[[gnu::always_inline]] inline const TurnMemo::Entry& TurnMemo::Of(const glm::quat& q) {
  for (int i = 0; i < used; ++i)
    if (std::memcmp(&e[i].q, &q, sizeof q) == 0) {
      next = i ^ 1;  // the older one goes first
      return e[i];
    }
  return Add(q);
}

inline glm::quat TurnMemo::Back(const btMatrix3x3& m) const {
  for (int i = 0; i < used; ++i)
    if (SameBasis(e[i].basis, m)) return e[i].back;
  btQuaternion q;
  m.getRotation(q);
  return physics_internal::ToGlm(q);
}

namespace physics_internal {

// The bounds Bullet's updateSingleAabb works out for a static or kinematic object (it sweeps only
// dynamic bodies).
inline void Bounds(const btCollisionObject& o, btVector3& lo, btVector3& hi) {
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
}

// Whether the proxy holds exactly these bounds.
inline bool SameBounds(const btBroadphaseProxy& p, const btVector3& lo, const btVector3& hi) {
  return std::memcmp(&p.m_aabbMin[0], &lo[0], 3 * sizeof(btScalar)) == 0 &&
         std::memcmp(&p.m_aabbMax[0], &hi[0], 3 * sizeof(btScalar)) == 0;
}

inline ObjTag* TagOf(const btCollisionObject* o) {
  return static_cast<ObjTag*>(o->getUserPointer());
}

// The collider a Bullet hit stands for; `child` is the compound child index or -1.
inline ColliderProxy* Resolve(const btCollisionObject* o, int child) {
  auto* tag = TagOf(o);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  if (tag->body && tag->body->single) return tag->body->children[0];
  if (tag->body && child >= 0 && child < int(tag->body->children.size())) return tag->body->children[child];
  return nullptr;
}

// Narrow phase only for pairs the dynamics must solve; trigger pairs are tested separately.
// During those tests every pair is wanted: the box-box and sphere-box algorithms ask this
// before making their contact manifold, and would otherwise report nothing for a trigger
// (or for two sleeping objects).
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool query = false;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (query) return true;
    if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// Bullet's dynamics world, saving a kinematic body's motion in full (the angular part costs a
// rotation conversion) only for a body the solver reads: one in a contact manifold or a
// constraint. The others get what is read of them after the step: their linear velocity and pose.
//
// Its own bounds update in the step also passes over a body whose bounds were already worked out in
// this step from the pose it has now (its user index 3 holds `step` then): a kinematic body placed
// by its transform gets the same bounds twice otherwise.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  std::vector<btRigidBody*> kinematic;  // the world's kinematic bodies, listed before each step
  int step = 0;                         // counts the fixed steps
  void updateAabbs() override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;

 protected:
  void saveKinematicState(btScalar dt) override;
  void solveConstraints(btContactSolverInfo& info) override;
  void calculateSimulationIslands() override;

 private:
  bool inStep_ = false;  // between saving the kinematic state and solving
  bool saving_ = false;  // the step's kinematic state is still to be saved
  btScalar savedDt_ = 0;
  std::vector<btRigidBody*> read_;
  // Bodies that were dynamic when they entered (our bodies change kind only out of the world).
  std::vector<btRigidBody*> dynamic_;
  // Islands and the solver work only on dynamic bodies and constraints: without any, their
  // passes over every object write nothing that is read before they run again.
  bool NothingToSolve() const { return dynamic_.empty() && m_constraints.size() == 0; }
};

// Ray and box tests visit the triggers only when the filter wants them, and ray tests only the
// layers it may accept.
struct QueryScope {
  QueryScope(SplitBroadphase& b, bool triggers, uint32_t layers)
      : bp(b), triggersBefore(b.withTriggers), layersBefore(b.queryLayers) {
    bp.withTriggers = triggers;
    bp.queryLayers = layers;
  }
  ~QueryScope() {
    bp.withTriggers = triggersBefore;
    bp.queryLayers = layersBefore;
  }
  QueryScope(const QueryScope&) = delete;
  QueryScope& operator=(const QueryScope&) = delete;
  SplitBroadphase& bp;
  bool triggersBefore;  // a query made from inside another's callback hands the settings back
  uint32_t layersBefore;
};

}  // namespace physics_internal

using namespace physics_internal;

// The world's state and its parts: bookkeeping, sync and stepping in PhysicsWorld.cpp, triggers
// in PhysicsTriggers.cpp, queries in PhysicsQueries.cpp, the controller in CharacterMover.cpp.
struct PhysicsWorld::Impl : btOverlapFilterCallback {
  explicit Impl(PhysicsWorld& owner);
  ~Impl() override;

  // Only registered bodies and controllers count: they are the simulation's truth.
  static const Component* FindOwner(const Collider& c);

  static Rigidbody* FindBody(const Collider& c);

  PhysicsWorld& self;
  PhysicsSettings settings;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<SplitBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<DynamicsWorld> dyn;

  std::vector<std::unique_ptr<ColliderProxy>> colliders;  // registration order
  std::vector<std::unique_ptr<BodyProxy>> bodies;         // parents before children
  std::vector<std::unique_ptr<ColliderProxy>> deadColliders;
  std::vector<std::unique_ptr<BodyProxy>> deadBodies;
  std::vector<Ref<PositionConstraint>> constraints;
  std::vector<std::unique_ptr<JointProxy>> joints;
  bool jointsDirty = false;  // bodies or joints came or went since the joints were resolved
  uint64_t nextOrder = 1;
  uint64_t nextId = 1;
  bool bodiesUnsorted = false;
  bool pendingChanges = false;  // something registered since the last sync
  // Colliders with objects of their own that ride on a body or controller: what a step moves.
  std::vector<ColliderProxy*> riders;
  bool bodiesAwake = true;  // a dynamic body was awake after the last step

  struct Pair {
    ColliderProxy* a;
    ColliderProxy* b;
  };
  std::vector<Pair> pairs;  // reporting pairs of the last step, sorted
  std::vector<Ref<Component>> deliverScratch;

  static bool Less(const ColliderProxy* a, const ColliderProxy* b) {
    return a->order != b->order ? a->order < b->order : a->id < b->id;
  }
  static bool PairLess(const Pair& x, const Pair& y) {
    if (x.a != y.a) return Less(x.a, y.a);
    if (x.b != y.b) return Less(x.b, y.b);
    return false;
  }

  // ---- filtering ---------------------------------------------------------------

  // Layers that any of the layers in `bits` meets. A broadphase proxy carries its object's layer
  // bits as its filter group and this as its mask, so the overlap filter rejects a pair of
  // layers the matrix keeps apart without leaving the two proxies.
  uint32_t MeetMask(uint32_t bits) const {
    uint32_t m = 0;
    for (; bits; bits &= bits - 1) m |= settings.CollidesWith(std::countr_zero(bits)).value;
    return m;
  }
  void AddToWorld(btCollisionObject& o, uint32_t bits);
  static const void* OwnerOf(const ObjTag& t) {
    if (t.collider) return t.collider->owner;
    return t.body ? t.body->rb : nullptr;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

  // ---- bullet objects --------------------------------------------------------------

  void AddObject(ColliderProxy& c);
  void RemoveObject(ColliderProxy& c);

  glm::vec3 ColliderScale(const Collider& c) const { return c.transform().lossyScale(); }

  // World pose of the collider's shape origin (its object's pose moved by the center).
  void ColliderPose(const ColliderProxy& c, glm::vec3& p, glm::quat& r) const;

  // (Re)builds the collider's shape and own object, or its place in a body.
  void Rebuild(ColliderProxy& c);

  void DetachFromBody(ColliderProxy& c);

  // Collider pose in the body's frame.
  btTransform LocalInBody(const ColliderProxy& c, const BodyProxy& b) const;

  void RebuildCompound(BodyProxy& b);

  void ApplyBodySettings(BodyProxy& b);

  void SortBodies();

  // Re-checks which body the colliders at and below `root` belong to (after bodies come and go).
  void Reattach(GameObject& root);

  // ---- joints ------------------------------------------------------------------------

  void DetachJoint(JointProxy& j);

  // The joint's frame in its own body: origin at the anchor, x along the twist axis, y along
  // the swing axis (made perpendicular).
  static btTransform JointFrame(const CharacterJoint& j);

  // Makes, keeps or drops the joint's constraint to match which of its bodies are simulated.
  void ResolveJoint(JointProxy& j);

  void ResolveJoints();

  void DropJointsOf(const BodyProxy* b);

  // ---- sync --------------------------------------------------------------------------

  // Takes moved transforms and changed settings into the simulation. After the step only
  // poses can have changed (written back or moved by constraints): nothing else is checked.
  // Before a step, `preStep` also hands each body its pending input.
  void Sync(bool afterStep = false, bool preStep = false);

  // Kinematic targets, velocities, forces and sleep requests into Bullet.
  void PreStep(BodyProxy& b);

  // Before a step, a kinematic body with no target: its pose from the transform if `moved`, then
  // through a quaternion as the step's start and end.
  void HoldKinematic(BodyProxy& b, bool moved, const glm::vec3& p, const glm::quat& r);

  static void ResetInput(Rigidbody& rb);

  static btVector3 ClampSpin(const btVector3& w, float maxW);

  void WriteBack();

  // Position constraints follow their sources after the step.
  void Constraints();

  // ---- triggers (PhysicsTriggers.cpp) -----------------------------------------------------------

  static bool Reports(const ColliderProxy& a, const ColliderProxy& b, const PhysicsSettings& s);

  struct PairCollector;

  // Every overlap of a trigger: each trigger's bounds against the trees of the layers it meets (whose
  // leaves hold the poses after integration once the moved bounds are refreshed), then
  // Bullet's contact test per candidate pair the filter lets meet.
  std::vector<Pair> FindTriggerPairs();

  enum class Report { Enter, Stay, Leave };

  void Deliver(Collider& to, Collider& other, Report kind);

  void DeliverTo(const std::vector<Ref<Component>>& targets, Collider& to, Collider& other, Report kind);

  void Triggers();

  // ---- queries (PhysicsQueries.cpp) -------------------------------------------------------------

  struct Filter {
    LayerMask mask;
    bool triggers = false;
    const btCollisionObject* skip = nullptr;
    const void* skipOwner = nullptr;          // colliders carried by the moving controller
    const PhysicsSettings* matrix = nullptr;  // when set, colliders ignored by `layer` are skipped
    int layer = 0;
    // Every layer a collider may be on to be accepted.
    uint32_t Layers() const { return mask.value & (matrix ? matrix->CollidesWith(layer).value : ~0u); }
    bool Accept(const ColliderProxy& c) const {
      if (!c.alive || (c.trigger && !triggers) || !mask.Contains(c.layer)) return false;
      if (skipOwner && c.owner == skipOwner) return false;
      return !matrix || !matrix->IgnoresLayers(layer, c.layer);
    }
    // A proxy's filter group holds its object's layer bits: with none in the mask, the object is
    // turned away without being read.
    bool AcceptProxy(const btBroadphaseProxy* p) const {
      if (!(uint32_t(p->m_collisionFilterGroup) & mask.value)) return false;
      return AcceptObject(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    bool AcceptObject(const btCollisionObject* o) const {
      if (o == skip) return false;
      auto* t = TagOf(o);
      if (!t) return false;
      if (t->collider) return Accept(*t->collider);
      if (!t->body) return false;
      for (auto* c : t->body->children)
        if (Accept(*c)) return true;
      return false;
    }
  };

  struct RayCB;

  std::optional<RaycastHit> Ray(const glm::vec3& origin, const glm::vec3& dir, float maxDist,
                                const Filter& f);

  struct OverlapCB;

  std::vector<ColliderProxy*> Overlap(const btCollisionShape& shape, const btTransform& pose,
                                      const Filter& f);

  // ---- character controller (CharacterMover.cpp) ------------------------------------------------

  struct SweepCB;

  struct Mover;

  btCollisionObject* ControllerObject(CharacterController& cc);

  uint32_t Move(CharacterController& cc, const glm::vec3& motion);
};

}  // namespace haunt
