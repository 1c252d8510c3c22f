#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PositionConstraint.h"
#include "engine/physics/Rigidbody.h"

namespace haunt {

struct BodyProxy;
struct ColliderProxy;

// What a Bullet collision object stands for: one collider, or a body whose
// compound children are colliders.
struct ObjTag {
  ColliderProxy* collider = nullptr;
  BodyProxy* body = nullptr;
};

struct ColliderProxy {
  Collider* collider = nullptr;
  uint64_t order = 0;
  uint64_t id = 0;
  size_t slot = 0;  // index in the world's collider list
  bool alive = true;
  bool trigger = false;
  bool controller = false;
  int layer = 0;
  // Trigger bookkeeping: a body or controller on this object or a parent.
  const Component* owner = nullptr;
  BodyProxy* body = nullptr;  // set when this solid collider is a child of the body's compound
  int childIndex = -1;
  Transform* parent = nullptr;  // to notice re-parenting
  ColliderShape desc;
  std::vector<glm::vec3> points;
  glm::vec3 scale{1.f};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object unless a compound child
  btTransform local;                          // pose in the body's frame (compound children)
  glm::vec3 lastPos{NAN};
  glm::quat lastRot{1, 0, 0, 0};
  ObjTag tag;
};

struct BodyProxy {
  Rigidbody* rb = nullptr;
  bool alive = true;
  int depth = 0;
  int layer = 0;
  bool kinematic = false;
  float mass = 1.f;
  bool useGravity = true;
  CollisionDetection ccd = CollisionDetection::Discrete;
  float drag = 0, angularDrag = 0, dampingDt = -1;  // what the Bullet damping was made from
  bool compoundDirty = true;
  std::vector<ColliderProxy*> children;
  uint32_t layerBits = 0;  // layers of the body's colliders
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  std::unique_ptr<btRigidBody> body;
  glm::vec3 lastPos{NAN};
  glm::quat lastRot{1, 0, 0, 0};
  ObjTag tag;
  bool inWorld = false;
};

namespace {

constexpr float kBigDistance = 1e5f;

btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
  return {float(v.x()), float(v.y()), float(v.z())};
}
btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
btTransform Pose(const glm::vec3& p, const glm::quat& r) {
  return btTransform(ToBt(r), ToBt(p));
}

bool SamePose(const glm::vec3& p, const glm::quat& r, const glm::vec3& lp, const glm::quat& lr) {
  return p == lp && r == lr;
}

int Depth(const Transform& t) {
  int d = 0;
  for (auto* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

ObjTag* TagOf(const btCollisionObject* o) {
  return static_cast<ObjTag*>(o->getUserPointer());
}

// The collider a Bullet hit stands for; `child` is the compound child index or -1.
ColliderProxy* Resolve(const btCollisionObject* o, int child) {
  auto* tag = TagOf(o);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  if (tag->body && child >= 0 && child < int(tag->body->children.size())) return tag->body->children[child];
  return nullptr;
}

// Rigidbody or controller that a collider counts as attached to, for trigger rules.
float MaxAbs(const glm::vec3& v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& d, const glm::vec3& s) {
  using K = ColliderShape::Kind;
  switch (d.kind) {
    case K::Sphere:
      return std::make_unique<btSphereShape>(std::max(d.radius * MaxAbs(s), 1e-4f));
    case K::Box: {
      glm::vec3 h = glm::max(glm::abs(d.size * s) * 0.5f, glm::vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      box->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.2f));
      return box;
    }
    case K::Capsule: {
      float r = std::max(d.radius * std::max(std::abs(s.x), std::abs(s.z)), 1e-4f);
      float h = std::max(d.height * std::abs(s.y) - 2 * r, 0.f);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case K::ConvexMesh: {
      if (!d.points || d.points->size() < 4) return nullptr;
      auto hull = std::make_unique<btConvexHullShape>();
      for (auto& p : *d.points) hull->addPoint(ToBt(p * s), false);
      hull->recalcLocalAabb();
      hull->setMargin(0.01f);
      return hull;
    }
  }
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

// Broadphase proxies whose bounds meet a query box.
struct Candidates : btBroadphaseAabbCallback {
  std::vector<btBroadphaseProxy*> found;
  bool process(const btBroadphaseProxy* p) override {
    found.push_back(const_cast<btBroadphaseProxy*>(p));
    return true;
  }
};

// Rounding-level differences (a child's pose recomputed in the body's frame) are no move.
bool NearPose(const btTransform& a, const btTransform& b) {
  constexpr float kTol = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kTol * kTol) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  if (qa.dot(qb) < 0) qb = -qb;
  for (int i = 0; i < 4; ++i)
    if (std::abs(float(qa[i] - qb[i])) > kTol) return false;
  return true;
}

}  // namespace

struct PhysicsWorld::Impl : btOverlapFilterCallback {
  explicit Impl(PhysicsWorld& owner) : self(owner) {
    dispatcher = std::make_unique<Dispatcher>(&config);
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(this);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dyn =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), &config);
    dyn->setForceUpdateAllAabbs(false);
  }
  ~Impl() override {
    // Bullet objects must leave the world before it goes.
    for (auto& b : bodies)
      if (b->inWorld) dyn->removeRigidBody(b->body.get());
    for (auto& c : colliders)
      if (c->object) dyn->removeCollisionObject(c->object.get());
  }

  // Only registered bodies and controllers count: they are the simulation's truth.
  static const Component* FindOwner(const Collider& c) {
    if (auto* cc = dynamic_cast<const CharacterController*>(&c)) return cc;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
      auto& go = t->gameObject();
      for (auto* rb : go.GetComponents<Rigidbody>())
        if (rb->proxy_) return rb;
      for (auto* cc : go.GetComponents<CharacterController>())
        if (cc->proxy_) return cc;
    }
    return nullptr;
  }

  static Rigidbody* FindBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
      for (auto* rb : t->gameObject().GetComponents<Rigidbody>())
        if (rb->proxy_) return rb;
    return nullptr;
  }

  PhysicsWorld& self;
  PhysicsSettings settings;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dyn;

  std::vector<std::unique_ptr<ColliderProxy>> colliders;  // registration order
  std::vector<std::unique_ptr<BodyProxy>> bodies;         // parents before children
  std::vector<std::unique_ptr<ColliderProxy>> deadColliders;
  std::vector<std::unique_ptr<BodyProxy>> deadBodies;
  std::vector<Ref<PositionConstraint>> constraints;
  uint64_t nextOrder = 1;
  uint64_t nextId = 1;
  bool bodiesUnsorted = false;
  bool pendingChanges = false;  // something registered since the last sync

  struct Pair {
    ColliderProxy* a;
    ColliderProxy* b;
  };
  std::vector<Pair> pairs;  // reporting pairs of the last step, sorted
  Candidates candidates;    // scratch of FindTriggerPairs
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

  uint32_t LayerBits(const ObjTag& t) const {
    if (t.collider) return 1u << t.collider->layer;
    return t.body ? t.body->layerBits : 0u;
  }
  bool LayersMeet(uint32_t a, uint32_t b) const {
    for (int l = 0; l < 32; ++l)
      if ((a >> l) & 1u && (settings.CollidesWith(l).value & b)) return true;
    return false;
  }
  static const void* OwnerOf(const ObjTag& t) {
    if (t.collider) return t.collider->owner;
    return t.body ? t.body->rb : nullptr;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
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
    return LayersMeet(LayerBits(*t0), LayerBits(*t1));
  }

  // ---- bullet objects --------------------------------------------------------------

  void AddObject(ColliderProxy& c) {
    if (!c.object) return;
    dyn->addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }
  void RemoveObject(ColliderProxy& c) {
    if (c.object && c.object->getBroadphaseHandle()) dyn->removeCollisionObject(c.object.get());
  }

  glm::vec3 ColliderScale(const Collider& c) const { return c.transform().lossyScale(); }

  // World pose of the collider's shape origin (its object's pose moved by the center).
  void ColliderPose(const ColliderProxy& c, glm::vec3& p, glm::quat& r) const {
    auto& t = c.collider->transform();
    r = t.rotation();
    p = t.position() + r * (c.desc.center * c.scale);
    if (c.controller) r = glm::quat(1, 0, 0, 0);  // controllers stay upright
  }

  // (Re)builds the collider's shape and own object, or its place in a body.
  void Rebuild(ColliderProxy& c) {
    RemoveObject(c);
    if (c.body) {
      DetachFromBody(c);
    }
    c.object.reset();
    c.desc = c.collider->shape();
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

  void DetachFromBody(ColliderProxy& c) {
    auto* bp = c.body;
    if (!bp) return;
    bp->children.erase(std::remove(bp->children.begin(), bp->children.end(), &c), bp->children.end());
    bp->compoundDirty = true;
    c.body = nullptr;
    c.childIndex = -1;
  }

  // Collider pose in the body's frame.
  btTransform LocalInBody(const ColliderProxy& c, const BodyProxy& b) const {
    // On the body's own object: exactly its centre, not a product that rounds.
    if (&c.collider->transform() == &b.rb->transform())
      return Pose(c.desc.center * c.scale, glm::quat(1, 0, 0, 0));
    glm::vec3 p;
    glm::quat r;
    ColliderPose(c, p, r);
    auto& bt = b.rb->transform();
    return Pose(bt.position(), bt.rotation()).inverse() * Pose(p, r);
  }

  void RebuildCompound(BodyProxy& b) {
    b.compoundDirty = false;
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
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    dyn->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    ApplyBodySettings(b);
    if (b.kinematic) {
      b.body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      b.body->forceActivationState(rb.sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
      b.body->setLinearVelocity(ToBt(v));
      b.body->setAngularVelocity(ToBt(w));
    }
    b.lastPos = t.position();
    b.lastRot = t.rotation();
  }

  void ApplyBodySettings(BodyProxy& b) {
    auto& rb = *b.rb;
    b.body->setGravity(b.useGravity && !b.kinematic ? ToBt(settings.gravity) : btVector3(0, 0, 0));
    if (b.ccd == CollisionDetection::Continuous && !b.children.empty()) {
      btVector3 mn, mx;
      b.compound->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 ext = (mx - mn) * 0.5f;
      float r = std::max(float(std::min({ext.x(), ext.y(), ext.z()})), 0.01f);
      b.body->setCcdMotionThreshold(r * 0.5f);
      b.body->setCcdSweptSphereRadius(r * 0.4f);
    } else {
      b.body->setCcdMotionThreshold(0);
    }
    // Per-step damping v /= 1 + drag*dt, expressed in Bullet's (1 - d)^dt form.
    float dt = std::max(self.world().time().fixedDeltaTime, 1e-4f);
    if (b.dampingDt == dt && b.drag == rb.drag && b.angularDrag == rb.angularDrag) return;
    b.dampingDt = dt;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    auto damping = [dt](float drag) {
      if (drag <= 0) return 0.f;
      return float(1.0 - std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt));
    };
    b.body->setDamping(damping(rb.drag), damping(rb.angularDrag));
  }

  void SortBodies() {
    if (!bodiesUnsorted) return;
    bodiesUnsorted = false;
    std::stable_sort(bodies.begin(), bodies.end(), [](auto& x, auto& y) { return x->depth < y->depth; });
  }

  // Re-checks which body the colliders at and below `root` belong to (after bodies come and go).
  void Reattach(GameObject& root) {
    for (auto* col : root.GetComponentsInChildren<Collider>(true)) {
      auto* c = col->proxy_;
      if (!c) continue;
      Rigidbody* rb = c->trigger || c->controller ? nullptr : FindBody(*col);
      BodyProxy* want = rb ? rb->proxy_ : nullptr;
      if (want != c->body || FindOwner(*col) != c->owner) Rebuild(*c);
    }
  }

  // ---- sync --------------------------------------------------------------------------

  // Takes moved transforms and changed settings into the simulation. After the step only
  // poses can have changed (written back or moved by constraints): nothing else is checked.
  void Sync(bool afterStep = false) {
    if (!afterStep) {
      pendingChanges = false;
      SortBodies();
    }
    for (auto& up : colliders) {
      auto& c = *up;
      auto& col = *c.collider;
      if (!afterStep) {
        ColliderShape d = col.shape();
        bool trig = col.isTrigger && !c.controller;
        if (trig != c.trigger || !(d == c.desc) || ColliderScale(col) != c.scale ||
            col.transform().parent() != c.parent) {
          Rebuild(c);
          continue;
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
      // A step moves only colliders riding on a body or controller, unless constraints run.
      if (afterStep && !c.owner && constraints.empty()) continue;
      if (c.object) {
        auto& t = col.transform();
        glm::vec3 p = t.position();
        glm::quat r = t.rotation();
        if (!SamePose(p, r, c.lastPos, c.lastRot)) {
          c.lastPos = p;
          c.lastRot = r;
          glm::vec3 sp;
          glm::quat sr;
          ColliderPose(c, sp, sr);
          c.object->setWorldTransform(Pose(sp, sr));
          dyn->updateSingleAabb(c.object.get());
        }
      } else if (!afterStep && c.body && !c.body->compoundDirty && c.childIndex >= 0 &&
                 &col.transform() != &c.body->rb->transform()) {
        // (A collider on the body's own object keeps its place in the body: only shape
        // changes move it, and those rebuild.)
        btTransform local = LocalInBody(c, *c.body);
        if (!NearPose(local, c.local)) {
          c.local = local;
          c.body->compound->updateChildTransform(c.childIndex, local, true);
          c.body->lastPos = glm::vec3(NAN);  // re-place so the AABB follows
        }
      }
    }
    if (afterStep && constraints.empty()) return;  // bodies were just written back
    for (auto& up : bodies) {
      auto& b = *up;
      auto& rb = *b.rb;
      if (!afterStep) {
        if (b.compoundDirty || rb.isKinematic != b.kinematic || std::max(rb.mass, 1e-6f) != b.mass ||
            rb.gameObject().layer() != b.layer) {
          RebuildCompound(b);
          continue;
        }
        if (rb.useGravity != b.useGravity || rb.collisionDetection != b.ccd || rb.drag != b.drag ||
            rb.angularDrag != b.angularDrag) {
          b.useGravity = rb.useGravity;
          b.ccd = rb.collisionDetection;
          ApplyBodySettings(b);
        }
      }
      auto& t = rb.transform();
      glm::vec3 p = t.position();
      glm::quat r = t.rotation();
      if (!SamePose(p, r, b.lastPos, b.lastRot)) {
        // Moved by hand: teleport.
        b.body->setWorldTransform(Pose(p, r));
        b.body->setInterpolationWorldTransform(Pose(p, r));
        dyn->updateSingleAabb(b.body.get());
        if (!b.kinematic) b.body->activate(true);
        b.lastPos = p;
        b.lastRot = r;
      }
    }
  }

  void PreStep() {
    for (auto& up : bodies) {
      auto& b = *up;
      auto& rb = *b.rb;
      auto* body = b.body.get();
      if (b.kinematic) {
        // Kinematic bodies move to their target during the step; velocity lets contacts push.
        glm::vec3 from = ToGlm(body->getWorldTransform().getOrigin());
        glm::quat fromR = ToGlm(body->getWorldTransform().getRotation());
        glm::vec3 to = rb.targetPosition_.value_or(from);
        glm::quat toR = rb.targetRotation_.value_or(fromR);
        rb.targetPosition_.reset();
        rb.targetRotation_.reset();
        // Bullet derives the kinematic velocity from the interpolation pose to the new one.
        body->setInterpolationWorldTransform(Pose(from, fromR));
        body->setWorldTransform(Pose(to, toR));
        dyn->updateSingleAabb(body);
        rb.force_ = rb.torque_ = rb.accel_ = rb.angularAccel_ = glm::vec3(0);
        rb.impulse_ = rb.angularImpulse_ = rb.deltaV_ = rb.deltaW_ = glm::vec3(0);
        rb.sleepRequest_ = 0;
        continue;
      }
      if (!body->isActive() && !HasPendingInput(rb)) continue;  // asleep and left alone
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
  }

  static bool HasPendingInput(const Rigidbody& rb) {
    const glm::vec3 z(0);
    return rb.targetPosition_ || rb.targetRotation_ || rb.velocityDirty_ || rb.angularDirty_ ||
           rb.sleepRequest_ != 0 || rb.force_ != z || rb.torque_ != z || rb.accel_ != z ||
           rb.angularAccel_ != z || rb.impulse_ != z || rb.angularImpulse_ != z || rb.deltaV_ != z ||
           rb.deltaW_ != z;
  }

  static btVector3 ClampSpin(const btVector3& w, float maxW) {
    float len = float(w.length());
    if (maxW >= 0 && len > maxW && len > 0) return w * (maxW / len);
    return w;
  }

  void WriteBack() {
    for (auto& up : bodies) {
      auto& b = *up;
      auto& rb = *b.rb;
      auto* body = b.body.get();
      auto& t = rb.transform();
      if (b.kinematic) {
        glm::vec3 p = ToGlm(body->getWorldTransform().getOrigin());
        glm::quat r = ToGlm(body->getWorldTransform().getRotation());
        if (!SamePose(p, r, t.position(), t.rotation())) t.SetPositionAndRotation(p, r);
        b.lastPos = t.position();
        b.lastRot = t.rotation();
        rb.velocity_ = ToGlm(body->getLinearVelocity());
        rb.angularVelocity_ = glm::vec3(0);
        rb.sleeping_ = false;
        continue;
      }
      if (body->isActive())
        body->setAngularVelocity(ClampSpin(body->getAngularVelocity(), rb.maxAngularVelocity));
      rb.velocity_ = ToGlm(body->getLinearVelocity());
      rb.angularVelocity_ = ToGlm(body->getAngularVelocity());
      rb.sleeping_ = body->getActivationState() == ISLAND_SLEEPING;
      // Asleep: nothing moved it (a move by hand would have woken it in Sync).
      if (!body->isActive()) continue;
      glm::vec3 p = ToGlm(body->getWorldTransform().getOrigin());
      glm::quat r = glm::normalize(ToGlm(body->getWorldTransform().getRotation()));
      t.SetPositionAndRotation(p, r);
      b.lastPos = t.position();
      b.lastRot = t.rotation();
    }
  }

  // ---- triggers ----------------------------------------------------------------

  static bool Reports(const ColliderProxy& a, const ColliderProxy& b, const PhysicsSettings& s) {
    if (&a == &b || !a.alive || !b.alive) return false;
    if (!a.trigger && !b.trigger) return false;
    if (!a.owner && !b.owner) return false;
    if (a.owner && a.owner == b.owner) return false;
    return !s.IgnoresLayers(a.layer, b.layer);
  }

  struct PairCollector : btCollisionWorld::ContactResultCallback {
    std::vector<Pair>* out;
    const PhysicsSettings* settings;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      if (cp.getDistance() > 0) return 0;
      auto* a = Resolve(w0->getCollisionObject(), w0->m_index);
      auto* b = Resolve(w1->getCollisionObject(), w1->m_index);
      if (!a || !b || !Reports(*a, *b, *settings)) return 0;
      if (Less(b, a)) std::swap(a, b);
      if (last && last->a == a && last->b == b) return 0;
      out->push_back({a, b});
      last = &out->back();
      return 0;
    }
    const Pair* last = nullptr;
  };

  // Every overlap of a trigger: each trigger's bounds against the broadphase tree (whose
  // leaves hold the poses after integration once the moved bounds are refreshed), then
  // Bullet's contact test per candidate pair the filter lets meet.
  std::vector<Pair> FindTriggerPairs() {
    bool dynamicMoved = false;
    for (auto& b : bodies)
      if (!b->kinematic && b->body->isActive()) dynamicMoved = true;
    if (dynamicMoved) dyn->updateAabbs();
    std::vector<Pair> found;
    PairCollector cb;
    cb.out = &found;
    cb.settings = &settings;
    dispatcher->query = true;
    for (auto& up : colliders) {
      auto& c = *up;
      if (!c.trigger || !c.object || !c.alive) continue;
      auto* tp = c.object->getBroadphaseHandle();
      if (!tp) continue;
      candidates.found.clear();
      broadphase->aabbTest(tp->m_aabbMin, tp->m_aabbMax, candidates);
      for (auto* p : candidates.found) {
        if (p == tp || !TestAabbAgainstAabb2(tp->m_aabbMin, tp->m_aabbMax, p->m_aabbMin, p->m_aabbMax))
          continue;
        if (!needBroadphaseCollision(tp, p)) continue;
        cb.last = nullptr;
        dyn->contactPairTest(c.object.get(), static_cast<btCollisionObject*>(p->m_clientObject), cb);
      }
    }
    dispatcher->query = false;
    std::sort(found.begin(), found.end(), PairLess);
    found.erase(
        std::unique(found.begin(), found.end(), [](auto& x, auto& y) { return x.a == y.a && x.b == y.b; }),
        found.end());
    return found;
  }

  enum class Report { Enter, Stay, Leave };

  void Deliver(Collider& to, Collider& other, Report kind) {
    std::vector<Ref<Component>> targets = std::move(deliverScratch);
    targets.clear();
    for (auto& c : to.gameObject().components()) targets.emplace_back(c.get());
    DeliverTo(targets, to, other, kind);
    targets.clear();
    deliverScratch = std::move(targets);
  }

  void DeliverTo(const std::vector<Ref<Component>>& targets, Collider& to, Collider& other, Report kind) {
    for (auto& r : targets) {
      Component* c = r.Get();
      if (!c || !c->isActiveAndEnabled()) continue;
      try {
        switch (kind) {
          case Report::Enter:
            c->OnTriggerEnter(other);
            break;
          case Report::Stay:
            c->OnTriggerStay(other);
            break;
          case Report::Leave:
            c->OnTriggerLeave(other);
            break;
        }
      } catch (...) {
        self.world().ReportUnhandled("trigger report", std::current_exception());
      }
      if (other.destroyed() || to.destroyed()) return;
    }
  }

  void Triggers() {
    std::vector<Pair> now = FindTriggerPairs();
    struct Event {
      Pair p;
      Report kind;
    };
    std::vector<Event> events;
    events.reserve(now.size() + pairs.size());
    size_t i = 0, j = 0;
    while (i < now.size() || j < pairs.size()) {
      if (j == pairs.size() || (i < now.size() && PairLess(now[i], pairs[j]))) {
        events.push_back({now[i++], Report::Enter});
      } else if (i == now.size() || PairLess(pairs[j], now[i])) {
        // Pairs of colliders switched off or destroyed go without a report.
        if (pairs[j].a->alive && pairs[j].b->alive) events.push_back({pairs[j], Report::Leave});
        ++j;
      } else {
        events.push_back({now[i++], Report::Stay});
        ++j;
      }
    }
    pairs = std::move(now);
    for (auto& e : events) {
      for (int side = 0; side < 2; ++side) {
        auto* to = side == 0 ? e.p.a : e.p.b;
        auto* other = side == 0 ? e.p.b : e.p.a;
        // A handler may have switched either one off: it hears nothing more.
        if (!to->alive || !other->alive) break;
        if (to->collider->destroyed() || other->collider->destroyed()) break;
        Deliver(*to->collider, *other->collider, e.kind);
      }
    }
    // Pairs whose collider went during delivery are dropped silently.
    pairs.erase(
        std::remove_if(pairs.begin(), pairs.end(), [](auto& p) { return !p.a->alive || !p.b->alive; }),
        pairs.end());
    deadColliders.clear();
    deadBodies.clear();
  }

  void Constraints() {
    auto list = constraints;
    for (auto& c : list)
      if (c) c->Apply();
  }

  // ---- queries -----------------------------------------------------------------

  struct Filter {
    LayerMask mask;
    bool triggers = false;
    const btCollisionObject* skip = nullptr;
    const void* skipOwner = nullptr;          // colliders carried by the moving controller
    const PhysicsSettings* matrix = nullptr;  // when set, colliders ignored by `layer` are skipped
    int layer = 0;
    bool Accept(const ColliderProxy& c) const {
      if (!c.alive || (c.trigger && !triggers) || !mask.Contains(c.layer)) return false;
      if (skipOwner && c.owner == skipOwner) return false;
      return !matrix || !matrix->IgnoresLayers(layer, c.layer);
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

  struct RayCB : btCollisionWorld::ClosestRayResultCallback {
    RayCB(const btVector3& a, const btVector3& b, const Filter& f)
        : ClosestRayResultCallback(a, b), filter(f) {}
    Filter filter;
    ColliderProxy* hit = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override {
      return filter.AcceptObject(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      auto* c = Resolve(r.m_collisionObject, child);
      if (!c || !filter.Accept(*c)) return m_closestHitFraction;
      hit = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };

  std::optional<RaycastHit> Ray(const glm::vec3& origin, const glm::vec3& dir, float maxDist,
                                const Filter& f) {
    if (pendingChanges) Sync();
    float len = glm::length(dir);
    if (!(len > 0) || !(maxDist > 0)) return std::nullopt;
    glm::vec3 d = dir / len;
    float dist = std::min(maxDist, kBigDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
    RayCB cb(from, to, f);
    dyn->rayTest(from, to, cb);
    if (!cb.hit) return std::nullopt;
    RaycastHit h;
    h.point = ToGlm(cb.m_hitPointWorld);
    h.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    h.distance = float(cb.m_closestHitFraction) * dist;
    h.collider = cb.hit->collider;
    return h;
  }

  struct OverlapCB : btCollisionWorld::ContactResultCallback {
    Filter filter;
    std::vector<ColliderProxy*> found;
    const btCollisionObject* probe = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override {
      return filter.AcceptObject(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      if (cp.getDistance() > 0) return 0;
      auto* w = w0->getCollisionObject() == probe ? w1 : w0;
      auto* c = Resolve(w->getCollisionObject(), w->m_index);
      if (c && filter.Accept(*c)) found.push_back(c);
      return 0;
    }
  };

  std::vector<ColliderProxy*> Overlap(const btCollisionShape& shape, const btTransform& pose,
                                      const Filter& f) {
    if (pendingChanges) Sync();
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    OverlapCB cb;
    cb.filter = f;
    cb.probe = &probe;
    dyn->contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(), Less);
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
  }

  // ---- character controller --------------------------------------------------------

  struct SweepCB : btCollisionWorld::ClosestConvexResultCallback {
    SweepCB(const btVector3& a, const btVector3& b, const Filter& f)
        : ClosestConvexResultCallback(a, b), filter(f), dir((b - a).normalized()) {}
    Filter filter;
    btVector3 dir;
    bool needsCollision(btBroadphaseProxy* p) const override {
      return filter.AcceptObject(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      auto* c = Resolve(r.m_hitCollisionObject, child);
      if (!c || !filter.Accept(*c)) return m_closestHitFraction;
      // A surface the shape already touches and moves along or away from (a floor under a
      // horizontal move) does not block; it would pin the shape in place.
      btVector3 n = normalInWorld
                        ? r.m_hitNormalLocal
                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (n.dot(dir) > -kGrazing) return m_closestHitFraction;
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    static constexpr float kGrazing = 0.01f;
  };

  struct Mover {
    Impl& impl;
    CharacterController& cc;
    btConvexShape* shape;
    Filter filter;
    float skin;
    float minGroundY;  // normals at least this steep upwards count as ground

    // Sweeps from p along `motion`; on a hit returns the fraction and the surface normal.
    bool Sweep(const glm::vec3& p, const glm::vec3& motion, float& frac, glm::vec3& normal) {
      btTransform from = Pose(p, glm::quat(1, 0, 0, 0)), to = Pose(p + motion, glm::quat(1, 0, 0, 0));
      SweepCB cb(from.getOrigin(), to.getOrigin(), filter);
      impl.dyn->convexSweepTest(shape, from, to, cb, 0.f);
      if (!cb.hasHit()) return false;
      frac = float(cb.m_closestHitFraction);
      normal = ToGlm(cb.m_hitNormalWorld);
      float nl = glm::length(normal);
      normal = nl > 0 ? normal / nl : -glm::normalize(motion);
      if (glm::dot(normal, motion) > 0) normal = -normal;
      return true;
    }

    // Collide and slide: move, stop skin short of what is hit, carry on along it.
    // A horizontal move stays horizontal (what it meets acts as a wall; climbing is
    // the step's job); a vertical move stops on walkable ground and slides down steep ones.
    glm::vec3 Slide(glm::vec3 p, glm::vec3 motion, bool vertical, uint32_t& flags) {
      const glm::vec3 wanted = motion;
      glm::vec3 planes[4];
      int planeCount = 0;
      for (int iter = 0; iter < 5; ++iter) {
        float len = glm::length(motion);
        if (len < 1e-6f) break;
        glm::vec3 dir = motion / len;
        float frac;
        glm::vec3 n;
        // The sweep reaches skin further so surfaces within the skin count as touched.
        float reach = len + skin;
        if (!Sweep(p, dir * reach, frac, n)) {
          p += motion;
          break;
        }
        float hitDist = frac * reach;
        float backoff = skin / std::max(-glm::dot(dir, n), 0.05f);
        float travel = std::clamp(hitDist - backoff, 0.f, len);
        p += dir * travel;
        if (!vertical && travel >= len) break;  // the hit lies beyond this move
        if (vertical) {
          if (motion.y < 0 && n.y >= minGroundY) {
            flags |= kCollidedBelow;
            break;
          }
          if (motion.y > 0 && n.y <= -0.5f) {
            flags |= kCollidedAbove;
            break;
          }
          flags |= kCollidedSides;
        } else {
          flags |= kCollidedSides;
          n.y = 0;
          if (glm::length(n) < 0.05f) break;
          n = glm::normalize(n);
        }
        glm::vec3 rest = dir * (len - travel);
        rest -= n * glm::dot(rest, n);
        if (planeCount > 0) {
          // Against two planes at once (a corner): only the crease between them is open.
          const glm::vec3& prev = planes[planeCount - 1];
          if (glm::dot(rest, prev) < 0) {
            glm::vec3 crease = glm::cross(prev, n);
            float cl = glm::length(crease);
            if (cl < 1e-4f) break;
            crease /= cl;
            rest = crease * glm::dot(rest, crease);
          }
        }
        if (planeCount < 4) planes[planeCount++] = n;
        if (glm::dot(rest, wanted) <= 1e-9f) break;
        motion = rest;
      }
      return p;
    }

    // Pushes the capsule out of whatever it overlaps.
    glm::vec3 Depenetrate(glm::vec3 p) {
      auto* obj = impl.ControllerObject(cc);
      if (!obj) return p;
      for (int iter = 0; iter < 4; ++iter) {
        obj->setWorldTransform(Pose(p, glm::quat(1, 0, 0, 0)));
        struct CB : btCollisionWorld::ContactResultCallback {
          Filter filter;
          const btCollisionObject* self;
          glm::vec3 push{0.f};
          float depth = 0;
          bool needsCollision(btBroadphaseProxy* pr) const override {
            return filter.AcceptObject(static_cast<btCollisionObject*>(pr->m_clientObject));
          }
          btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                   const btCollisionObjectWrapper* w1, int, int) override {
            float d = float(cp.getDistance());
            if (d >= -1e-4f) return 0;
            bool selfIsA = w0->getCollisionObject() == self;
            auto* w = selfIsA ? w1 : w0;
            auto* c = Resolve(w->getCollisionObject(), w->m_index);
            if (!c || !filter.Accept(*c)) return 0;
            // The normal points from B towards A.
            glm::vec3 n = ToGlm(cp.m_normalWorldOnB) * (selfIsA ? 1.f : -1.f);
            if (-d > depth) {
              depth = -d;
              push = n * depth;
            }
            return 0;
          }
        } cb;
        cb.filter = filter;
        cb.self = obj;
        impl.dyn->contactTest(obj, cb);
        if (cb.depth <= 0) break;
        p += cb.push * 1.001f;
      }
      return p;
    }
  };

  btCollisionObject* ControllerObject(CharacterController& cc) {
    return cc.proxy_ ? cc.proxy_->object.get() : nullptr;
  }

  uint32_t Move(CharacterController& cc, const glm::vec3& motion) {
    if (!cc.proxy_ || !cc.proxy_->alive) {
      // Not in the simulation (switched off): move freely.
      cc.transform().SetPosition(cc.transform().position() + motion);
      return kCollidedNone;
    }
    if (pendingChanges) Sync();
    auto& proxy = *cc.proxy_;
    if (!(proxy.desc == cc.shape()) || ColliderScale(cc) != proxy.scale) Rebuild(proxy);
    auto* shape = dynamic_cast<btConvexShape*>(proxy.shape.get());
    auto& t = cc.transform();
    if (!shape || !proxy.object) {
      t.SetPosition(t.position() + motion);
      return kCollidedNone;
    }
    glm::vec3 centerOffset = t.rotation() * (cc.center * proxy.scale);
    glm::vec3 start = t.position() + centerOffset;
    Filter f;
    f.mask = LayerMask::All();
    f.skip = proxy.object.get();
    f.skipOwner = &cc;
    f.matrix = &settings;
    f.layer = cc.gameObject().layer();
    Mover m{*this,
            cc,
            shape,
            f,
            std::max(cc.skinWidth, 1e-3f),
            std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.f, 89.f))) - 1e-3f};
    glm::vec3 p = m.Depenetrate(start);
    uint32_t flags = kCollidedNone;
    glm::vec3 horizontal(motion.x, 0, motion.z), vertical(0, motion.y, 0);
    glm::vec3 basePos = p;
    glm::vec3 moved = m.Slide(p, horizontal, false, flags);
    if ((flags & kCollidedSides) && cc.grounded_ && cc.stepOffset > 0) {
      // Try the move lifted by the step height, then settle back down on walkable ground.
      uint32_t upFlags = 0, stepFlags = 0, downFlags = 0;
      glm::vec3 up = m.Slide(basePos, {0, cc.stepOffset, 0}, true, upFlags);
      glm::vec3 across = m.Slide(up, horizontal, false, stepFlags);
      glm::vec3 down = m.Slide(across, {0, -(up.y - basePos.y) - m.skin, 0}, true, downFlags);
      auto flat = [](glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); };
      if ((downFlags & kCollidedBelow) && flat(down - basePos) > flat(moved - basePos) + 1e-4f) {
        moved = down;
        flags = (stepFlags & kCollidedSides) | kCollidedBelow;
      }
    }
    p = moved;
    if (vertical.y != 0) p = m.Slide(p, vertical, true, flags);
    t.SetPosition(p - centerOffset);
    proxy.lastPos = t.position();
    proxy.lastRot = t.rotation();
    proxy.object->setWorldTransform(Pose(p, glm::quat(1, 0, 0, 0)));
    dyn->updateSingleAabb(proxy.object.get());
    float dt = self.world().time().deltaTime;
    cc.velocity_ = dt > 0 ? (p - start) / dt : glm::vec3(0);
    cc.flags_ = flags;
    cc.grounded_ = flags & kCollidedBelow;
    return flags;
  }
};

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
  PhysicsSettings s = impl_->settings;
  s.IgnoreLayerCollision(a, b, ignore);
  SetSettings(std::move(s));
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask, QueryTriggers triggers) {
  Impl::Filter f;
  f.mask = mask;
  f.triggers = triggers == QueryTriggers::Collide;
  return impl_->Ray(origin, direction, maxDistance, f);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const glm::vec3& a, const glm::vec3& b, LayerMask mask,
                                                 QueryTriggers triggers) {
  return Raycast(a, b - a, glm::length(b - a), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  Impl::Filter f;
  f.mask = mask;
  f.triggers = triggers == QueryTriggers::Collide;
  btSphereShape sphere(std::max(radius, 1e-4f));
  std::vector<Collider*> out;
  for (auto* c : impl_->Overlap(sphere, Pose(center, glm::quat(1, 0, 0, 0)), f)) out.push_back(c->collider);
  return out;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, LayerMask mask,
                               QueryTriggers triggers) {
  return !OverlapSphere(center, radius, mask, triggers).empty();
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
}

void PhysicsWorld::FixedStep() {
  auto& im = *impl_;
  float dt = world().time().fixedDeltaTime;
  im.Sync();
  im.PreStep();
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
  p->depth = Depth(b.transform());
  p->tag.body = p.get();
  b.proxy_ = p.get();
  im.bodies.push_back(std::move(p));
  im.bodiesUnsorted = true;
  im.RebuildCompound(*b.proxy_);
  im.Reattach(b.gameObject());
  im.pendingChanges = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  auto& im = *impl_;
  auto* p = b.proxy_;
  if (!p) return;
  b.proxy_ = nullptr;
  p->alive = false;
  if (p->inWorld) im.dyn->removeRigidBody(p->body.get());
  p->inWorld = false;
  for (auto* c : p->children) {
    c->body = nullptr;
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

void PhysicsWorld::AddConstraint(PositionConstraint& c) {
  auto& list = impl_->constraints;
  if (std::find(list.begin(), list.end(), Ref<PositionConstraint>(&c)) == list.end()) list.emplace_back(&c);
}

void PhysicsWorld::RemoveConstraint(PositionConstraint& c) {
  auto& list = impl_->constraints;
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return !r || r.Get() == &c; }),
             list.end());
}

uint32_t PhysicsWorld::MoveController(CharacterController& cc, const glm::vec3& motion) {
  return impl_->Move(cc, motion);
}

}  // namespace haunt
