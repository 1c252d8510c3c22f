#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "tests/engine/nav/NavTestLevels.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace haunt {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A world with the room-with-a-screen baked and agents placed in it.
class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(world.GetSystem<NavMeshSystem>().Build(test::RoomWithScreen())); }

  NavMeshAgent& Spawn(const glm::vec3& at, const char* name = "walker") {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(at);
    return *go.AddComponent<NavMeshAgent>();
  }
  // Steps frames until `done` holds or `maxFrames` pass; returns the frames stepped.
  template <class F>
  int StepUntil(F done, int maxFrames) {
    int n = 0;
    while (n < maxFrames && !done()) {
      world.Step(kFrame);
      ++n;
    }
    return n;
  }

  World world;
};

TEST_F(NavAgentTest, WalksRoundTheScreenAndStopsWithinStoppingDistance) {
  for (float stopping : {0.f, 0.5f, 2.f}) {
    SCOPED_TRACE(stopping);
    NavMeshAgent& agent = Spawn({-3.f, 0.f, 0.f});
    agent.stoppingDistance = stopping;
    const glm::vec3 goal(3.f, 0.f, 0.f);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    const float pathLength = agent.remainingDistance();
    EXPECT_NEAR(pathLength, agent.path().Length(), 1e-3f);

    float topSpeed = 0.f, lastSpeed = 0.f;
    const int frames = StepUntil(
        [&] {
          const glm::vec3 p = agent.transform().position();
          EXPECT_FALSE(std::abs(p.x) < 0.2f && std::abs(p.z) < 5.f) << "walked through the screen";
          topSpeed = std::max(topSpeed, glm::length(agent.velocity()));
          if (glm::length(agent.velocity()) > 0.f) lastSpeed = glm::length(agent.velocity());
          return agent.remainingDistance() <= stopping && glm::length(agent.velocity()) == 0.f;
        },
        1200);
    // ~13 m at 3.5 m/s with a short speed-up and braking: a little longer than cruising all the way.
    const int cruise = int((pathLength - stopping) / agent.speed * 60.f);
    EXPECT_GT(frames, cruise);
    EXPECT_LT(frames, cruise + 90);
    EXPECT_NEAR(topSpeed, agent.speed, 1e-3f);
    EXPECT_LT(lastSpeed, 0.5f);  // it braked on the way in rather than halting from full speed
    const float off = glm::distance(agent.transform().position(), goal);
    EXPECT_LE(off, stopping + 1e-3f);
    EXPECT_GT(off, stopping - 0.05f);  // it stopped at the rim, not somewhere short of it or at the goal
    EXPECT_EQ(agent.hasPath(), stopping > 0.f);  // a path walked to its very end is done
    agent.gameObject().SetActive(false);
  }
}

TEST_F(NavAgentTest, SpeedsUpAtItsAccelerationAndTurnsTowardsTravel) {
  NavMeshAgent& agent = Spawn({-5.f, 0.f, 7.f});
  agent.acceleration = 6.f;
  agent.angularSpeed = 90.f;
  ASSERT_TRUE(agent.SetDestination({5.f, 0.f, 7.f}));  // due +x; the agent faces +z
  EXPECT_TRUE(agent.pathPending());
  world.Step(kFrame);
  EXPECT_FALSE(agent.pathPending());
  EXPECT_NEAR(glm::length(agent.velocity()), 6.f * kFrame, 1e-3f);
  world.Step(kFrame);
  EXPECT_NEAR(glm::length(agent.velocity()), 12.f * kFrame, 1e-3f);
  EXPECT_NEAR(SignedAngle({0, 0, 1}, agent.transform().forward(), {0, 1, 0}), 3.f, 1e-2f);  // 90 deg/s
  StepUntil([] { return false; }, 60);
  EXPECT_NEAR(glm::dot(agent.transform().forward(), glm::vec3(1, 0, 0)), 1.f, 1e-4f);
}

TEST_F(NavAgentTest, VelocitySetByHandMovesTheAgentAndStaysOnTheMesh) {
  NavMeshAgent& agent = Spawn({8.8f, 0.f, -8.f});
  EXPECT_FALSE(agent.hasPath());
  for (int i = 0; i < 60; ++i) {
    agent.SetVelocity({1.f, 0.f, 0.5f});
    world.Step(kFrame);
  }
  // One second east and a half north, but the wall's margin at x = 9.5 holds it back.
  const glm::vec3 p = agent.transform().position();
  EXPECT_NEAR(p.x, 9.5f, 0.15f);
  EXPECT_NEAR(p.z, -7.5f, 0.02f);
  EXPECT_NEAR(p.y, 0.f, 0.01f);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_NEAR(agent.velocity().x, 0.f, 1e-3f);  // the velocity tells what really happened
  EXPECT_NEAR(agent.velocity().z, 0.5f, 1e-3f);
  // Left alone it brakes to a halt at its acceleration: 0.5 m/s at 8 m/s² takes four frames.
  StepUntil([&] { return glm::length(agent.velocity()) == 0.f; }, 4);
  EXPECT_EQ(glm::length(agent.velocity()), 0.f);
}

TEST_F(NavAgentTest, VelocitySetByHandOverridesThePathForOneFrame) {
  NavMeshAgent& agent = Spawn({-5.f, 0.f, 7.f});
  ASSERT_TRUE(agent.SetDestination({5.f, 0.f, 7.f}));
  agent.SetVelocity({0.f, 0.f, -3.f});
  world.Step(kFrame);
  EXPECT_NEAR(agent.transform().position().z, 7.f - 3.f * kFrame, 1e-4f);
  EXPECT_NEAR(agent.transform().position().x, -5.f, 1e-4f);
  world.Step(kFrame);  // back to steering, carrying on from 3 m/s
  EXPECT_GT(agent.transform().position().x, -5.f + 2.f * kFrame);
  EXPECT_TRUE(agent.hasPath());
}

TEST_F(NavAgentTest, OffTheMeshOrSwitchedOffItHasNoPathAndDoesNotMove) {
  NavMeshAgent& outside = Spawn({30.f, 0.f, 0.f}, "outside");
  EXPECT_FALSE(outside.isOnNavMesh());
  EXPECT_FALSE(outside.SetDestination({0.f, 0.f, 0.f}));
  EXPECT_FALSE(outside.hasPath());
  EXPECT_FALSE(outside.pathPending());
  EXPECT_EQ(outside.pathStatus(), NavPathStatus::Invalid);
  NavPath path;
  EXPECT_FALSE(outside.CalculatePath({0.f, 0.f, 0.f}, path));
  outside.SetVelocity({1.f, 0.f, 0.f});

  NavMeshAgent& off = Spawn({-5.f, 0.f, 7.f}, "off");
  ASSERT_TRUE(off.SetDestination({5.f, 0.f, 7.f}));
  off.SetEnabled(false);
  EXPECT_FALSE(off.hasPath());
  EXPECT_FALSE(off.isOnNavMesh());
  StepUntil([] { return false; }, 30);
  EXPECT_EQ(outside.transform().position(), glm::vec3(30.f, 0.f, 0.f));
  EXPECT_EQ(off.transform().position(), glm::vec3(-5.f, 0.f, 7.f));
}

TEST_F(NavAgentTest, PartialPathIsFollowedToTheClosestPoint) {
  NavMeshAgent& agent = Spawn({5.f, 0.f, 0.f});
  ASSERT_TRUE(agent.SetDestination({25.f, 0.f, 0.f}));
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
  StepUntil([&] { return !agent.hasPath(); }, 300);
  EXPECT_NEAR(agent.transform().position().x, 9.5f, 0.15f);
}

TEST_F(NavAgentTest, CalculatePathAndRaycastLeaveTheAgentAlone) {
  NavMeshAgent& agent = Spawn({-3.f, 0.f, 0.f});
  NavPath path;
  ASSERT_TRUE(agent.CalculatePath({3.f, 0.f, 0.f}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(glm::distance(path.corners.front(), glm::vec3(-3.f, 0.f, 0.f)), 0.f, 1e-3f);
  NavHit hit;
  EXPECT_TRUE(agent.Raycast({3.f, 0.f, 0.f}, hit));
  EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(-1.f, 0.f, 0.f)), 0.f, 1e-3f);
  EXPECT_FALSE(agent.hasPath());
  world.Step(kFrame);
  EXPECT_NEAR(glm::distance(agent.transform().position(), glm::vec3(-3.f, 0.f, 0.f)), 0.f, 1e-3f);
}

// Several agents crossing the room: two runs from the same start give the same positions, bit for bit.
TEST(NavAgentDeterminism, SameScenarioSameTrajectories) {
  auto run = [] {
    World world;
    world.GetSystem<NavMeshSystem>().Build(test::FurnishedRoom());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) {
      GameObject& go = world.CreateObject("agent");
      go.transform().SetPosition({-8.5f, 0.f, -8.f + 3.f * i});
      agents.push_back(go.AddComponent<NavMeshAgent>());
      agents.back()->SetDestination({8.5f, 0.f, 8.f - 3.f * i});
    }
    std::vector<glm::vec3> trace;
    for (int f = 0; f < 240; ++f) {
      world.Step(kFrame);
      for (NavMeshAgent* a : agents) trace.push_back(a->transform().position());
    }
    return trace;
  };
  const std::vector<glm::vec3> first = run();
  EXPECT_EQ(first, run());
  EXPECT_GT(glm::distance(first[0], first[first.size() - 6]), 5.f);  // they did walk
}

}  // namespace
}  // namespace haunt
