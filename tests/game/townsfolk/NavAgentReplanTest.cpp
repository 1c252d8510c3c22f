#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "game/townsfolk/NavAgent.h"

namespace haunt {

// A character that is sent somewhere new before it arrives, again and again, as a wanderer
// re-planning on a timer is: it walks to the last goal, stops there, and keeps one walk at a time.
TEST(NavAgentReplanTest, ANewWalkReplacesTheOneUnderWay) {
  setenv("HAUNT_DATA", HAUNT_SOURCE_DIR "/data", 0);
  World world;
  GameObject& floor = world.CreateObject("Floor");
  floor.transform().SetPosition({0, -0.1f, 0});
  floor.AddComponent<BoxCollider>()->size = {20, 0.2f, 20};
  ASSERT_TRUE(world.GetSystem<NavMeshSystem>().BakeFromScene());

  GameObject& walker = world.CreateObject("Walker");
  auto* engineAgent = walker.AddComponent<NavMeshAgent>();
  engineAgent->speed = 2.f;
  engineAgent->stoppingDistance = 0.2f;
  auto* agent = walker.AddComponent<NavAgent>();
  const glm::vec3 goals[] = {{6, 0, 0}, {-6, 0, 3}, {0, 0, -6}};
  for (const glm::vec3& goal : goals) {
    agent->MoveToPositionAsync(goal);
    for (int i = 0; i < 20; ++i) world.Step(1.0 / 60);
    EXPECT_EQ(agent->runningRoutines(), 1u);
    EXPECT_TRUE(agent->IsBusy());
  }
  for (int i = 0; i < 600 && agent->IsBusy(); ++i) world.Step(1.0 / 60);
  EXPECT_FALSE(agent->IsBusy());
  EXPECT_EQ(agent->runningRoutines(), 0u);
  EXPECT_LE(glm::distance(walker.transform().position(), goals[2]), engineAgent->stoppingDistance);
}

}  // namespace haunt
