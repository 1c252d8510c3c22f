#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

// An agent on the floor of a 20 m room, facing +z.
struct NavAgentTest : TownRig {
  NavAgent* agent = nullptr;
  NavMeshAgent* engine = nullptr;

  void Make(const NavGeometry& geometry, glm::vec3 at) {
    ASSERT_TRUE(world->GetSystem<NavMeshSystem>().Build(geometry));
    GameObject& go = world->CreateObject("Walker");
    go.transform().SetPosition(at);
    agent = Walker(go);
    engine = agent->engineAgent();
    Frames(1);
  }
  glm::vec3 position() const { return agent->transform().position(); }
};

TEST_F(NavAgentTest, CanMoveToAsksForACompletePathNotTooWindingAtTheAgentsOwnHeight) {
  // The screen across the middle makes the way from one side to the other a detour of about twice
  // the straight line: round an end 5 m off and back.
  Make(test::RoomWithScreen(), {-3, 0, 0});
  NavPath path;
  ASSERT_TRUE(engine->CalculatePath({3, 0, 0}, path));
  const float ratio = path.Length() / glm::distance(path.corners.front(), path.corners.back());
  ASSERT_GT(ratio, 1.8f);
  ASSERT_LT(ratio, 2.4f);
  struct Case {
    glm::vec3 goal;
    float maxRatio;
    bool can;
  };
  const Case cases[] = {
      {{3, 0, 0}, 0, true},  // a ratio of 0 or less only asks for a complete path
      {{3, 0, 0}, -1, true},
      {{3, 0, 0}, ratio * 1.01f, true},
      {{3, 0, 0}, ratio * 0.99f, false},
      {{3, 0, 0}, 2.4f, true},
      {{3, 0, 0}, 1.8f, false},
      {{3, 40, 0}, ratio * 1.01f, true},  // the height of the point plays no part
      {{3, -40, 0}, 0, true},
      {{-3, 0, 4}, 1.01f, true},  // in plain sight: a straight path
      {{-3, 0, 0}, 1.5f, false},  // the corners coincide: no ratio
      {{-3, 0, 0}, 0, true},
      {{30, 0, 0}, 0, false},  // off the mesh: a partial path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.goal.x << "," << c.goal.y << "," << c.goal.z << " ratio "
                                    << c.maxRatio);
    EXPECT_EQ(agent->CanMoveTo(c.goal, c.maxRatio), c.can);
  }
}

TEST_F(NavAgentTest, CanMoveToIsFalseAcrossAWallThatDividesTheRoom) {
  Make(test::DividedRoom(), {-3, 0, 0});
  EXPECT_FALSE(agent->CanMoveTo({3, 0, 0}, 0));
  EXPECT_TRUE(agent->CanMoveTo({-6, 0, 3}, 0));
}

TEST_F(NavAgentTest, AMoveGoesToThePointAtItsOwnHeightAndEndsIdle) {
  Make(test::Room(), {-3, 0, 0});
  agent->MoveToPositionAsync({2, 25, 0});
  EXPECT_TRUE(agent->IsBusy());
  EXPECT_NEAR(engine->destination().y, 0.f, 1e-3f);
  EXPECT_GE(Until([&] { return !agent->IsBusy(); }, 8), 0);
  EXPECT_NEAR(glm::distance(position(), glm::vec3(2, 0, 0)), 0.2f, 0.05f) << "within its stopping distance";
  EXPECT_FALSE(engine->hasPath());
}

TEST_F(NavAgentTest, ATurnThatEndsStopsAMoveUnderWay) {
  Make(test::Room(), {-6, 0, -6});
  agent->MoveToPositionAsync({6, 0, -6});
  Frames(10);
  ASSERT_TRUE(engine->hasPath());
  agent->TurnToDirectionAsync({0, 0, -1});
  const double took = Until([&] { return !agent->IsBusy(); }, 2);
  ASSERT_GE(took, 0);
  EXPECT_FALSE(engine->hasPath());
  const glm::vec3 stoppedAt = position();
  EXPECT_LT(stoppedAt.x, 0.f) << "well short of the goal";
  Seconds(1);
  EXPECT_LT(glm::distance(position(), stoppedAt), 0.05f) << "the move did not carry on";
  EXPECT_FALSE(agent->IsBusy());
}

TEST_F(NavAgentTest, ATurnTakesItsAngleOverTheAngularSpeedAndEndsFacingTheDirection) {
  Make(test::Room(), {0, 0, 0});
  agent->SetAngularSpeed(180);
  agent->TurnToDirectionAsync({1, 3, 0});  // the height of the direction is dropped
  const double took = Until([&] { return !agent->IsBusy(); }, 2);
  EXPECT_NEAR(took, 0.5, 0.041);
  EXPECT_NEAR(glm::dot(agent->transform().forward(), glm::vec3(1, 0, 0)), 1.f, 1e-4f);
}

TEST_F(NavAgentTest, ATurnOfNoAngleEndsInTheCallThatStartsIt) {
  Make(test::Room(), {0, 0, 0});
  agent->TurnToDirectionAsync({0, 0, 2});
  EXPECT_FALSE(agent->IsBusy());
}

TEST_F(NavAgentTest, ATurnTakesTheShortWayWhateverSignTheRotationIsHeldIn) {
  Make(test::Room(), {0, 0, 0});
  agent->SetAngularSpeed(40);
  // Facing 170 degrees round, held as the negated quaternion; the turn to -170 is 20 degrees.
  const glm::quat facing = glm::angleAxis(glm::radians(170.f), glm::vec3(0, 1, 0));
  agent->transform().SetRotation(-facing);
  agent->TurnToDirectionAsync(glm::angleAxis(glm::radians(-170.f), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1));
  float widest = 0;
  ASSERT_GE(Until(
                [&] {
                  widest = std::max(widest, AngleBetween(agent->transform().forward(), glm::vec3(0, 0, -1)));
                  return !agent->IsBusy();
                },
                2),
            0);
  EXPECT_LE(widest, 10.5f) << "it swung round the long way";
}

// A goal the mesh does not reach (across a wall, or beyond the snap distance like a ghost hidden in
// a chimney breast) gives a partial path: the move goes as far as it leads, then ends. Ending at
// once left a hunter re-planning on the spot for as long as the ghost stayed there.
TEST_F(NavAgentTest, AMoveTowardsAnUnreachablePointWalksThePartialPathToItsEnd) {
  struct Case {
    const char* what;
    NavGeometry room;
    glm::vec3 goal, end;
  };
  const Case cases[] = {{"across the wall", test::DividedRoom(), {3, 0, 0}, {-0.5f, 0, 0}},
                        {"beyond the mesh", test::Room(), {-3, 0, 14}, {-3, 0, 9.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    Make(c.room, {-3, 0, 0});
    agent->MoveToPositionAsync(c.goal);
    ASSERT_EQ(engine->pathStatus(), NavPathStatus::Partial);
    const double took = Until([&] { return !agent->IsBusy(); }, 15);
    EXPECT_GT(took, 1.5) << "it walked";
    EXPECT_LT(glm::distance(position(), c.end), 0.5f) << "to the reachable point nearest the goal";
    EXPECT_FALSE(engine->hasPath());
  }
}

TEST_F(NavAgentTest, StopOnASwitchedOffAgentLeavesItAsItWas) {
  Make(test::Room(), {0, 0, 0});
  agent->Enable(false);
  agent->TurnToDirectionAsync({1, 0, 0});
  ASSERT_TRUE(agent->IsBusy());
  Seconds(1);  // the turn ends with a Stop that does nothing
  EXPECT_TRUE(agent->IsBusy());
  agent->Stop();
  EXPECT_TRUE(agent->IsBusy());
  agent->Enable(true);
  agent->Stop();
  EXPECT_FALSE(agent->IsBusy());
}

TEST_F(NavAgentTest, EnablingAnAgentThatIsOnStopsItFirst) {
  Make(test::Room(), {-6, 0, 0});
  agent->MoveToPositionAsync({6, 0, 0});
  Frames(5);
  ASSERT_TRUE(engine->hasPath());
  agent->Enable(true);
  EXPECT_FALSE(agent->IsBusy());
  EXPECT_FALSE(engine->hasPath());
  EXPECT_TRUE(engine->enabled());
}

TEST_F(NavAgentTest, RelativeVelocityIsSignedByTheFacing) {
  Make(test::Room(), {0, 0, 0});
  engine->updateRotation = false;
  struct Case {
    glm::vec3 velocity;
    float relative;
  };
  // Speed 1.2; the agent faces +z.
  for (const Case c : {Case{{0, 0, 0.6f}, 0.5f}, Case{{0, 0, -0.6f}, -0.5f}, Case{{0.6f, 0, 0}, 0.5f},
                       Case{{0, 0, 0}, 0.f}}) {
    SCOPED_TRACE(c.relative);
    for (int i = 0; i < 3; ++i) {
      engine->SetVelocity(c.velocity);
      Frames(1);
    }
    EXPECT_NEAR(agent->RelativeVelocity(), c.relative, 1e-3f);
  }
}

TEST_F(NavAgentTest, ASteeringStepWithTheTargetWithinStoppingDistanceDoesNothing) {
  Make(test::Room(), {0, 0, 0});
  GameObject& target = world->CreateObject("Target");
  struct Case {
    glm::vec3 at;
    bool moves;
  };
  // The target's height is dropped: 5 units up, right above the agent, is within reach.
  for (const Case c : {Case{{0.1f, 5, 0}, false}, Case{{4, 0, 0}, true}}) {
    SCOPED_TRACE(c.moves);
    target.transform().SetPosition(c.at);
    agent->MoveToTarget(&target);
    EXPECT_EQ(agent->IsMoving(), c.moves);
    Frames(1);
    EXPECT_EQ(agent->IsMoving(), c.moves) << "the next measurement";
    EXPECT_EQ(glm::length(agent->Velocity()) > 0.f, c.moves);
  }
}

}  // namespace
}  // namespace haunt
