#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <typeinfo>

#include "engine/core/Prefetch.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PositionConstraint.h"
#include "engine/physics/Rigidbody.h"

namespace haunt {

namespace {

[[gnu::always_inline]] inline bool SamePose(const glm::vec3& p, const glm::quat& r, const glm::vec3& lp,
                                            const glm::quat& lr) {
  return p == lp && r == lr;
}

// memcpy, not std::bit_cast: the web build's standard library (emscripten's clang 14) lacks it.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

bool SameBits(const btTransform& a, const btTransform& b) {
  const btMatrix3x3 &x = a.getBasis(), &y = b.getBasis();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (Bits(float(x[i][j])) != Bits(float(y[i][j]))) return false;
  for (int i = 0; i < 3; ++i)
    if (Bits(float(a.getOrigin()[i])) != Bits(float(b.getOrigin()[i]))) return false;
  return true;
}

// What the sync reads of a proxy's objects: the settings after the component's base, the world
// pose, and a kinematic body's turns (a dynamic one's are never read).
[[gnu::always_inline]] inline void PrefetchObjects(const ColliderProxy& c) {
  Prefetch(c.collider, sizeof(Collider) + 32);
  Prefetch(c.tf, sizeof(Transform));
}
[[gnu::always_inline]] inline void PrefetchObjects(const BodyProxy& b) {
  Prefetch(b.rb, sizeof(Component) + 96);
  Prefetch(b.tf, sizeof(Transform));
  if (b.kinematic) Prefetch(&b.turns, sizeof(TurnMemo));
}

// The proxies and what they stand for lie all over the heap: a loop over them asks for the
// proxy a few iterations before it asks for that proxy's objects, and for those before reading.
template <class P>
[[gnu::always_inline]] inline void FetchAhead(const std::vector<std::unique_ptr<P>>& list, size_t i) {
  constexpr size_t kAhead = 4;
  if (i + 2 * kAhead < list.size()) Prefetch(list[i + 2 * kAhead].get(), P::kHotBytes);
  if (i + kAhead < list.size()) PrefetchObjects(*list[i + kAhead]);
}

int Depth(const Transform& t) {
  int d = 0;
  for (auto* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Rigidbody or controller that a collider counts as attached to, for trigger rules.
float MaxAbs(const glm::vec3& v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// Builds the shape with the scale baked in, since the poses sent to Bullet carry none. Radii and
// half extents are floored at 1e-4, so a zero scale gives a tiny shape. A hull with fewer than
// four points gives null, which Rebuild treats as a collider without a Bullet object.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& d, const glm::vec3& s) {
  using K = ColliderShape::Kind;
  switch (d.kind) {
    case K::Sphere:
      return std::make_unique<btSphereShape>(std::max(d.radius * MaxAbs(s), 1e-4f));
    case K::Box: {
      glm::vec3 h = glm::max(glm::abs(d.size * s) * 0.5f, glm::vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // The margin shrinks for thin boxes: a smallest half extent of 0.05 gives 0.01, while from
      // 0.2 up it stays 0.04.
      box->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.2f));
      return box;
    }
    case K::Capsule: {
      float r = std::max(d.radius * std::max(std::abs(s.x), std::abs(s.z)), 1e-4f);
      // Bullet's capsule height leaves out the two caps: height 2 and radius 0.5 give a middle
      // part of 1. A capsule shorter than its caps becomes a sphere.
      float h = std::max(d.height * std::abs(s.y) - 2 * r, 0.f);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case K::ConvexMesh: {
      if (!d.points || d.points->size() < 4) return nullptr;
      auto hull = std::make_unique<btConvexHullShape>();
      // Passing false puts off the bounds update for each point, so the recalcLocalAabb after the
      // loop is required.
      for (auto& p : *d.points) hull->addPoint(ToBt(p * s), false);
      hull->recalcLocalAabb();
      hull->setMargin(0.01f);
      return hull;
    }
  }
  return nullptr;
}

// The engine's own collider classes, whose shape is their fields: the sync compares those
// without building the shape.
enum BuiltIn : uint8_t { kOther, kSphere, kBox, kCapsule, kConvexMesh };

uint8_t BuiltInOf(const Collider& c) {
  const std::type_info& t = typeid(c);
  if (t == typeid(SphereCollider)) return kSphere;
  if (t == typeid(BoxCollider)) return kBox;
  if (t == typeid(CapsuleCollider)) return kCapsule;
  if (t == typeid(ConvexMeshCollider)) return kConvexMesh;
  return kOther;
}

// Whether the collider's shape is still `d`, the one made from it when it was built (so a
// built-in class's fields that its shape leaves at their defaults are those in `d` too).
bool SameShape(const Collider& c, uint8_t builtIn, const ColliderShape& d) {
  switch (builtIn) {
    case kSphere: {
      auto& s = static_cast<const SphereCollider&>(c);
      return s.center == d.center && s.radius == d.radius;
    }
    case kBox: {
      auto& b = static_cast<const BoxCollider&>(c);
      return b.center == d.center && b.size == d.size;
    }
    case kCapsule: {
      auto& k = static_cast<const CapsuleCollider&>(c);
      return k.center == d.center && k.radius == d.radius && k.height == d.height;
    }
    case kConvexMesh:
      return static_cast<const ConvexMeshCollider&>(c).points == *d.points;
    default:
      return c.shape() == d;
  }
}

// Rounding-level differences (a child's pose recomputed in the body's frame) are no move.
bool NearPose(const btTransform& a, const btTransform& b) {
  constexpr float kTol = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kTol * kTol) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  // q and -q are the same rotation, so one is flipped to match before the parts are compared.
  if (qa.dot(qb) < 0) qb = -qb;
  for (int i = 0; i < 4; ++i)
    if (std::abs(float(qa[i] - qb[i])) > kTol) return false;
  return true;
}

}  // namespace

namespace physics_internal {

namespace {

// The step's passes over every kinematic body or every object read a line or two of each, and the
// objects lie all over the heap: each pass asks for those lines a few objects ahead.
constexpr size_t kAhead = 8;

// The activation state and the user indices (on the next line), which have no getter by reference.
struct ObjectFields : btCollisionObject {
  static const void* Activation(const btCollisionObject* o) {
    return &(o->*(&ObjectFields::m_activationState1));
  }
  static const void* UserIndex3(const btCollisionObject* o) { return &(o->*(&ObjectFields::m_userIndex3)); }
};

// What the bounds update reads of an object.
[[gnu::always_inline]] inline void PrefetchActivation(const btCollisionObject* o) {
  __builtin_prefetch(ObjectFields::Activation(o));
  __builtin_prefetch(ObjectFields::UserIndex3(o));
}

// What the kinematic pass reads of a body: its activation state, the poses its velocity is worked
// out from, and the velocities it writes.
[[gnu::always_inline]] inline void PrefetchMotion(const btRigidBody* b) {
  __builtin_prefetch(ObjectFields::Activation(b));
  Prefetch(&b->getWorldTransform().getOrigin(), 1);
  Prefetch(&b->getInterpolationWorldTransform(), sizeof(btTransform) + sizeof(btVector3));
  __builtin_prefetch(&b->getLinearVelocity(), 1);
}

}  // namespace

// The bodies to save are picked in the solver's pass, in one walk over them: nothing in between
// changes a kinematic body's activation state (islands leave kinematic bodies alone).
void DynamicsWorld::saveKinematicState(btScalar dt) {
  inStep_ = true;
  savedDt_ = dt;
  saving_ = dt != 0;  // Bullet saves nothing otherwise either
}

void DynamicsWorld::updateAabbs() {
  for (int i = 0, n = m_collisionObjects.size(); i < n; ++i) {
    if (i + int(kAhead) < n) PrefetchActivation(m_collisionObjects[i + int(kAhead)]);
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    if (inStep_ && o->getUserIndex3() == step) continue;
    updateSingleAabb(o);
  }
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  inStep_ = false;
  if (saving_ && !kinematic.empty()) {
    read_.clear();
    auto note = [&](const btCollisionObject* o) {
      if (auto* rb = btRigidBody::upcast(o); rb && rb->isKinematicObject())
        read_.push_back(const_cast<btRigidBody*>(rb));
    };
    for (int i = 0, n = m_dispatcher1->getNumManifolds(); i < n; ++i) {
      const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
      note(m->getBody0());
      note(m->getBody1());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
      const btTypedConstraint* c = m_constraints[i];
      note(&c->getRigidBodyA());
      note(&c->getRigidBodyB());
    }
    std::sort(read_.begin(), read_.end());
    for (size_t i = 0, n = kinematic.size(); i < n; ++i) {
      if (i + kAhead < n) PrefetchMotion(kinematic[i + kAhead]);
      btRigidBody* body = kinematic[i];
      if (body->getActivationState() == ISLAND_SLEEPING) continue;
      if (std::binary_search(read_.begin(), read_.end(), body)) {
        body->saveKinematicState(savedDt_);
        continue;
      }
      // Bullet's own linear velocity, to the bit.
      const btVector3 v =
          (body->getWorldTransform().getOrigin() - body->getInterpolationWorldTransform().getOrigin()) /
          savedDt_;
      body->setLinearVelocity(v);
      body->setInterpolationLinearVelocity(v);
      body->setInterpolationWorldTransform(body->getWorldTransform());
    }
  }
  saving_ = false;  // once a step, as Bullet saves them
  if (NothingToSolve()) return;
  btDiscreteDynamicsWorld::solveConstraints(info);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  if (!body->isStaticOrKinematicObject()) dynamic_.push_back(body);
  btDiscreteDynamicsWorld::addRigidBody(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  if (!body->isStaticOrKinematicObject()) dynamic_.push_back(body);
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  if (auto it = std::find(dynamic_.begin(), dynamic_.end(), body); it != dynamic_.end()) {
    *it = dynamic_.back();
    dynamic_.pop_back();
  }
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::calculateSimulationIslands() {
  if (NothingToSolve()) return;
  btDiscreteDynamicsWorld::calculateSimulationIslands();
}

}  // namespace physics_internal

// A rotation not met in the last two: converted, in place of the older one.
const TurnMemo::Entry& TurnMemo::Add(const glm::quat& q) {
  Entry& n = e[next];
  next ^= 1;
  used = used < 2 ? used + 1 : 2;
  n.q = q;
  n.basis = btMatrix3x3(ToBt(q));
  btQuaternion back;
  n.basis.getRotation(back);
  n.back = ToGlm(back);
  return n;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : self(owner) {
  dispatcher = std::make_unique<Dispatcher>(&config);
  broadphase = std::make_unique<SplitBroadphase>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(this);
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dyn = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), &config);
  dyn->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet objects must leave the world before it goes, constraints before their bodies.
  for (auto& j : joints)
    if (j->constraint) dyn->removeConstraint(j->constraint.get());
  for (auto& b : bodies)
    if (b->inWorld) dyn->removeRigidBody(b->body.get());
  for (auto& c : colliders)
    if (c->object) dyn->removeCollisionObject(c->object.get());
}

// Only registered bodies and controllers count: they are the simulation's truth.
const Component* PhysicsWorld::Impl::FindOwner(const Collider& c) {
  if (auto* cc = dynamic_cast<const CharacterController*>(&c)) return cc;
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    auto& go = t->gameObject();
    // The nearest object up the tree wins, and on one object a registered body comes before a
    // controller. The owner decides whether two colliders are parts of one thing and whether a
    // trigger pair may report.
    for (auto* rb : go.GetComponents<Rigidbody>())
      if (rb->proxy_) return rb;
    for (auto* cc : go.GetComponents<CharacterController>())
      if (cc->proxy_) return cc;
  }
  return nullptr;
}

Rigidbody* PhysicsWorld::Impl::FindBody(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (auto* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->proxy_) return rb;
  return nullptr;
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(uint32_t(p0->m_collisionFilterMask) & uint32_t(p1->m_collisionFilterGroup))) return false;
  if (!broadphase->MayPair(p0, p1)) return false;  // decided without reading the objects
  auto* t0 = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  auto* t1 = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!t0 || !t1) return false;
  const void* o0 = OwnerOf(*t0);
  const void* o1 = OwnerOf(*t1);
  if (o0 && o0 == o1) return false;  // parts of one body never meet
  bool trig0 = t0->collider && t0->collider->trigger;
  bool trig1 = t1->collider && t1->collider->trigger;
  if (trig0 || trig1) {
    if (!o0 && !o1) return false;
  } else {
    bool dyn0 = t0->body && !t0->body->kinematic;
    bool dyn1 = t1->body && !t1->body->kinematic;
    if (!dyn0 && !dyn1) return false;
  }
  return true;  // the layers were checked first
}

// ---- bullet objects --------------------------------------------------------------

void PhysicsWorld::Impl::AddObject(ColliderProxy& c) {
  if (!c.object) return;
  AddToWorld(*c.object, 1u << c.layer);
}

void PhysicsWorld::Impl::AddToWorld(btCollisionObject& o, uint32_t bits) {
  // Layer 31 becomes a negative int here; the bit pattern survives, and needBroadphaseCollision
  // casts back to unsigned before testing.
  const int group = int(bits), mask = int(MeetMask(bits));
  if (auto* rb = btRigidBody::upcast(&o))
    dyn->addRigidBody(rb, group, mask);
  else
    dyn->addCollisionObject(&o, group, mask);
}

void PhysicsWorld::Impl::RemoveObject(ColliderProxy& c) {
  if (c.object && c.object->getBroadphaseHandle()) dyn->removeCollisionObject(c.object.get());
}

// World pose of the collider's shape origin (its object's pose moved by the center).
void PhysicsWorld::Impl::ColliderPose(const ColliderProxy& c, glm::vec3& p, glm::quat& r) const {
  auto& t = c.collider->transform();
  // The center is scaled, then turned: center (1,0,0) with scale 2 and a yaw of 90 degrees gives
  // an offset of (0,0,-2).
  r = t.rotation();
  p = t.position() + r * (c.desc.center * c.scale);
  if (c.controller) r = glm::quat(1, 0, 0, 0);  // controllers stay upright
}

// (Re)builds the collider's shape and own object, or its place in a body.
void PhysicsWorld::Impl::Rebuild(ColliderProxy& c) {
  RemoveObject(c);
  if (c.body) {
    DetachFromBody(c);
  }
  c.object.reset();
  c.desc = c.collider->shape();
  c.builtIn = BuiltInOf(*c.collider);
  if (c.desc.points) {
    c.points = *c.desc.points;
    c.desc.points = &c.points;
  }
  c.scale = ColliderScale(*c.collider);
  c.shape = BuildShape(c.desc, c.scale);
  c.trigger = c.collider->isTrigger && !c.controller;
  c.layer = c.collider->gameObject().layer();
  c.owner = FindOwner(*c.collider);
  c.parent = c.collider->transform().parent();
  c.lastPos = glm::vec3(NAN);
  if (!c.shape) {
    if (c.desc.kind == ColliderShape::Kind::ConvexMesh)
      self.world().log().Warning("ConvexMeshCollider on \"" + c.collider->gameObject().name() +
                                 "\" needs at least 4 points; it collides with nothing");
    return;
  }
  Rigidbody* rb = c.trigger || c.controller ? nullptr : FindBody(*c.collider);
  BodyProxy* bp = rb ? rb->proxy_ : nullptr;
  if (bp) {
    c.body = bp;
    c.onBodyObject = bp->tf == c.tf;
    bp->children.push_back(&c);
    std::sort(bp->children.begin(), bp->children.end(), Less);
    bp->compoundDirty = true;
    return;
  }
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setUserPointer(&c.tag);
  int flags = c.controller ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  // Static colliders and triggers never need their bounds refreshed by the simulation: they
  // rest, and Sync updates them when moved. Controllers move every step.
  c.object->setActivationState(c.controller ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  glm::vec3 p;
  glm::quat r;
  ColliderPose(c, p, r);
  c.object->setWorldTransform(Pose(p, r));
  c.lastPos = c.collider->transform().position();
  c.lastRot = c.collider->transform().rotation();
  AddObject(c);
}

void PhysicsWorld::Impl::DetachFromBody(ColliderProxy& c) {
  auto* bp = c.body;
  if (!bp) return;
  bp->children.erase(std::remove(bp->children.begin(), bp->children.end(), &c), bp->children.end());
  bp->compoundDirty = true;
  c.body = nullptr;
  c.onBodyObject = false;
  c.childIndex = -1;
}

// Collider pose in the body's frame.
btTransform PhysicsWorld::Impl::LocalInBody(const ColliderProxy& c, const BodyProxy& b) const {
  // On the body's own object: exactly its centre, not a product that rounds.
  if (&c.collider->transform() == &b.rb->transform())
    return Pose(c.desc.center * c.scale, glm::quat(1, 0, 0, 0));
  glm::vec3 p;
  glm::quat r;
  ColliderPose(c, p, r);
  auto& bt = b.rb->transform();
  return Pose(bt.position(), bt.rotation()).inverse() * Pose(p, r);
}

void PhysicsWorld::Impl::RebuildCompound(BodyProxy& b) {
  b.compoundDirty = false;
  b.held = false;
  const bool rebuilt = b.body != nullptr;
  b.wroteAsleep = false;
  if (b.inWorld) dyn->removeRigidBody(b.body.get());
  b.inWorld = false;
  auto compound = std::make_unique<btCompoundShape>(false, int(b.children.size()));
  b.layerBits = 0;
  for (size_t i = 0; i < b.children.size(); ++i) {
    auto* c = b.children[i];
    c->childIndex = int(i);
    c->local = LocalInBody(*c, b);
    compound->addChildShape(c->local, c->shape.get());
    b.layerBits |= 1u << c->layer;
  }
  btCollisionShape* shape = compound.get();
  // Bullet clamps a fast body's motion (continuous collision) only for a convex shape: a body of
  // one centred collider is that shape itself, so a thin limb cannot pass into a floor in a step.
  b.single = b.children.size() == 1 && b.children[0]->shape->isConvex() &&
             NearPose(b.children[0]->local, btTransform::getIdentity());
  if (b.single) shape = b.children[0]->shape.get();
  if (b.children.empty()) {
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = b.placeholder.get();
  }
  auto& rb = *b.rb;
  b.kinematic = rb.isKinematic;
  b.mass = std::max(rb.mass, 1e-6f);
  b.useGravity = rb.useGravity;
  b.ccd = rb.collisionDetection;
  b.layer = rb.gameObject().layer();
  btVector3 inertia(0, 0, 0);
  b.dampingDt = -1;
  if (!b.kinematic) {
    if (b.children.empty())
      inertia = btVector3(1, 1, 1) * (0.4f * b.mass * 0.25f);
    else if (b.single)
      shape->calculateLocalInertia(b.mass, inertia);  // the shape's own, not its bounding box's
    else
      compound->calculateLocalInertia(b.mass, inertia);
  }
  auto& t = rb.transform();
  btTransform pose = Pose(t.position(), t.rotation());
  glm::vec3 v = rb.velocity_, w = rb.angularVelocity_;
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0 : b.mass, nullptr, shape, inertia);
    info.m_friction = 0.6f;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.tag);
  } else {
    b.body->setCollisionShape(shape);
    b.body->setMassProps(b.kinematic ? 0 : b.mass, inertia);
  }
  b.compound = std::move(compound);
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.body->updateInertiaTensor();  // torques before the first step would use the old mass and shape
  int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  AddToWorld(*b.body, b.layerBits);
  b.inWorld = true;
  ApplyBodySettings(b);
  if (b.kinematic) {
    b.body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // A body rebuilt for a new shape, mass or layer wakes to feel it (a collider grown into the
    // floor must be pushed out); a body newly made keeps the sleep it was left in.
    b.body->forceActivationState(rb.sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
    if (rebuilt) {
      b.body->activate(true);  // the rest it had counted towards sleep starts again
      rb.sleeping_ = false;
    }
    b.body->setLinearVelocity(ToBt(v));
    b.body->setAngularVelocity(ToBt(w));
  }
  b.lastPos = t.position();
  b.lastRot = t.rotation();
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyProxy& b) {
  auto& rb = *b.rb;
  b.body->setGravity(b.useGravity && !b.kinematic ? ToBt(settings.gravity) : btVector3(0, 0, 0));
  if (b.ccd == CollisionDetection::Continuous && !b.children.empty()) {
    btVector3 mn, mx;
    b.body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = (mx - mn) * 0.5f;
    // The smallest half extent sets the scale: 0.2 gives a motion threshold of 0.1 and a swept
    // sphere radius of 0.08.
    float r = std::max(float(std::min({ext.x(), ext.y(), ext.z()})), 0.01f);
    b.body->setCcdMotionThreshold(r * 0.5f);
    b.body->setCcdSweptSphereRadius(r * 0.4f);
  } else {
    b.body->setCcdMotionThreshold(0);
  }
  if (b.sleepVelocity != rb.sleepVelocity || b.sleepAngularVelocity != rb.sleepAngularVelocity) {
    b.sleepVelocity = rb.sleepVelocity;
    b.sleepAngularVelocity = rb.sleepAngularVelocity;
    b.body->setSleepingThresholds(std::max(rb.sleepVelocity, 0.f), std::max(rb.sleepAngularVelocity, 0.f));
  }
  // Per-step damping v /= 1 + drag*dt, expressed in Bullet's (1 - d)^dt form.
  float dt = std::max(self.world().time().fixedDeltaTime, 1e-4f);
  if (b.dampingDt == dt && b.drag == rb.drag && b.angularDrag == rb.angularDrag) return;
  b.dampingDt = dt;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  auto damping = [dt](float drag) {
    if (drag <= 0) return 0.f;
    // With drag 1 and dt 0.02 the wanted factor per step is 1/1.02 = 0.9804. d comes to about
    // 0.6285, and 0.3715^0.02 gives 0.9804 back.
    return float(1.0 - std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt));
  };
  b.body->setDamping(damping(rb.drag), damping(rb.angularDrag));
}

void PhysicsWorld::Impl::SortBodies() {
  if (!bodiesUnsorted) return;
  bodiesUnsorted = false;
  // Parents come first: when WriteBack sets a parent's pose and carries its children along, a
  // child body's own world pose is written afterwards and stands.
  std::stable_sort(bodies.begin(), bodies.end(), [](auto& x, auto& y) { return x->depth < y->depth; });
}

// Re-checks which body the colliders at and below `root` belong to (after bodies come and go).
void PhysicsWorld::Impl::Reattach(GameObject& root) {
  for (auto* col : root.GetComponentsInChildren<Collider>(true)) {
    auto* c = col->proxy_;
    if (!c) continue;
    Rigidbody* rb = c->trigger || c->controller ? nullptr : FindBody(*col);
    BodyProxy* want = rb ? rb->proxy_ : nullptr;
    // The owner is compared as well as the body: a trigger has no body link, yet gaining or losing
    // an owner changes which pairs it reports.
    if (want != c->body || FindOwner(*col) != c->owner) Rebuild(*c);
  }
}

// ---- joints ------------------------------------------------------------------------

void PhysicsWorld::Impl::DetachJoint(JointProxy& j) {
  if (j.constraint) dyn->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
  j.joint->acting_ = false;
}

// The joint's frame in its own body: origin at the anchor, x along the twist axis, y along
// the swing axis (made perpendicular).
btTransform PhysicsWorld::Impl::JointFrame(const CharacterJoint& j) {
  const Transform& t = j.transform();
  glm::vec3 x = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(0, 1, 0);
  // Drops the part of swingAxis that lies along x. Axis (0,1,0) with swing axis (1,1,0) gives y =
  // (1,0,0) and z = (0,0,-1).
  glm::vec3 y = j.swingAxis - x * glm::dot(j.swingAxis, x);
  // A swing axis parallel to x leaves nothing, so a unit axis well away from x stands in. It need
  // not be perpendicular, hence the second projection below.
  if (glm::length(y) < 1e-4f) y = std::abs(x.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  y = glm::normalize(y - x * glm::dot(y, x));
  glm::vec3 z = glm::cross(x, y);
  // btMatrix3x3 takes its numbers row by row, so x, y and z end up as columns.
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  glm::vec3 origin = glm::inverse(t.rotation()) * (t.TransformPoint(j.anchor) - t.position());
  return btTransform(basis, ToBt(origin));
}

// Makes, keeps or drops the joint's constraint to match which of its bodies are simulated.
void PhysicsWorld::Impl::ResolveJoint(JointProxy& j) {
  CharacterJoint& cj = *j.joint;
  Rigidbody* own = cj.GetComponent<Rigidbody>();
  Rigidbody* other = cj.connectedBody.Get();
  j.connected = other;
  if (!j.warned && (!own || !other || own == other)) {
    j.warned = true;
    self.world().log().Warning(
        "CharacterJoint on \"" + cj.gameObject().name() + "\" needs " +
        (!own ? "a Rigidbody on its object" : "a connectedBody other than its own body") +
        "; it joins nothing");
  }
  // A body that is not registered has no proxy. The joint then waits without a constraint, and a
  // later registration of a body sets jointsDirty and brings it back here.
  BodyProxy* a = own ? own->proxy_ : nullptr;
  BodyProxy* b = other && other != own ? other->proxy_ : nullptr;
  if (j.constraint && a == j.a && b == j.b) return;
  DetachJoint(j);
  if (!a || !b) return;
  if (!cj.hasRest_) cj.TakeRestPose();
  btTransform frameA = JointFrame(cj);
  // This is the joint frame carried through the rest pose, so with the bodies in that pose both
  // frames coincide and swing and twist are zero.
  btTransform frameB = Pose(cj.restPosition_, cj.restRotation_) * frameA;
  j.constraint = std::make_unique<LimbConstraint>(*a->body, *b->body, frameA, frameB);
  // -45 counts as 45 degrees, about 0.785 radians; 200 is cut to 180.
  auto span = [](float degrees) { return glm::radians(std::clamp(std::abs(degrees), 0.f, 180.f)); };
  // Bullet's first swing span turns about the frame's z, the second about its y.
  j.constraint->setLimit(span(cj.swingLimit2), span(cj.swingLimit1), span(cj.twistLimit));
  dyn->addConstraint(j.constraint.get(), true);  // jointed bodies do not collide
  j.a = a;
  j.b = b;
  cj.acting_ = true;
}

void PhysicsWorld::Impl::ResolveJoints() {
  bool all = jointsDirty;
  jointsDirty = false;
  // The second test catches a connectedBody that was reassigned or has gone, without needing a
  // dirty mark.
  for (auto& j : joints)
    if (all || j->joint->connectedBody.Get() != j->connected) ResolveJoint(*j);
}

void PhysicsWorld::Impl::DropJointsOf(const BodyProxy* b) {
  for (auto& j : joints)
    if (j->a == b || j->b == b) DetachJoint(*j);
}

// ---- sync --------------------------------------------------------------------------

// Takes moved transforms and changed settings into the simulation. After the step only
// poses can have changed (written back or moved by constraints): nothing else is checked.
void PhysicsWorld::Impl::Sync(bool afterStep, bool preStep) {
  if (!afterStep) {
    pendingChanges = false;
    SortBodies();
    riders.clear();
  }
  if (preStep) dyn->kinematic.clear();
  // A step moves only colliders riding on a body or controller, unless constraints run.
  const bool ridersOnly = afterStep && constraints.empty();
  auto syncCollider = [&](ColliderProxy& c) {
    auto& col = *c.collider;
    auto& t = *c.tf;
    if (!afterStep) {
      bool trig = col.isTrigger && !c.controller;
      if (trig != c.trigger || !SameShape(col, c.builtIn, c.desc) || t.lossyScale() != c.scale ||
          t.parent() != c.parent) {
        Rebuild(c);
        return;
      }
      if (col.gameObject().layer() != c.layer) {
        c.layer = col.gameObject().layer();
        if (c.body) {
          c.body->compoundDirty = true;
        } else {
          RemoveObject(c);
          AddObject(c);
        }
      }
    }
    if (c.object) {
      glm::vec3 p = t.position();
      glm::quat r = t.rotation();
      if (!SamePose(p, r, c.lastPos, c.lastRot)) {
        c.lastPos = p;
        c.lastRot = r;
        glm::vec3 sp;
        glm::quat sr;
        ColliderPose(c, sp, sr);
        c.object->setWorldTransform(Pose(sp, sr));
        // A trigger's leaf changes only with its bounds: turned by its body, a zone keeps them.
        btBroadphaseProxy* handle = c.object->getBroadphaseHandle();
        if (c.trigger && handle) {
          btVector3 lo, hi;
          Bounds(*c.object, lo, hi);
          if (!SameBounds(*handle, lo, hi)) broadphase->setAabb(handle, lo, hi, dispatcher.get());
        } else {
          dyn->updateSingleAabb(c.object.get());
        }
      }
    } else if (!afterStep && !c.onBodyObject && c.body && !c.body->compoundDirty && c.childIndex >= 0) {
      // (A collider on the body's own object keeps its place in the body: only shape
      // changes move it, and those rebuild.)
      btTransform local = LocalInBody(c, *c.body);
      if (!NearPose(local, c.local)) {
        c.local = local;
        if (c.body->single) {
          c.body->compoundDirty = true;  // no longer centred: back into a compound
          return;
        }
        c.body->compound->updateChildTransform(c.childIndex, local, true);
        c.body->lastPos = glm::vec3(NAN);  // re-place so the AABB follows
      }
    }
  };
  if (ridersOnly) {
    for (auto* c : riders)
      if (c->alive) syncCollider(*c);
    return;  // bodies were just written back
  }
  for (size_t i = 0, n = colliders.size(); i < n; ++i) {
    FetchAhead(colliders, i);
    auto& c = *colliders[i];
    syncCollider(c);
    if (!afterStep && c.object && c.owner) riders.push_back(&c);
  }
  for (size_t i = 0, n = bodies.size(); i < n; ++i) {
    FetchAhead(bodies, i);
    auto& b = *bodies[i];
    auto& rb = *b.rb;
    if (!afterStep) {
      if (b.compoundDirty || rb.isKinematic != b.kinematic || std::max(rb.mass, 1e-6f) != b.mass ||
          rb.gameObject().layer() != b.layer) {
        RebuildCompound(b);
        if (preStep) PreStep(b);
        continue;
      }
      if (rb.useGravity != b.useGravity || rb.collisionDetection != b.ccd || rb.drag != b.drag ||
          rb.angularDrag != b.angularDrag || rb.sleepVelocity != b.sleepVelocity ||
          rb.sleepAngularVelocity != b.sleepAngularVelocity) {
        b.useGravity = rb.useGravity;
        b.ccd = rb.collisionDetection;
        ApplyBodySettings(b);
      }
    }
    auto& t = *b.tf;
    glm::vec3 p = t.position();
    glm::quat r = t.rotation();
    // With no input pending a kinematic body has no target, and nothing asked of it to drop.
    if (preStep && b.kinematic && (!rb.inputPending_ || (!rb.targetPosition_ && !rb.targetRotation_))) {
      const bool moved = !SamePose(p, r, b.lastPos, b.lastRot);
      if (moved) {
        b.lastPos = p;
        b.lastRot = r;
      }
      HoldKinematic(b, moved, p, r);
      if (b.inWorld) dyn->kinematic.push_back(b.body.get());
      if (rb.inputPending_) ResetInput(rb);
      continue;
    }
    if (!SamePose(p, r, b.lastPos, b.lastRot)) {
      // Moved by hand: teleport.
      b.body->setWorldTransform(Pose(p, r));
      b.body->setInterpolationWorldTransform(Pose(p, r));
      dyn->updateSingleAabb(b.body.get());
      if (!b.kinematic) {
        b.body->activate(true);
        b.wroteAsleep = false;
      } else if (preStep) {
        b.body->setUserIndex3(dyn->step);  // unless PreStep moves it again
      }
      b.lastPos = p;
      b.lastRot = r;
    }
    if (preStep) PreStep(b);
  }
  if (!afterStep) ResolveJoints();
}

void PhysicsWorld::Impl::HoldKinematic(BodyProxy& b, bool moved, const glm::vec3& p, const glm::quat& r) {
  auto* body = b.body.get();
  if (!moved) {
    // It stays, through a quaternion: the interpolation pose and the pose are that.
    const btTransform before = body->getWorldTransform();
    btTransform pose = before;
    const TurnMemo::Entry& held = b.turns.Of(b.turns.Back(pose.getBasis()));
    pose.setBasis(held.basis);
    b.heldPos = ToGlm(pose.getOrigin());
    b.heldRot = held.back;
    b.held = true;
    pose.setOrigin(ToBt(b.heldPos));
    body->setInterpolationWorldTransform(pose);
    body->setWorldTransform(pose);
    if (body->getUserIndex3() == dyn->step && !SameBits(before, pose)) body->setUserIndex3(-1);
    return;
  }
  // Moved by hand: placed at the transform's pose, then held at that pose read back through a
  // quaternion. Its bounds come from the placed pose and again from the held one when the two differ.
  const TurnMemo::Entry& placed = b.turns.Of(r);
  const TurnMemo::Entry& held = b.turns.Of(placed.back);
  btTransform pose(placed.basis, ToBt(p));  // written, not read: the old pose is of no use
  b.heldPos = p;
  b.heldRot = held.back;
  b.held = true;
  const bool same = &held == &placed || TurnMemo::SameBasis(held.basis, placed.basis);
  if (!same) {
    body->setWorldTransform(pose);
    dyn->updateSingleAabb(body);
  }
  pose.setBasis(held.basis);
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  if (same) {
    dyn->updateSingleAabb(body);
    body->setUserIndex3(dyn->step);
    return;
  }
  // Bullet's own bounds update refreshes them, unless the held pose gives the same bounds.
  btVector3 lo, hi;
  Bounds(*body, lo, hi);
  const btBroadphaseProxy* handle = body->getBroadphaseHandle();
  const bool kept = handle && (hi - lo).length2() < btScalar(1e12) && SameBounds(*handle, lo, hi);
  body->setUserIndex3(kept ? dyn->step : -1);
}

void PhysicsWorld::Impl::PreStep(BodyProxy& b) {
  auto& rb = *b.rb;
  auto* body = b.body.get();
  if (b.kinematic) {
    // Kinematic bodies move to their target during the step; velocity lets contacts push.
    if (b.inWorld) dyn->kinematic.push_back(body);
    b.held = false;
    glm::vec3 from = ToGlm(body->getWorldTransform().getOrigin());
    glm::quat fromR = ToGlm(body->getWorldTransform().getRotation());
    const bool targeted = rb.targetPosition_ || rb.targetRotation_;
    glm::vec3 to = rb.targetPosition_.value_or(from);
    glm::quat toR = rb.targetRotation_.value_or(fromR);
    rb.targetPosition_.reset();
    rb.targetRotation_.reset();
    // Bullet derives the kinematic velocity from the interpolation pose to the new one.
    const btTransform placed = body->getWorldTransform();
    body->setInterpolationWorldTransform(Pose(from, fromR));
    body->setWorldTransform(Pose(to, toR));
    // Without a target it stays where it was, and so do its bounds (refreshed when Sync moved it),
    // unless going through a quaternion moved its basis by a rounding.
    if (targeted) {
      dyn->updateSingleAabb(body);
      body->setUserIndex3(dyn->step);
    } else if (body->getUserIndex3() == dyn->step && !SameBits(placed, body->getWorldTransform())) {
      body->setUserIndex3(-1);
    }
    ResetInput(rb);
    return;
  }
  if (!rb.inputPending_) {
    // Nothing asked of it: asleep it rests; awake, the spin limit (which may have changed) holds.
    if (!b.wroteAsleep)
      body->setAngularVelocity(ClampSpin(body->getAngularVelocity(), rb.maxAngularVelocity));
    return;
  }
  rb.inputPending_ = false;
  b.wroteAsleep = false;
  if (rb.targetPosition_ || rb.targetRotation_) {
    glm::vec3 p = rb.targetPosition_.value_or(ToGlm(body->getWorldTransform().getOrigin()));
    glm::quat r = rb.targetRotation_.value_or(ToGlm(body->getWorldTransform().getRotation()));
    rb.targetPosition_.reset();
    rb.targetRotation_.reset();
    body->setWorldTransform(Pose(p, r));
    dyn->updateSingleAabb(body);
  }
  if (rb.velocityDirty_) body->setLinearVelocity(ToBt(rb.velocity_));
  if (rb.angularDirty_) body->setAngularVelocity(ToBt(rb.angularVelocity_));
  rb.velocityDirty_ = rb.angularDirty_ = false;
  bool push = false;
  btVector3 v = body->getLinearVelocity();
  btVector3 w = body->getAngularVelocity();
  if (rb.impulse_ != glm::vec3(0) || rb.deltaV_ != glm::vec3(0)) {
    v += ToBt(rb.impulse_ / b.mass + rb.deltaV_);
    push = true;
  }
  if (rb.angularImpulse_ != glm::vec3(0) || rb.deltaW_ != glm::vec3(0)) {
    w += body->getInvInertiaTensorWorld() * ToBt(rb.angularImpulse_) + ToBt(rb.deltaW_);
    push = true;
  }
  body->setLinearVelocity(v);
  body->setAngularVelocity(ClampSpin(w, rb.maxAngularVelocity));
  glm::vec3 f = rb.force_ + rb.accel_ * b.mass;
  if (f != glm::vec3(0)) {
    body->applyCentralForce(ToBt(f));
    push = true;
  }
  btVector3 tq = ToBt(rb.torque_);
  if (rb.angularAccel_ != glm::vec3(0)) {
    // Mass-independent spin: torque = I * alpha, in world axes.
    btMatrix3x3 inv = body->getInvInertiaTensorWorld();
    tq += inv.inverse() * ToBt(rb.angularAccel_);
  }
  if (!tq.isZero()) {
    body->applyTorque(tq);
    push = true;
  }
  rb.force_ = rb.torque_ = rb.accel_ = rb.angularAccel_ = glm::vec3(0);
  rb.impulse_ = rb.angularImpulse_ = rb.deltaV_ = rb.deltaW_ = glm::vec3(0);
  if (rb.sleepRequest_ < 0) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
  } else if (push || rb.sleepRequest_ > 0) {
    body->activate(true);
  }
  rb.sleepRequest_ = 0;
}

// A kinematic body takes no forces, impulses or sleep requests: what was asked of it is dropped.
void PhysicsWorld::Impl::ResetInput(Rigidbody& rb) {
  rb.force_ = rb.torque_ = rb.accel_ = rb.angularAccel_ = glm::vec3(0);
  rb.impulse_ = rb.angularImpulse_ = rb.deltaV_ = rb.deltaW_ = glm::vec3(0);
  rb.sleepRequest_ = 0;
  rb.inputPending_ = rb.velocityDirty_ || rb.angularDirty_;  // for when it turns dynamic
}

btVector3 PhysicsWorld::Impl::ClampSpin(const btVector3& w, float maxW) {
  float len = float(w.length());
  // A negative limit means no limit. Spin (0,30,0) with limit 7 becomes (0,7,0): same axis,
  // shorter.
  if (maxW >= 0 && len > maxW && len > 0) return w * (maxW / len);
  return w;
}

void PhysicsWorld::Impl::WriteBack() {
  bodiesAwake = false;
  for (auto& up : bodies) {
    auto& b = *up;
    auto& rb = *b.rb;
    auto* body = b.body.get();
    auto& t = *b.tf;
    if (b.kinematic) {
      // Nothing in the step moves a kinematic body: one held before it is where it was held.
      glm::vec3 p = b.held ? b.heldPos : ToGlm(body->getWorldTransform().getOrigin());
      glm::quat r = b.held ? b.heldRot : b.turns.Back(body->getWorldTransform().getBasis());
      b.held = false;
      if (!SamePose(p, r, t.position(), t.rotation())) t.SetPositionAndRotation(p, r);
      b.lastPos = t.position();
      b.lastRot = t.rotation();
      rb.velocity_ = ToGlm(body->getLinearVelocity());
      rb.angularVelocity_ = glm::vec3(0);
      rb.sleeping_ = false;
      continue;
    }
    bool asleep = body->getActivationState() == ISLAND_SLEEPING;
    if (asleep && b.wroteAsleep) continue;  // slept through the step: what was written holds
    b.wroteAsleep = asleep;
    if (body->isActive()) {
      bodiesAwake = true;
      body->setAngularVelocity(ClampSpin(body->getAngularVelocity(), rb.maxAngularVelocity));
    }
    rb.velocity_ = ToGlm(body->getLinearVelocity());
    rb.angularVelocity_ = ToGlm(body->getAngularVelocity());
    rb.sleeping_ = asleep;
    // Asleep: nothing moved it (a move by hand would have woken it in Sync).
    if (!body->isActive()) continue;
    glm::vec3 p = ToGlm(body->getWorldTransform().getOrigin());
    glm::quat r = glm::normalize(ToGlm(body->getWorldTransform().getRotation()));
    t.SetPositionAndRotation(p, r);
    b.lastPos = t.position();
    b.lastRot = t.rotation();
  }
}

void PhysicsWorld::Impl::Constraints() {
  // Works on a copy, so the loop holds even if Apply leads to a constraint being added or removed.
  auto list = constraints;
  for (auto& c : list)
    if (c) c->Apply();
}

// ---- PhysicsWorld ------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world), impl_(std::make_unique<Impl>(*this)) {
  std::filesystem::path root = world.options().dataRoot;
  auto path = root / "Settings" / "Physics.json";
  if (std::filesystem::exists(path))
    SetSettings(PhysicsSettings::LoadFile(path, world.log()));
  else
    world.log().Warning(path.string() + " not found; physics uses default layers");
}

PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const {
  return impl_->settings;
}

void PhysicsWorld::SetSettings(PhysicsSettings s) {
  impl_->settings = std::move(s);
  // Bodies opt out of this world gravity; they get the new value when the rebuild marked below
  // runs ApplyBodySettings.
  impl_->dyn->setGravity(ToBt(impl_->settings.gravity));
  // Every pair is decided again under the new matrix.
  for (auto& c : impl_->colliders)
    if (c->object) {
      impl_->RemoveObject(*c);
      impl_->AddObject(*c);
    }
  for (auto& b : impl_->bodies) b->compoundDirty = true;
  impl_->pendingChanges = true;
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
  return impl_->settings.NameToLayer(name);
}
const std::string& PhysicsWorld::LayerToName(int layer) const {
  return impl_->settings.LayerToName(layer);
}
LayerMask PhysicsWorld::GetMask(std::initializer_list<std::string_view> names) const {
  return impl_->settings.GetMask(names);
}
bool PhysicsWorld::IgnoresLayers(int a, int b) const {
  return impl_->settings.IgnoresLayers(a, b);
}
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // Goes through SetSettings so that objects already in the world get new masks. That re-adds or
  // rebuilds all of them, so for many pairs it is cheaper to pass one finished PhysicsSettings to
  // SetSettings.
  PhysicsSettings s = impl_->settings;
  s.IgnoreLayerCollision(a, b, ignore);
  SetSettings(std::move(s));
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
}

void PhysicsWorld::FixedStep() {
  auto& im = *impl_;
  float dt = world().time().fixedDeltaTime;
  ++im.dyn->step;
  im.Sync(false, true);
  if (dt > 0) im.dyn->stepSimulation(dt, 0, dt);
  im.WriteBack();
  im.Constraints();
  im.Sync(true);  // triggers and children follow the bodies and constraints
  im.Triggers();
}

size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}
size_t PhysicsWorld::triggerPairCount() const {
  return impl_->pairs.size();
}

void PhysicsWorld::Register(Collider& c) {
  auto& im = *impl_;
  if (c.proxy_) return;
  if (c.order_ == 0) c.order_ = im.nextOrder++;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &c;
  p->tf = &c.transform();
  p->order = c.order_;
  p->id = im.nextId++;
  p->controller = dynamic_cast<CharacterController*>(&c) != nullptr;
  p->tag.collider = p.get();
  c.proxy_ = p.get();
  auto* raw = p.get();
  raw->slot = im.colliders.size();
  im.colliders.push_back(std::move(p));
  im.Rebuild(*raw);
  if (raw->controller) im.Reattach(c.gameObject());  // its object's colliders now ride on it
  im.pendingChanges = true;
}

void PhysicsWorld::Unregister(Collider& c) {
  auto& im = *impl_;
  auto* p = c.proxy_;
  if (!p) return;
  c.proxy_ = nullptr;
  // Trigger pairs may still point at this proxy, so it is marked dead and parked in deadColliders;
  // Triggers frees it once the pairs that name it are gone.
  p->alive = false;
  im.RemoveObject(*p);
  im.DetachFromBody(*p);
  // Swap-remove keeps unloading a level linear; the order here only affects syncing.
  auto& slot = im.colliders[p->slot];
  im.deadColliders.push_back(std::move(slot));
  if (&slot != &im.colliders.back()) {
    slot = std::move(im.colliders.back());
    slot->slot = p->slot;
  }
  im.colliders.pop_back();
  if (p->controller) im.Reattach(c.gameObject());
  im.pendingChanges = true;
}

void PhysicsWorld::Register(Rigidbody& b) {
  auto& im = *impl_;
  if (b.proxy_) return;
  auto p = std::make_unique<BodyProxy>();
  p->rb = &b;
  p->tf = &b.transform();
  p->depth = Depth(b.transform());
  p->tag.body = p.get();
  b.proxy_ = p.get();
  im.bodies.push_back(std::move(p));
  im.bodiesUnsorted = true;
  im.RebuildCompound(*b.proxy_);
  im.Reattach(b.gameObject());
  im.pendingChanges = true;
  im.jointsDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  auto& im = *impl_;
  auto* p = b.proxy_;
  if (!p) return;
  b.proxy_ = nullptr;
  p->alive = false;
  im.DropJointsOf(p);  // before the body leaves: Bullet's constraint holds on to it
  if (p->inWorld) im.dyn->removeRigidBody(p->body.get());
  p->inWorld = false;
  im.jointsDirty = true;
  for (auto* c : p->children) {
    c->body = nullptr;
    c->onBodyObject = false;
    c->childIndex = -1;
  }
  auto children = p->children;
  p->children.clear();
  auto it = std::find_if(im.bodies.begin(), im.bodies.end(), [p](auto& u) { return u.get() == p; });
  im.deadBodies.push_back(std::move(*it));
  *it = std::move(im.bodies.back());
  im.bodies.pop_back();
  im.bodiesUnsorted = true;
  im.Reattach(b.gameObject());
  im.pendingChanges = true;
}

void PhysicsWorld::Register(CharacterJoint& j) {
  auto& im = *impl_;
  if (j.proxy_) return;
  auto p = std::make_unique<JointProxy>();
  p->joint = &j;
  p->slot = im.joints.size();
  j.proxy_ = p.get();
  im.joints.push_back(std::move(p));
  // The constraint waits for the next full Sync, so a joint and its bodies can register in any
  // order.
  im.jointsDirty = true;
  im.pendingChanges = true;
}

void PhysicsWorld::Unregister(CharacterJoint& j) {
  auto& im = *impl_;
  auto* p = j.proxy_;
  if (!p) return;
  im.DetachJoint(*p);
  j.proxy_ = nullptr;
  const size_t at = p->slot;
  im.joints[at] = std::move(im.joints.back());  // frees p
  im.joints[at]->slot = at;
  im.joints.pop_back();
}

void PhysicsWorld::AddConstraint(PositionConstraint& c) {
  auto& list = impl_->constraints;
  // Adding a constraint twice keeps one entry, so Apply runs once per step for it.
  if (std::find(list.begin(), list.end(), Ref<PositionConstraint>(&c)) == list.end()) list.emplace_back(&c);
}

void PhysicsWorld::RemoveConstraint(PositionConstraint& c) {
  auto& list = impl_->constraints;
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return !r || r.Get() == &c; }),
             list.end());
}

}  // namespace haunt
