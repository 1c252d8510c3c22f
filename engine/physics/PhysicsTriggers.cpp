// Trigger reports. After each step every trigger's bounds are tested against the trees of the
// layers it meets and each candidate the overlap filter lets meet goes through Bullet's contact test (with
// the dispatcher letting every pair through); the sorted pairs found are merged with the last step's into
// enter, stay and leave reports, delivered in (first collider, second collider) order.
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

#include "engine/core/World.h"

namespace haunt {

// ---- triggers ----------------------------------------------------------------

bool PhysicsWorld::Impl::Reports(const ColliderProxy& a, const ColliderProxy& b, const PhysicsSettings& s) {
  if (&a == &b || !a.alive || !b.alive) return false;
  if (!a.trigger && !b.trigger) return false;
  if (!a.owner && !b.owner) return false;
  if (a.owner && a.owner == b.owner) return false;
  return !s.IgnoresLayers(a.layer, b.layer);
}

struct PhysicsWorld::Impl::PairCollector : btCollisionWorld::ContactResultCallback {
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

// Every overlap of a trigger: each trigger's bounds against the layer trees (whose
// leaves hold the poses after integration once the moved bounds are refreshed), then
// Bullet's contact test per candidate pair the filter lets meet.
auto PhysicsWorld::Impl::FindTriggerPairs() -> std::vector<Pair> {
  // Bodies the step moved; a body woken after it (a constraint's move) refreshed its own bounds.
  if (bodiesAwake) dyn->updateAabbs();
  std::vector<Pair> found;
  PairCollector cb;
  cb.out = &found;
  cb.settings = &settings;
  struct Test : SplitBroadphase::PairSink {
    Impl* impl = nullptr;
    PairCollector* cb = nullptr;
    void Add(btBroadphaseProxy* tp, btBroadphaseProxy* p) override {
      if (!TestAabbAgainstAabb2(tp->m_aabbMin, tp->m_aabbMax, p->m_aabbMin, p->m_aabbMax)) return;
      if (!impl->needBroadphaseCollision(tp, p)) return;
      cb->last = nullptr;
      impl->dyn->contactPairTest(static_cast<btCollisionObject*>(tp->m_clientObject),
                                 static_cast<btCollisionObject*>(p->m_clientObject), *cb);
    }
  } test;
  test.impl = this;
  test.cb = &cb;
  dispatcher->query = true;
  // Only the layers a trigger meets; the pairs are sorted after, so the order they come in is free.
  for (uint32_t bits = broadphase->triggerLayers(); bits; bits &= bits - 1) {
    const int layer = std::countr_zero(bits);
    broadphase->TriggerCandidates(layer, MeetMask(1u << layer), test);
  }
  dispatcher->query = false;
  std::sort(found.begin(), found.end(), PairLess);
  found.erase(
      std::unique(found.begin(), found.end(), [](auto& x, auto& y) { return x.a == y.a && x.b == y.b; }),
      found.end());
  return found;
}

void PhysicsWorld::Impl::Deliver(Collider& to, Collider& other, Report kind) {
  auto& components = to.gameObject().components();
  // Stay goes out every step for every pair: only to the objects with a component that hears it.
  if (kind == Report::Stay && std::none_of(components.begin(), components.end(),
                                           [](auto& c) { return c->HookMask() & kHookTriggerStay; }))
    return;
  std::vector<Ref<Component>> targets = std::move(deliverScratch);
  targets.clear();
  for (auto& c : components) targets.emplace_back(c.get());
  DeliverTo(targets, to, other, kind);
  targets.clear();
  deliverScratch = std::move(targets);
}

void PhysicsWorld::Impl::DeliverTo(const std::vector<Ref<Component>>& targets, Collider& to, Collider& other,
                                   Report kind) {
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

void PhysicsWorld::Impl::Triggers() {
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
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](auto& p) { return !p.a->alive || !p.b->alive; }),
              pairs.end());
  deadColliders.clear();
  deadBodies.clear();
}

}  // namespace haunt
