#include "engine/physics/SplitBroadphase.h"

#include <algorithm>
#include <bit>

namespace haunt::physics_internal {

namespace {

// Hands each leaf's proxy to a Bullet broadphase callback (box or ray).
template <class Callback>
struct LeafTester : btDbvt::ICollide {
  explicit LeafTester(Callback& c) : cb(c) {}
  Callback& cb;
  // The callback's return value is dropped, so it cannot end the walk early.
  void Process(const btDbvtNode* leaf) override { cb.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

// Collects the proxies of a tree's leaves.
struct LeafList : btDbvt::ICollide {
  explicit LeafList(std::vector<btBroadphaseProxy*>& o) : out(o) {}
  std::vector<btBroadphaseProxy*>& out;
  void Process(const btDbvtNode* leaf) override {
    out.push_back(static_cast<btBroadphaseProxy*>(leaf->data));
  }
};

}  // namespace

SplitBroadphase::SplitBroadphase() = default;

// The trees free their nodes, `triggerProxies_` the triggers' proxies.
SplitBroadphase::~SplitBroadphase() = default;

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
  auto* object = static_cast<btCollisionObject*>(userPtr);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (object && !object->hasContactResponse()) {
    auto proxy = std::make_unique<TriggerProxy>(aabbMin, aabbMax, userPtr, group, mask);
    proxy->m_uniqueId = nextTriggerId_--;
    proxy->slot = triggerProxies_.size();
    for (uint32_t bits = uint32_t(group); bits; bits &= bits - 1)
      proxy->leaves.push_back(triggers_[std::countr_zero(bits)].insert(volume, proxy.get()));
    triggerLayers_ |= uint32_t(group);
    for (uint32_t bits = uint32_t(group); bits; bits &= bits - 1)
      ++triggerCount_[size_t(std::countr_zero(bits))];
    triggerProxies_.push_back(std::move(proxy));
    return triggerProxies_.back().get();
  }
  const bool dynamic = object && !object->isStaticOrKinematicObject();
  // Without a dynamic body among the solids nothing pairs with a new static or kinematic one.
  solids_.m_deferedcollide = !dynamic && dynamicCount_ == 0;
  btBroadphaseProxy* proxy =
      solids_.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  solids_.m_deferedcollide = false;
  const size_t id = size_t(proxy->m_uniqueId);
  if (dynamic_.size() <= id) dynamic_.resize(id + 1, 0);
  dynamic_[id] = dynamic;
  dynamicCount_ += dynamic;
  if (dynamic) dynamics_.push_back(static_cast<btDbvtProxy*>(proxy));
  auto& leaves = solidLeaves_[proxy];
  for (uint32_t bits = uint32_t(group); bits; bits &= bits - 1) {
    const int l = std::countr_zero(bits);
    ++solidCount_[size_t(l)];
    leaves.push_back(treeLayers_ & (1u << l) ? layers_[size_t(l)].insert(volume, proxy) : nullptr);
  }
  solidLayers_ |= uint32_t(group);
  return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (IsTrigger(proxy)) {
    auto* t = static_cast<TriggerProxy*>(proxy);
    int i = 0;
    for (uint32_t bits = uint32_t(t->m_collisionFilterGroup); bits; bits &= bits - 1) {
      const int l = std::countr_zero(bits);
      triggers_[l].remove(t->leaves[i++]);
      --triggerCount_[size_t(l)];
      if (!triggers_[l].m_root) triggerLayers_ &= ~(1u << l);
    }
    const size_t slot = t->slot;
    triggerProxies_[slot] = std::move(triggerProxies_.back());  // frees t
    triggerProxies_[slot]->slot = slot;
    triggerProxies_.pop_back();
    return;
  }
  if (auto it = solidLeaves_.find(proxy); it != solidLeaves_.end()) {
    int i = 0;
    for (uint32_t bits = uint32_t(proxy->m_collisionFilterGroup); bits; bits &= bits - 1) {
      const int l = std::countr_zero(bits);
      if (btDbvtNode* leaf = it->second[size_t(i++)]) layers_[size_t(l)].remove(leaf);
      if (--solidCount_[size_t(l)] == 0) solidLayers_ &= ~(1u << l);
    }
    solidLeaves_.erase(it);
  }
  if (IsDynamic(proxy)) {
    dynamic_[size_t(proxy->m_uniqueId)] = 0;
    --dynamicCount_;
    dynamics_.erase(std::find(dynamics_.begin(), dynamics_.end(), proxy));
  }
  solids_.destroyProxy(proxy, dispatcher);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
  if (IsTrigger(proxy)) {
    auto* t = static_cast<TriggerProxy*>(proxy);
    t->m_aabbMin = aabbMin;
    t->m_aabbMax = aabbMax;
    // A moving trigger is re-inserted only once it leaves bounds grown by a twentieth of its size:
    // every test against these trees checks the exact shapes after.
    const btVector3 size = aabbMax - aabbMin;
    const btScalar margin = std::max(gDbvtMargin, btScalar(0.05) * size[size.maxAxis()]);
    int i = 0;
    for (uint32_t bits = uint32_t(t->m_collisionFilterGroup); bits; bits &= bits - 1) {
      btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
      triggers_[std::countr_zero(bits)].update(t->leaves[i++], volume, margin);
    }
    return;
  }
  // The layer trees follow the broadphase's own leaf, which changes only when the bounds leave it.
  // Bullet searches pairs for the moved leaf then, against everything for a dynamic body; for the
  // others our search goes through the dynamic bodies one by one, while they are few.
  auto* dp = static_cast<btDbvtProxy*>(proxy);  // its leaf may be replaced
  const btDbvtVolume before = dp->leaf->volume;
  const bool own = dynamicCount_ <= kScanDynamics && !IsDynamic(proxy);
  solids_.m_deferedcollide = own;
  solids_.setAabb(proxy, aabbMin, aabbMax, dispatcher);
  solids_.m_deferedcollide = false;
  if (!NotEqual(before, dp->leaf->volume)) return;
  if (own) PairWithDynamics(dp);
  if (!(uint32_t(proxy->m_collisionFilterGroup) & treeLayers_)) return;
  auto it = solidLeaves_.find(proxy);
  if (it == solidLeaves_.end()) return;
  int i = 0;
  for (uint32_t bits = uint32_t(proxy->m_collisionFilterGroup); bits; bits &= bits - 1) {
    btDbvtVolume volume = dp->leaf->volume;
    if (btDbvtNode* leaf = it->second[size_t(i++)])
      layers_[size_t(std::countr_zero(bits))].update(leaf, volume);
  }
}

// Gives the exact bounds last set, not the enlarged ones in the tree leaves.
void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  LeafTester<btBroadphaseRayCallback> tester(cb);
  auto test = [&](btDbvt& tree) {
    tree.rayTestInternal(tree.m_root, from, to, cb.m_rayDirectionInverse, cb.m_signs, cb.m_lambda_max,
                         aabbMin, aabbMax, stack_, tester);
  };
  // A sight line asks for walls and furniture: it need not pass every citizen's capsule.
  const uint32_t solid = queryLayers & solidLayers_;
  if (solid == solidLayers_) {
    solids_.rayTest(from, to, cb, aabbMin, aabbMax);
  } else {
    for (uint32_t bits = solid; bits; bits &= bits - 1) {
      const int l = std::countr_zero(bits);
      if (!(treeLayers_ & (1u << l))) BuildLayer(l);
      test(layers_[size_t(l)]);
    }
  }
  if (!withTriggers) return;
  for (uint32_t bits = queryLayers & triggerLayers_; bits; bits &= bits - 1)
    test(triggers_[size_t(std::countr_zero(bits))]);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& cb) {
  solids_.aabbTest(aabbMin, aabbMax, cb);
  if (!withTriggers) return;
  LeafTester<btBroadphaseAabbCallback> tester(cb);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (auto& tree : triggers_) tree.collideTV(tree.m_root, volume, tester);
}

bool SplitBroadphase::LayerTest(uint32_t layers, const btVector3& aabbMin, const btVector3& aabbMax,
                                btBroadphaseAabbCallback& cb) {
  LeafTester<btBroadphaseAabbCallback> tester(cb);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  const uint32_t solid = layers & solidLayers_;
  bool repeats = false;
  if (solid == solidLayers_) {
    solids_.aabbTest(aabbMin, aabbMax, cb);  // every solid there is: its own trees hold each once
  } else {
    repeats = std::popcount(solid) > 1;
    for (uint32_t bits = solid; bits; bits &= bits - 1) {
      const int l = std::countr_zero(bits);
      if (!(treeLayers_ & (1u << l))) BuildLayer(l);
      layers_[size_t(l)].collideTV(layers_[size_t(l)].m_root, volume, tester);
    }
  }
  for (uint32_t bits = layers & triggerLayers_; bits; bits &= bits - 1) {
    const int l = std::countr_zero(bits);
    triggers_[l].collideTV(triggers_[l].m_root, volume, tester);
  }
  return repeats;
}

void SplitBroadphase::TriggerCandidates(int layer, uint32_t meets, PairSink& sink) {
  btDbvt& zones = triggers_[size_t(layer)];
  const uint32_t solid = meets & solidLayers_, trigger = meets & triggerLayers_;
  int others = 0;
  for (uint32_t bits = solid; bits; bits &= bits - 1) others += solidCount_[size_t(std::countr_zero(bits))];
  for (uint32_t bits = trigger; bits; bits &= bits - 1)
    others += triggerCount_[size_t(std::countr_zero(bits))];
  std::vector<btBroadphaseProxy*>& list = scratch_;
  list.clear();
  LeafList collect(list);
  if (others >= triggerCount_[size_t(layer)]) {
    // From the triggers' side: each one's bounds against the trees of the layers it meets.
    btDbvt::enumLeaves(zones.m_root, collect);
    Candidates& add = found_;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
      btBroadphaseProxy* t = list[i];
      add.found.clear();
      if (LayerTest(uint32_t(t->m_collisionFilterMask), t->m_aabbMin, t->m_aabbMax, add)) {
        std::sort(add.found.begin(), add.found.end());
        add.found.erase(std::unique(add.found.begin(), add.found.end()), add.found.end());
      }
      for (btBroadphaseProxy* p : add.found)
        if (p != t) sink.Add(t, p);
    }
    return;
  }
  // From the other side: each object's bounds against this layer's trigger tree.
  for (uint32_t bits = solid; bits; bits &= bits - 1) {
    const int l = std::countr_zero(bits);
    if (!(treeLayers_ & (1u << l))) BuildLayer(l);
    btDbvt::enumLeaves(layers_[size_t(l)].m_root, collect);
  }
  for (uint32_t bits = trigger; bits; bits &= bits - 1)
    btDbvt::enumLeaves(triggers_[size_t(std::countr_zero(bits))].m_root, collect);
  if (std::popcount(solid) + std::popcount(trigger) > 1) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  struct Meet : btDbvt::ICollide {
    PairSink* sink = nullptr;
    btBroadphaseProxy* other = nullptr;
    void Process(const btDbvtNode* leaf) override {
      auto* t = static_cast<btBroadphaseProxy*>(leaf->data);
      if (t != other) sink->Add(t, other);
    }
  } meet;
  meet.sink = &sink;
  for (btBroadphaseProxy* p : list) {
    meet.other = p;
    zones.collideTV(zones.m_root, btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), meet);
  }
}

void SplitBroadphase::BuildLayer(int layer) {
  const uint32_t bit = 1u << layer;
  treeLayers_ |= bit;
  // In creation order, not the map's: the tree's shape decides the order a ray meets its leaves in.
  std::vector<std::pair<const btBroadphaseProxy*, std::vector<btDbvtNode*>*>> on;
  for (auto& [proxy, leaves] : solidLeaves_)
    if (uint32_t(proxy->m_collisionFilterGroup) & bit) on.emplace_back(proxy, &leaves);
  std::sort(on.begin(), on.end(), [](auto& a, auto& b) { return a.first->m_uniqueId < b.first->m_uniqueId; });
  for (auto& [proxy, leaves] : on) {
    const uint32_t group = uint32_t(proxy->m_collisionFilterGroup);
    const btDbvtVolume volume = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
    (*leaves)[size_t(std::popcount(group & (bit - 1)))] =
        layers_[size_t(layer)].insert(volume, const_cast<btBroadphaseProxy*>(proxy));
  }
}

void SplitBroadphase::PairWithDynamics(btDbvtProxy* proxy) {
  // Bullet would meet the fixed set's leaves first, then the moving set's, each tree from its
  // roots' second children down: new pairs go into the cache in that order.
  auto visitedBefore = [this](const btDbvtProxy* a, const btDbvtProxy* b) {
    const bool fixedA = a->stage == btDbvtBroadphase::STAGECOUNT,
               fixedB = b->stage == btDbvtBroadphase::STAGECOUNT;
    if (fixedA != fixedB) return fixedA;
    for (int k = 0; k < 2; ++k) {
      path_[k].clear();
      for (const btDbvtNode* n = (k ? b : a)->leaf; n; n = n->parent) path_[k].push_back(n);
    }
    auto ia = path_[0].rbegin(), ib = path_[1].rbegin();  // from the root, shared
    while (*ia == *ib) ++ia, ++ib;                        // distinct leaves part somewhere
    return *ia == (*std::prev(ia))->childs[1];
  };
  met_.clear();
  const btDbvtVolume& volume = proxy->leaf->volume;
  for (btDbvtProxy* d : dynamics_)
    if (Intersect(d->leaf->volume, volume)) met_.push_back(d);
  if (met_.size() > 1) std::sort(met_.begin(), met_.end(), visitedBefore);
  btOverlappingPairCache* cache = solids_.m_paircache;
  for (btDbvtProxy* d : met_) {
    cache->addOverlappingPair(d, proxy);
    ++solids_.m_newpairs;
  }
  // The clean-up after the step checks as many pairs as the step found candidates (at least a
  // tenth of the pairs, at most all of them): the candidates turned down are counted only while
  // they could still raise that number.
  const int shortOf = cache->getNumOverlappingPairs() - solids_.m_newpairs;
  if (shortOf > 0) solids_.m_newpairs += CountOthers(proxy->leaf, shortOf);
}

int SplitBroadphase::CountOthers(const btDbvtNode* leaf, int limit) {
  int count = 0;
  for (const btDbvt* tree : {&solids_.m_sets[1], &solids_.m_sets[0]}) {
    if (!tree->m_root) continue;
    stack_.resize(0);
    stack_.push_back(tree->m_root);
    while (stack_.size()) {
      const btDbvtNode* n = stack_[stack_.size() - 1];
      stack_.pop_back();
      if (!Intersect(n->volume, leaf->volume)) continue;
      if (n->isinternal()) {
        stack_.push_back(n->childs[0]);
        stack_.push_back(n->childs[1]);
      } else if (n != leaf && !IsDynamic(static_cast<const btBroadphaseProxy*>(n->data)) &&
                 ++count >= limit) {
        return count;
      }
    }
  }
  return count;
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // The layer trees need no incremental passes of their own: every move re-inserts from the root.
  solids_.calculateOverlappingPairs(dispatcher);
}

// Covers solids only; a trigger lying outside them does not widen the result.
void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  solids_.getBroadphaseAabb(aabbMin, aabbMax);
}

}  // namespace haunt::physics_internal
