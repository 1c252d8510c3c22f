#pragma once
// The world's broadphase: the dynamics' pair search runs over solid objects only, while triggers
// sit in trees of their own, one per layer. Every object is also kept in a tree per layer it is
// on (that tree is made when a trigger first asks for its layer and kept from then on), so the
// trigger pass looks only at the layers a trigger meets. Ray and box tests see both
// kinds unless `withTriggers` is off. Only engine/physics includes this.
//
// The dynamics keep only pairs with a dynamic body in them, so a moving static or kinematic object
// is paired only with the dynamic bodies: Bullet's search would find the rest only to have them
// turned down. The trees, the pairs, the order they are added in and the pace of the pair cache's
// clean-up stay Bullet's own (see PairWithDynamics).
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace haunt::physics_internal {

// Broadphase proxies whose bounds meet a query box.
struct Candidates : btBroadphaseAabbCallback {
  std::vector<btBroadphaseProxy*> found;
  bool process(const btBroadphaseProxy* p) override {
    found.push_back(const_cast<btBroadphaseProxy*>(p));
    return true;
  }
};

class SplitBroadphase : public btBroadphaseInterface {
 public:
  static constexpr int kLayers = 32;
  // Dynamic bodies a moving static or kinematic object is tested against one by one; with more,
  // Bullet's own search pairs it.
  static constexpr int kScanDynamics = 64;

  SplitBroadphase();
  ~SplitBroadphase() override;
  SplitBroadphase(const SplitBroadphase&) = delete;
  SplitBroadphase& operator=(const SplitBroadphase&) = delete;

  // An object without contact response is a trigger. `group` holds its layer bits.
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
               const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& cb) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return solids_.getOverlappingPairCache(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override {
    return solids_.getOverlappingPairCache();
  }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void resetPool(btDispatcher* dispatcher) override { solids_.resetPool(dispatcher); }
  void printStats() override {}

  // Proxies (solid or trigger) on any of `layers` whose tree bounds meet the box. Returns whether
  // one may have been reported more than once (a body on several of those layers).
  bool LayerTest(uint32_t layers, const btVector3& aabbMin, const btVector3& aabbMax,
                 btBroadphaseAabbCallback& cb);

  // Every trigger on `layer` with every object on the layers in `meets` whose bounds meet its
  // own (tree bounds on one side, the proxy's on the other), found from whichever side holds fewer
  // objects: a zone on each of 2000 citizens that meets only the ghost asks the ghost once, not
  // 2000 times. Each pair comes once.
  struct PairSink {
    virtual void Add(btBroadphaseProxy* trigger, btBroadphaseProxy* other) = 0;
  };
  void TriggerCandidates(int layer, uint32_t meets, PairSink& sink);
  uint32_t triggerLayers() const { return triggerLayers_; }

  // Whether a pair of proxies may be kept by the dynamics: a trigger or a dynamic body in it.
  bool MayPair(const btBroadphaseProxy* a, const btBroadphaseProxy* b) const {
    return IsTrigger(a) || IsTrigger(b) || IsDynamic(a) || IsDynamic(b);
  }

  bool withTriggers = true;  // whether ray and box tests visit the triggers
  // The layers a query may accept. A ray test that leaves out some layer with solids on it looks
  // only at its layers' trees, and may then report a body on several of them more than once.
  uint32_t queryLayers = ~0u;

 private:
  // A trigger's proxy, ours (solids' belong to `solids_`); a negative id tells them apart.
  struct TriggerProxy : btBroadphaseProxy {
    using btBroadphaseProxy::btBroadphaseProxy;
    size_t slot = 0;                  // in `triggerProxies_`
    std::vector<btDbvtNode*> leaves;  // in `triggers_`, one per layer bit
  };
  static bool IsTrigger(const btBroadphaseProxy* p) { return p->m_uniqueId < 0; }
  void BuildLayer(int layer);  // makes the layer's tree from the solids on it, kept from then on
  // Bullet's search for a static or kinematic solid whose leaf moved, made against the dynamic
  // bodies alone.
  void PairWithDynamics(btDbvtProxy* proxy);
  // Solids other than `leaf` and the dynamic bodies whose leaves meet it, counted up to `limit`.
  int CountOthers(const btDbvtNode* leaf, int limit);
  bool IsDynamic(const btBroadphaseProxy* p) const {
    return p->m_uniqueId > 0 && size_t(p->m_uniqueId) < dynamic_.size() && dynamic_[size_t(p->m_uniqueId)];
  }

  btDbvtBroadphase solids_;
  std::array<btDbvt, kLayers> layers_;     // solids by layer, leaves as large as `solids_`' own
  std::array<int, kLayers> solidCount_{};  // solids on each layer
  std::array<btDbvt, kLayers> triggers_;   // triggers by layer
  std::array<int, kLayers> triggerCount_{};
  std::vector<btBroadphaseProxy*> scratch_;  // of TriggerCandidates
  Candidates found_;
  // Every solid, with its leaves in `layers_` (null on a layer whose tree is not kept).
  std::unordered_map<const btBroadphaseProxy*, std::vector<btDbvtNode*>> solidLeaves_;
  std::vector<std::unique_ptr<TriggerProxy>> triggerProxies_;
  uint32_t solidLayers_ = 0, triggerLayers_ = 0;  // layers with solids, with triggers
  uint32_t treeLayers_ = 0;                       // layers whose tree in `layers_` is kept
  int nextTriggerId_ = -1;
  std::vector<uint8_t> dynamic_;        // by a solid proxy's id: whether its object is a dynamic body
  int dynamicCount_ = 0;                // dynamic bodies among the solids
  std::vector<btDbvtProxy*> dynamics_;  // their proxies
  std::vector<btDbvtProxy*> met_;       // of PairWithDynamics
  std::vector<const btDbvtNode*> path_[2];
  btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace haunt::physics_internal
