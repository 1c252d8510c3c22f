// Ray casts against a furnished level, and the cost of one physics step with its
// trigger bookkeeping as the number of moving bodies grows (should be about linear).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace haunt {
namespace {

// A grid of rooms: walls around each cell, a few boxes, a capsule and a hull inside.
void BuildLevel(World& w, int rooms) {
  PhysicsWorld& pw = w.GetSystem<PhysicsWorld>();
  int wall = pw.NameToLayer("Wall"), furniture = pw.NameToLayer("Furniture");
  // The fixed seed gives the same furniture on every run, so timings stay comparable.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-3.f, 3.f);
  auto box = [&](glm::vec3 p, glm::vec3 s, int layer) {
    auto& go = w.CreateObject("box");
    go.transform().SetPosition(p);
    go.SetLayer(layer);
    go.AddComponent<BoxCollider>()->size = s;
  };
  // The floor sits on layer 0 and overhangs the grid by half a unit: 8 rooms give a width of 65
  // centred on 32, from -0.5 to 64.5.
  box({rooms * 4.f, -0.5f, rooms * 4.f}, {rooms * 8.f + 1, 1, rooms * 8.f + 1}, 0);
  for (int i = 0; i < rooms; ++i)
    for (int j = 0; j < rooms; ++j) {
      glm::vec3 c(i * 8.f + 4, 0, j * 8.f + 4);
      // Each cell adds walls only on its low x and low z sides, its neighbours supplying the
      // others. A wall 5 long in a cell of 8 leaves gaps to pass through.
      box(c + glm::vec3(-4, 1.5f, 0), {0.2f, 3, 5}, wall);
      box(c + glm::vec3(0, 1.5f, -4), {5, 3, 0.2f}, wall);
      for (int k = 0; k < 4; ++k) box(c + glm::vec3(u(rng), 0.5f, u(rng)), {0.8f, 1, 0.8f}, furniture);
      auto& lamp = w.CreateObject("lamp");
      lamp.transform().SetPosition(c + glm::vec3(u(rng), 1, u(rng)));
      lamp.SetLayer(furniture);
      lamp.AddComponent<CapsuleCollider>()->radius = 0.2f;
      auto& chair = w.CreateObject("chair");
      chair.transform().SetPosition(c + glm::vec3(u(rng), 0.4f, u(rng)));
      chair.SetLayer(furniture);
      // Four base corners and two top ones form a wedge.
      chair.AddComponent<ConvexMeshCollider>()->points = {{-.3f, -.4f, -.3f}, {.3f, -.4f, -.3f},
                                                          {.3f, -.4f, .3f},   {-.3f, -.4f, .3f},
                                                          {-.3f, .4f, .3f},   {.3f, .4f, .3f}};
    }
  // The ray bench never calls FixedStep, so the positions set above are synced here before the
  // first cast.
  pw.SyncTransforms();
}

void BM_RaycastFurnishedLevel(benchmark::State& state) {
  World w;
  BuildLevel(w, 8);
  PhysicsWorld& pw = w.GetSystem<PhysicsWorld>();
  LayerMask mask = pw.GetMask({"Wall", "Furniture"});
  std::mt19937 rng(3);
  // Origins span 8 rooms of 8 units; keep 64 in step with the room count passed to BuildLevel.
  std::uniform_real_distribution<float> pos(0.f, 64.f), ang(0.f, 6.2831853f);
  size_t hits = 0;
  for (auto _ : state) {
    glm::vec3 o(pos(rng), 1.f, pos(rng));
    float a = ang(rng);
    auto hit = pw.Raycast(o, {std::sin(a), 0, std::cos(a)}, 10.f, mask);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  // A changed ratio shows that the mix of hits and misses moved, which alone can shift the timing.
  state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastFurnishedLevel);

// N kinematic bodies wander among N trigger zones at a constant density.
void BM_TriggerStep(benchmark::State& state) {
  const int n = int(state.range(0));
  World w;
  PhysicsWorld& pw = w.GetSystem<PhysicsWorld>();
  int ghost = pw.NameToLayer("Ghost"), zoneLayer = pw.NameToLayer("Trigger");
  // The area grows with n, at 36 square units per zone: 100 zones get a side of 60. Overlaps per
  // body thus stay about constant, which the linear fit relies on.
  float side = std::sqrt(float(n)) * 6.f;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0.f, side);
  for (int i = 0; i < n; ++i) {
    auto& zone = w.CreateObject("zone");
    zone.transform().SetPosition({u(rng), 0, u(rng)});
    zone.SetLayer(zoneLayer);
    auto* s = zone.AddComponent<SphereCollider>();
    s->radius = 2.f;
    s->isTrigger = true;
  }
  std::vector<Transform*> movers;
  for (int i = 0; i < n; ++i) {
    auto& m = w.CreateObject("mover");
    m.transform().SetPosition({u(rng), 0, u(rng)});
    m.SetLayer(ghost);
    m.AddComponent<CapsuleCollider>()->radius = 0.4f;
    m.AddComponent<Rigidbody>()->isKinematic = true;
    // These pointers are held while more objects are created, so they need transforms to keep
    // their addresses.
    movers.push_back(&m.transform());
  }
  // One untimed step keeps the first handling of the new bodies out of the measurement.
  pw.FixedStep();
  long tick = 0;
  for (auto _ : state) {
    ++tick;
    for (size_t i = 0; i < movers.size(); ++i) {
      // Each body turns 0.05 radians a tick while moving 0.1, so it circles with a radius of about
      // 2 and returns after some 126 ticks. The crowd therefore keeps its density however long the
      // loop runs; the 0.7 offset spreads the headings.
      float a = float(i) * 0.7f + float(tick) * 0.05f;
      movers[i]->SetPosition(movers[i]->position() + glm::vec3(std::sin(a), 0, std::cos(a)) * 0.1f);
    }
    pw.FixedStep();
  }
  // Read after the loop, this is the pair count left by the last step, not a total.
  state.counters["pairs"] = double(pw.triggerPairCount());
  state.SetComplexityN(n);
}
BENCHMARK(BM_TriggerStep)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
