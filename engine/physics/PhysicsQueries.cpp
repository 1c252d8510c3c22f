// Ray, line and sphere queries: Bullet's ray and contact tests behind a filter of layers,
// triggers and (for the controller's sweeps) the mover's own colliders.
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace haunt {

namespace {

// Ray caps its length here, so an infinite maxDistance still gives a finite end point.
constexpr float kBigDistance = 1e5f;

}  // namespace

// Keeps the nearest collider that passes the filter. needsCollision turns away whole objects by
// their broadphase proxy, before any shape test; addSingleResult then checks the exact collider,
// since one body's compound can hold several.
struct PhysicsWorld::Impl::RayCB : btCollisionWorld::ClosestRayResultCallback {
  RayCB(const btVector3& a, const btVector3& b, const Filter& f)
      : ClosestRayResultCallback(a, b), filter(f) {}
  Filter filter;
  ColliderProxy* hit = nullptr;
  bool needsCollision(btBroadphaseProxy* p) const override { return filter.AcceptProxy(p); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound Bullet passes the child index in m_triangleIndex; a lone shape comes without
    // shape info and gives -1.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    auto* c = Resolve(r.m_collisionObject, child);
    // Returning the fraction unchanged keeps the ray at its present length, so a collider behind
    // the refused one can still be hit.
    if (!c || !filter.Accept(*c)) return m_closestHitFraction;
    hit = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

std::optional<RaycastHit> PhysicsWorld::Impl::Ray(const glm::vec3& origin, const glm::vec3& dir,
                                                  float maxDist, const Filter& f) {
  if (pendingChanges) Sync();
  float len = glm::length(dir);
  // Written as negated comparisons so that NaN lengths and distances are refused along with zero
  // and negative ones.
  if (!(len > 0) || !(maxDist > 0)) return std::nullopt;
  glm::vec3 d = dir / len;
  float dist = std::min(maxDist, kBigDistance);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
  RayCB cb(from, to, f);
  QueryScope scope(*broadphase, f.triggers, f.Layers());
  dyn->rayTest(from, to, cb);
  if (!cb.hit) return std::nullopt;
  RaycastHit h;
  h.point = ToGlm(cb.m_hitPointWorld);
  h.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  // The fraction runs along the capped segment, not the caller's maxDist: 0.25 of a 40 unit ray is
  // 10.
  h.distance = float(cb.m_closestHitFraction) * dist;
  h.collider = cb.hit->collider;
  return h;
}

struct PhysicsWorld::Impl::OverlapCB : btCollisionWorld::ContactResultCallback {
  Filter filter;
  std::vector<ColliderProxy*> found;
  const btCollisionObject* probe = nullptr;
  bool needsCollision(btBroadphaseProxy* p) const override { return filter.AcceptProxy(p); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points that are near but still apart; only touching or penetrating ones
    // count.
    if (cp.getDistance() > 0) return 0;
    // The probe may come as either object of the pair, so the other one is picked by comparison.
    auto* w = w0->getCollisionObject() == probe ? w1 : w0;
    auto* c = Resolve(w->getCollisionObject(), w->m_index);
    if (c && filter.Accept(*c)) found.push_back(c);
    return 0;
  }
};

std::vector<ColliderProxy*> PhysicsWorld::Impl::Overlap(const btCollisionShape& shape,
                                                        const btTransform& pose, const Filter& f) {
  if (pendingChanges) Sync();
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  probe.setWorldTransform(pose);
  OverlapCB cb;
  cb.filter = f;
  cb.probe = &probe;
  QueryScope scope(*broadphase, f.triggers, f.Layers());
  dyn->contactTest(&probe, cb);
  // One collider can report several contact points. Sorting puts its repeats side by side, which
  // unique needs, and gives results in Less order.
  std::sort(cb.found.begin(), cb.found.end(), Less);
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  return cb.found;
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
  // The direction may have any length, as Ray normalizes it: from (0,0,0) to (3,4,0) it casts 5
  // units. Equal end points give no hit.
  return Raycast(a, b - a, glm::length(b - a), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  Impl::Filter f;
  f.mask = mask;
  f.triggers = triggers == QueryTriggers::Collide;
  // A zero or negative radius becomes a tiny sphere, so the query acts as a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  std::vector<Collider*> out;
  for (auto* c : impl_->Overlap(sphere, Pose(center, glm::quat(1, 0, 0, 0)), f)) out.push_back(c->collider);
  return out;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, LayerMask mask,
                               QueryTriggers triggers) {
  return !OverlapSphere(center, radius, mask, triggers).empty();
}

}  // namespace haunt
