#include "engine/physics/SplitBroadphase.h"

#include <bit>

namespace haunt::physics_internal {

namespace {

// Hands each leaf's proxy to a Bullet broadphase callback (box or ray).
template <class Callback>
struct LeafTester : btDbvt::ICollide {
  explicit LeafTester(Callback& c) : cb(c) {}
  Callback& cb;
  void Process(const btDbvtNode* leaf) override { cb.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

SplitBroadphase::SplitBroadphase() = default;

// The trees free their nodes, the entries the triggers' proxies.
SplitBroadphase::~SplitBroadphase() = default;

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
  auto* object = static_cast<btCollisionObject*>(userPtr);
  Entry e;
  btBroadphaseProxy* proxy;
  if (object && !object->hasContactResponse()) {
    e.own = std::make_unique<btBroadphaseProxy>(aabbMin, aabbMax, userPtr, group, mask);
    e.own->m_uniqueId = nextTriggerId_--;
    proxy = e.own.get();
  } else {
    proxy = solids_.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  }
  auto& trees = TreesOf(proxy);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (uint32_t bits = uint32_t(group); bits; bits &= bits - 1)
    e.leaves.push_back(trees[std::countr_zero(bits)].insert(volume, proxy));
  entries_.emplace(proxy, std::move(e));
  return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto it = entries_.find(proxy);
  if (it == entries_.end()) return;
  auto& trees = TreesOf(proxy);
  int i = 0;
  for (uint32_t bits = uint32_t(proxy->m_collisionFilterGroup); bits; bits &= bits - 1)
    trees[std::countr_zero(bits)].remove(it->second.leaves[i++]);
  if (!IsTrigger(proxy)) solids_.destroyProxy(proxy, dispatcher);
  entries_.erase(it);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
  if (IsTrigger(proxy)) {
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
  } else {
    solids_.setAabb(proxy, aabbMin, aabbMax, dispatcher);
  }
  auto it = entries_.find(proxy);
  if (it == entries_.end()) return;
  auto& trees = TreesOf(proxy);
  int i = 0;
  for (uint32_t bits = uint32_t(proxy->m_collisionFilterGroup); bits; bits &= bits - 1) {
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    trees[std::countr_zero(bits)].update(it->second.leaves[i++], volume, gDbvtMargin);
  }
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  solids_.rayTest(from, to, cb, aabbMin, aabbMax);
  if (!withTriggers) return;
  LeafTester<btBroadphaseRayCallback> tester(cb);
  for (auto& tree : triggers_)
    if (tree.m_root)
      tree.rayTestInternal(tree.m_root, from, to, cb.m_rayDirectionInverse, cb.m_signs, cb.m_lambda_max,
                           aabbMin, aabbMax, stack_, tester);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& cb) {
  solids_.aabbTest(aabbMin, aabbMax, cb);
  if (!withTriggers) return;
  LeafTester<btBroadphaseAabbCallback> tester(cb);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (auto& tree : triggers_) tree.collideTV(tree.m_root, volume, tester);
}

void SplitBroadphase::LayerTest(uint32_t layers, const btVector3& aabbMin, const btVector3& aabbMax,
                                btBroadphaseAabbCallback& cb) {
  LeafTester<btBroadphaseAabbCallback> tester(cb);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (; layers; layers &= layers - 1) {
    const int l = std::countr_zero(layers);
    layers_[l].collideTV(layers_[l].m_root, volume, tester);
    triggers_[l].collideTV(triggers_[l].m_root, volume, tester);
  }
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  solids_.calculateOverlappingPairs(dispatcher);
  // The layer trees are kept in shape the way the broadphase keeps its own.
  for (auto* trees : {&layers_, &triggers_})
    for (auto& tree : *trees)
      if (tree.m_root) tree.optimizeIncremental(1 + tree.m_leaves * solids_.m_dupdates / 100);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  solids_.getBroadphaseAabb(aabbMin, aabbMax);
}

}  // namespace haunt::physics_internal
