// The world's broadphase pairs a moving static or kinematic object with the dynamic bodies alone,
// yet must leave the pair cache exactly as Bullet's own broadphase would: the same pairs in the
// same order after every step (the solver's order follows it) and the same clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/SplitBroadphase.h"

namespace haunt::test {
namespace {

using physics_internal::SplitBroadphase;

// Keeps a pair only when one side is dynamic, as the world's filter does for solids.
struct DynamicOnly : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    auto dynamic = [](btBroadphaseProxy* p) {
      return !static_cast<btCollisionObject*>(p->m_clientObject)->isStaticOrKinematicObject();
    };
    return dynamic(a) || dynamic(b);
  }
};

std::vector<std::pair<int, int>> Pairs(btBroadphaseInterface& b) {
  std::vector<std::pair<int, int>> out;
  auto& pairs = b.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i)
    out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
  return out;
}

struct Case {
  int kinematic, dynamic;
  float spread;  // metres: a small room crowds the dynamic bodies round each walker
};

class SplitBroadphasePairs : public ::testing::TestWithParam<Case> {};

TEST_P(SplitBroadphasePairs, MatchBulletsOwnStepByStep) {
  const Case c = GetParam();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  DynamicOnly filter;
  SplitBroadphase split;
  btDbvtBroadphase plain;
  split.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  plain.getOverlappingPairCache()->setOverlapFilterCallback(&filter);

  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  struct Object {
    btCollisionObject o;
    btVector3 at;
    btBroadphaseProxy *inSplit = nullptr, *inPlain = nullptr;
  };
  std::vector<std::unique_ptr<Object>> objects;
  const btVector3 half(0.4f, 0.9f, 0.4f);
  const int total = c.kinematic + c.dynamic, stride = c.dynamic ? std::max(1, total / c.dynamic) : total + 1;
  for (int i = 0, made = 0; i < total; ++i) {
    auto ob = std::make_unique<Object>();
    // Dynamic bodies spread among the rest, so neither kind's ids come in one block.
    const bool dynamic = i % stride == 0 && made < c.dynamic;
    made += dynamic;
    ob->o.setCollisionFlags(dynamic ? 0 : btCollisionObject::CF_KINEMATIC_OBJECT);
    ob->at = btVector3(uniform(-c.spread, c.spread), 0, uniform(-c.spread, c.spread));
    ob->inSplit =
        split.createProxy(ob->at - half, ob->at + half, CAPSULE_SHAPE_PROXYTYPE, &ob->o, 1, ~0, &dispatcher);
    ob->inPlain =
        plain.createProxy(ob->at - half, ob->at + half, CAPSULE_SHAPE_PROXYTYPE, &ob->o, 1, ~0, &dispatcher);
    objects.push_back(std::move(ob));
  }
  ASSERT_EQ(Pairs(split), Pairs(plain));
  size_t most = 0;
  for (int step = 0; step < 300; ++step) {
    for (auto& ob : objects) {
      const float roll = uniform(0, 1);
      if (roll < 0.3f) continue;  // resting now and then: leaves pass to the fixed set and back
      ob->at += roll > 0.98f ? btVector3(uniform(-3, 3), 0, uniform(-3, 3))  // a jump
                             : btVector3(uniform(-0.06f, 0.06f), 0, uniform(-0.06f, 0.06f));
      ob->at.setX(btClamped(ob->at.x(), -c.spread, c.spread));
      ob->at.setZ(btClamped(ob->at.z(), -c.spread, c.spread));
      split.setAabb(ob->inSplit, ob->at - half, ob->at + half, &dispatcher);
      plain.setAabb(ob->inPlain, ob->at - half, ob->at + half, &dispatcher);
    }
    split.calculateOverlappingPairs(&dispatcher);
    plain.calculateOverlappingPairs(&dispatcher);
    const auto pairs = Pairs(plain);
    most = std::max(most, pairs.size());
    ASSERT_EQ(Pairs(split), pairs) << "step " << step;
  }
  if (c.dynamic > 0) {
    EXPECT_GT(most, size_t(c.dynamic)) << "the room should bring pairs";
  }
  for (auto& ob : objects) {
    split.destroyProxy(ob->inSplit, &dispatcher);
    plain.destroyProxy(ob->inPlain, &dispatcher);
  }
}

INSTANTIATE_TEST_SUITE_P(Crowds, SplitBroadphasePairs,
                         ::testing::Values(Case{60, 0, 6.f},     // no dynamic body: no pairs at all
                                           Case{60, 3, 6.f},     // a few bodies among walkers
                                           Case{40, 16, 2.5f},   // many pairs, few candidates a step
                                           Case{30, 80, 4.f}));  // past the one-by-one limit

}  // namespace
}  // namespace haunt::test
