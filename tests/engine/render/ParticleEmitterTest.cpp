/*
 * Checks particle emitters from emission to the finished draw list. The simulation tests call Play
 * and Simulate by hand and never step the world, so the elapsed time is exactly the sum of the
 * steps they pass. Play emits the burst at once and adds to whatever is still alive, while
 * Simulate ages the particles, moves them and emits the timed share. The last test goes through
 * RenderSystem instead and looks at the vertices a camera would receive.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"

namespace haunt::test {
namespace {

struct ParticleEmitterTest : ::testing::Test {
  World world;
  Camera* camera = world.CreateObject("camera").AddComponent<Camera>();

  ParticleEmitter* Emitter(glm::vec3 at = {0, 0, 5}) {
    GameObject& go = world.CreateObject("emitter");
    go.transform().SetPosition(at);
    auto* e = go.AddComponent<ParticleEmitter>();
    // Outlives the longest run of the counting test (40 frames of 0.1 s are 4 s), so a count there
    // shows emission alone. Tests about ageing set a shorter life themselves.
    e->lifetime = 100;
    return e;
  }
  DrawList Build() {
    DrawList list;
    world.GetSystem<RenderSystem>().Build(list, 540, 960);
    return list;
  }
};

TEST_F(ParticleEmitterTest, EmitsTheBurstThenTheRateForTheDuration) {
  struct Case {
    int burst;
    float rate, duration;
    int frames;
    size_t expected;
  } cases[] = {
      {5, 0, 0, 10, 5},     // a burst alone
      {0, 10, 1, 20, 10},   // a second's worth at 10 a second, then no more
      {3, 2.5f, 2, 40, 8},  // fractions carry over: 3 + 2.5 x 2
      {0, 4, 0, 25, 10},    // no duration: until stopped (2.5 s here)
  };
  for (const Case& c : cases) {
    ParticleEmitter* e = Emitter();
    e->burst = c.burst;
    e->rate = c.rate;
    e->duration = c.duration;
    e->Play();
    for (int i = 0; i < c.frames; ++i) e->Simulate(0.1f);
    EXPECT_EQ(e->particles().size(), c.expected) << c.burst << " + " << c.rate << "/s for " << c.duration;
    EXPECT_EQ(e->emitting(), c.duration == 0) << "a timed emitter stops by itself";
  }
}

TEST_F(ParticleEmitterTest, ParticlesLiveTheirLifetimeAndStopLeavesTheLiving) {
  ParticleEmitter* e = Emitter();
  e->burst = 10;
  e->rate = 10;
  e->lifetime = 0.5f;
  e->Play();
  e->Simulate(0.3f);
  // The burst of 10 plus 0.3 s at 10 a second, which is 3 more.
  EXPECT_EQ(e->particles().size(), 13u);
  e->Stop();
  e->Simulate(0.3f);
  EXPECT_EQ(e->particles().size(), 3u) << "the burst died at 0.5 s; the three born at 0.3 s live on";
  e->Simulate(0.3f);
  EXPECT_TRUE(e->particles().empty());

  // A full emitter drops its oldest for the new ones.
  e->maxParticles = 20;
  e->burst = 50;
  e->rate = 0;
  e->Play();
  // Counted without a Simulate in between: the cap of 20 already holds when Play returns from a
  // burst of 50.
  EXPECT_EQ(e->particles().size(), 20u);
}

TEST_F(ParticleEmitterTest, ParticlesStayInTheWorldWhenTheEmitterMovesAndFall) {
  ParticleEmitter* e = Emitter({0, 0, 5});
  e->speed = 0;
  e->gravity = {0, -10, 0};
  e->burst = 1;
  e->Play();
  e->transform().SetPosition({4, 0, 5});
  e->Play();
  e->Simulate(0.5f);
  // The second Play kept the first particle. The older one stays at index 0, which the next lines
  // rely on.
  ASSERT_EQ(e->particles().size(), 2u);
  EXPECT_NEAR(e->particles()[0].position.x, 0, 1e-5) << "left behind: a trail";
  EXPECT_NEAR(e->particles()[1].position.x, 4, 1e-5);
  EXPECT_NEAR(e->particles()[0].position.y, -2.5f, 1e-4) << "v = -5 after 0.5 s, moved -2.5 in one step";
}

// Effects draw their own random numbers: the game's sequence (and so its trace) does not move,
// and the same seed gives the same sparks.
TEST_F(ParticleEmitterTest, RandomnessIsItsOwnAndRepeatable) {
  // Each call builds a World of its own, so the seed is the only thing that can differ between two
  // results.
  auto sparks = [](int32_t seed, uint32_t* worldNext) {
    World w;
    auto* e = w.CreateObject("e").AddComponent<ParticleEmitter>();
    e->seed = seed;
    e->burst = 8;
    e->spread = 1;
    e->radius = 1;
    e->Play();
    *worldNext = w.random().NextU32();
    std::vector<glm::vec3> out;
    // Adding position and velocity folds the start offset and the launch direction into one
    // vector, so a difference in either one shows up in the comparison.
    for (const auto& p : e->particles()) out.push_back(p.position + p.velocity);
    return out;
  };
  // The first number a new World hands out; a sparks() run that drew from the world's generator
  // would get a later one.
  uint32_t next = 0, untouched = World().random().NextU32();
  const auto a = sparks(1, &next);
  EXPECT_EQ(next, untouched);
  uint32_t ignored = 0;
  EXPECT_EQ(sparks(1, &ignored), a);
  EXPECT_NE(sparks(2, &ignored), a);
}

TEST_F(ParticleEmitterTest, OneCameraFacingBatchPerEmitterWithLiveParticles) {
  ParticleEmitter* a = Emitter({0, 0, 5});
  ParticleEmitter* b = Emitter({1, 0, 5});
  Emitter({2, 0, 5});  // never played: nothing to draw
  ParticleEmitter* off = Emitter({3, 0, 5});
  a->burst = 3;
  a->startColor = {1, 0, 0, 1};
  a->endColor = {0, 0, 1, 0};
  a->lifetime = 2;
  b->burst = 2;
  off->burst = 4;
  for (ParticleEmitter* e : {a, b, off}) e->Play();
  // Switched off only after Play, so it holds live particles and is left out for being disabled,
  // not for being empty.
  off->SetEnabled(false);
  a->Simulate(1);

  DrawList list = Build();
  ASSERT_EQ(list.particles.size(), 2u);
  EXPECT_EQ(list.particles[0].vertices.size(), 18u) << "two triangles for each of a's three";
  EXPECT_EQ(list.particles[1].vertices.size(), 12u);
  const auto& v = list.particles[0].vertices;
  EXPECT_NEAR(v[0].color.r, 0.5f, 1e-5) << "half-way through its life, half-way to the end colour";
  EXPECT_NEAR(v[0].color.a, 0.5f, 1e-5);
  const glm::vec3 forward = list.camera.forward;
  EXPECT_NEAR(glm::dot(v[1].position - v[0].position, forward), 0, 1e-5) << "the quad faces the camera";
  EXPECT_NEAR(glm::dot(v[2].position - v[0].position, forward), 0, 1e-5);
  EXPECT_GT(glm::length(v[1].position - v[0].position), 0.05f);

  // Without its live particles the emitter gives no batch at all, rather than an empty one, which
  // leaves only b's.
  a->Clear();
  EXPECT_EQ(Build().particles.size(), 1u);
}

}  // namespace
}  // namespace haunt::test
