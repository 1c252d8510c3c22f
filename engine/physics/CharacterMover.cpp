// The character controller's collide-and-slide. A move is pushed out of overlaps first, then
// split into a horizontal and a vertical part; each is swept with the capsule and, on a hit,
// stopped a skin short and carried on along the surface (along the crease of two surfaces in a
// corner), up to five times. A blocked horizontal move of a grounded controller is tried again
// lifted by stepOffset and set back down on walkable ground; it is taken if it gets further.
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"

namespace haunt {

// ---- character controller --------------------------------------------------------

struct PhysicsWorld::Impl::SweepCB : btCollisionWorld::ClosestConvexResultCallback {
  SweepCB(const btVector3& a, const btVector3& b, const Filter& f)
      : ClosestConvexResultCallback(a, b), filter(f), dir((b - a).normalized()) {}
  Filter filter;
  btVector3 dir;
  bool needsCollision(btBroadphaseProxy* p) const override { return filter.AcceptProxy(p); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    auto* c = Resolve(r.m_hitCollisionObject, child);
    if (!c || !filter.Accept(*c)) return m_closestHitFraction;
    // A surface the shape already touches and moves along or away from (a floor under a
    // horizontal move) does not block; it would pin the shape in place.
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > -kGrazing) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  static constexpr float kGrazing = 0.01f;
};

struct PhysicsWorld::Impl::Mover {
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
    QueryScope scope(*impl.broadphase, filter.triggers, filter.Layers());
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
        bool needsCollision(btBroadphaseProxy* pr) const override { return filter.AcceptProxy(pr); }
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
      QueryScope scope(*impl.broadphase, filter.triggers, filter.Layers());
      impl.dyn->contactTest(obj, cb);
      if (cb.depth <= 0) break;
      p += cb.push * 1.001f;
    }
    return p;
  }
};

btCollisionObject* PhysicsWorld::Impl::ControllerObject(CharacterController& cc) {
  return cc.proxy_ ? cc.proxy_->object.get() : nullptr;
}

uint32_t PhysicsWorld::Impl::Move(CharacterController& cc, const glm::vec3& motion) {
  if (!cc.proxy_ || !cc.proxy_->alive) {
    // Not in the simulation (switched off): move freely.
    cc.transform().SetPosition(cc.transform().position() + motion);
    return kCollidedNone;
  }
  if (pendingChanges) Sync();
  auto& proxy = *cc.proxy_;
  if (!(proxy.desc == cc.shape()) || ColliderScale(cc) != proxy.scale) Rebuild(proxy);
  // Bullet's own test for convex shapes: a dynamic_cast here was a string compare per move.
  auto* shape =
      proxy.shape && proxy.shape->isConvex() ? static_cast<btConvexShape*>(proxy.shape.get()) : nullptr;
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

uint32_t PhysicsWorld::MoveController(CharacterController& cc, const glm::vec3& motion) {
  return impl_->Move(cc, motion);
}

}  // namespace haunt
