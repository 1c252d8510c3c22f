/*
 * Steps a world by hand and checks the points a LightningBolt holds afterwards: where its ends
 * sit, how far the points between them may stray, when the bolt is hidden and how its jitter
 * depends on the world's seed. Each change to an end is followed by a World::Step before the
 * points are read, because the step is what brings them up to date. Disabling the bolt is checked
 * without a step, as it must clear the points at once.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/LightningBolt.h"

namespace haunt::test {
namespace {

// Clamping f to 0..1 measures to the nearer end for points beyond the segment. The ends must
// differ, since equal ends would divide zero by zero.
float DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = b - a;
  const float f = glm::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.f, 1.f);
  return glm::length(p - (a + d * f));
}

TEST(LightningBolt, EndsFollowTheirObjectsEveryFrame) {
  World world;
  GameObject& from = world.CreateObject("muzzle");
  GameObject& to = world.CreateObject("target");
  from.transform().SetPosition({0, 1, 0});
  to.transform().SetPosition({4, 1, 0});
  auto* bolt = world.CreateObject("laser").AddComponent<LightningBolt>();
  bolt->startObject = &from;
  bolt->endObject = &to;
  bolt->chaosFactor = 0.1f;
  world.Step(0.02);
  ASSERT_EQ(bolt->points().size(), size_t(bolt->segments) + 1);
  EXPECT_EQ(bolt->points().front(), glm::vec3(0, 1, 0));
  EXPECT_EQ(bolt->points().back(), glm::vec3(4, 1, 0));
  // The bound is 0.1 * 4 * 1.42 = 0.568: chaosFactor times the bolt's length, with just over the
  // square root of two to leave room for 0.4 on each of two perpendicular axes.
  for (auto& p : bolt->points()) EXPECT_LE(DistanceToSegment(p, {0, 1, 0}, {4, 1, 0}), 0.1f * 4 * 1.42f);

  to.transform().SetPosition({0, 1, 3});
  world.Step(0.02);
  EXPECT_EQ(bolt->points().back(), glm::vec3(0, 1, 3));

  // Moving the end moves its object; collapsing the ends hides the bolt.
  bolt->SetEnd(from.transform().position());
  EXPECT_EQ(to.transform().position(), glm::vec3(0, 1, 0));
  world.Step(0.02);
  EXPECT_FALSE(bolt->visible());
  EXPECT_TRUE(bolt->points().empty());

  // Without an end object the fixed position is used and moved.
  world.DestroyNow(&to);
  bolt->SetEnd({0, 0, -2});
  world.Step(0.02);
  EXPECT_TRUE(bolt->visible());
  EXPECT_EQ(bolt->points().back(), glm::vec3(0, 0, -2));

  bolt->SetEnabled(false);
  EXPECT_FALSE(bolt->visible());
  EXPECT_TRUE(bolt->points().empty());
}

TEST(LightningBolt, JitterIsTheSameForTheSameSeedAndChangesEachFrame) {
  auto run = [](uint64_t seed) {
    WorldOptions o;
    o.seed = seed;
    World world(o);
    auto* bolt = world.CreateObject("bolt").AddComponent<LightningBolt>();
    bolt->SetEnd({0, 0, 10});
    world.Step(0.02);
    auto first = bolt->points();
    world.Step(0.02);
    EXPECT_NE(first, bolt->points());
    // The game's own random sequence is untouched by drawing.
    EXPECT_EQ(world.random().NextU32(), Random(seed).NextU32());
    return first;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace haunt::test
