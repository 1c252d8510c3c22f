#include "engine/nav/NavMesh.h"

#include "tests/engine/nav/NavTestLevels.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdint>

namespace haunt {
namespace {

NavMesh Bake(const NavGeometry& g, NavBakeSettings s = {}) {
  NavMesh mesh;
  std::string error;
  EXPECT_TRUE(mesh.Bake(g, s, &error)) << error;
  return mesh;
}

// Numbers in [0, 1) from a fixed integer sequence, so runs can be repeated.
struct Sequence {
  uint32_t state = 12345;
  float operator()() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.f;
  }
};

TEST(NavMeshBake, WalkableAreaKeepsClearOfWallsAndObstacles) {
  NavGeometry g = test::Room();
  g.AddBox({3.f, 0.15f, 3.f}, {3.f, 0.3f, 3.f}, NavShapeKind::Obstacle);  // low enough to climb
  const NavMesh mesh = Bake(g);
  EXPECT_GT(mesh.polygonCount(), 0);
  struct Case {
    glm::vec3 p;
    bool on;
  } cases[] = {
      {{0.f, 0.f, 0.f}, true},    {{9.3f, 0.f, -4.f}, true},    // open floor, close to a wall
      {{9.75f, 0.f, 0.f}, false}, {{0.f, 0.f, -9.75f}, false},  // inside the walls' margin
      {{3.f, 0.3f, 3.f}, false},  {{3.f, 0.f, 4.7f}, false},    // on an obstacle and in its margin
      {{3.f, 0.f, 5.f}, true},    {{30.f, 0.f, 0.f}, false},    // past the margin; outside the room
  };
  for (const Case& c : cases)
    EXPECT_EQ(mesh.IsOnMesh(c.p, 0.1f), c.on) << c.p.x << ", " << c.p.y << ", " << c.p.z;
}

TEST(NavMeshBake, SlopesBeyondTheLimitAreNotWalkable) {
  NavGeometry g;
  const glm::vec3 x(1.f, 0.f, 0.f);
  g.AddBox({0.f, 0.f, 0.f}, {4.f, 0.2f, 4.f}, NavShapeKind::Walkable, glm::angleAxis(glm::radians(30.f), x));
  g.AddBox({10.f, 0.f, 0.f}, {4.f, 0.2f, 4.f}, NavShapeKind::Walkable, glm::angleAxis(glm::radians(60.f), x));
  const NavMesh mesh = Bake(g);
  glm::vec3 p;
  EXPECT_TRUE(mesh.SamplePosition({0.f, 0.2f, 0.f}, 0.3f, p));
  EXPECT_FALSE(mesh.SamplePosition({10.f, 0.2f, 0.f}, 0.5f, p));
}

TEST(NavMeshBake, BadInputLeavesAnEmptyMeshThatAnswersSoftly) {
  NavMesh mesh;
  std::string error;
  EXPECT_FALSE(mesh.Bake(NavGeometry{}, {}, &error));
  EXPECT_FALSE(error.empty());
  NavGeometry onlyObstacles;
  onlyObstacles.AddBox({0.f, 0.5f, 0.f}, {4.f, 1.f, 4.f}, NavShapeKind::Obstacle);
  EXPECT_FALSE(mesh.Bake(onlyObstacles, {}, &error));
  NavGeometry huge;
  huge.AddBox({0.f, 0.f, 0.f}, {1e6f, 0.2f, 1e6f}, NavShapeKind::Walkable);
  EXPECT_FALSE(mesh.Bake(huge, {}, &error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;

  EXPECT_TRUE(mesh.empty());
  NavPath path;
  EXPECT_EQ(mesh.FindPath({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, path), NavPathStatus::Invalid);
  NavHit hit;
  EXPECT_FALSE(mesh.Raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, hit));
  glm::vec3 p;
  EXPECT_FALSE(mesh.RandomPoint(Sequence{}, p));
  EXPECT_EQ(mesh.MoveAlongSurface({1.f, 2.f, 3.f}, {4.f, 2.f, 3.f}), glm::vec3(1.f, 2.f, 3.f));
}

TEST(NavMeshPath, StatusFollowsWhereStartAndGoalLie) {
  const NavMesh divided = Bake(test::DividedRoom());
  struct Case {
    const char* what;
    glm::vec3 start, goal;
    NavPathStatus status;
    float endX;  // where the path must end; ignored for invalid paths
  } cases[] = {
      {"open floor", {-5.f, 0.f, -5.f}, {-3.f, 0.f, 4.f}, NavPathStatus::Complete, -3.f},
      {"goal in a wall's margin snaps", {-5.f, 0.f, 0.f}, {-9.7f, 0.f, 0.f}, NavPathStatus::Complete, -9.5f},
      {"goal outside the room", {-5.f, 0.f, 0.f}, {-30.f, 0.f, 0.f}, NavPathStatus::Partial, -9.5f},
      {"goal in the other half", {-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, NavPathStatus::Partial, -0.5f},
      // Searched without visiting the empty tile grid between here and there (that took minutes).
      {"goal a thousand kilometres away", {-5.f, 0.f, 0.f}, {1e6f, 0.f, 0.f}, NavPathStatus::Partial, -0.5f},
      {"start outside the room", {-30.f, 0.f, 0.f}, {-5.f, 0.f, 0.f}, NavPathStatus::Invalid, 0.f},
      {"start high above the floor", {-5.f, 5.f, 0.f}, {-3.f, 0.f, 0.f}, NavPathStatus::Invalid, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavPath path;
    EXPECT_EQ(divided.FindPath(c.start, c.goal, path), c.status);
    EXPECT_EQ(path.status, c.status);
    if (c.status == NavPathStatus::Invalid) {
      EXPECT_TRUE(path.corners.empty());
      continue;
    }
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.front().x, c.start.x, 1e-3f);
    EXPECT_NEAR(path.corners.front().z, c.start.z, 1e-3f);
    EXPECT_NEAR(path.corners.back().x, c.endX, 0.15f);
  }
}

TEST(NavMeshPath, AGoalThatIsNotANumberGivesAPathThatStaysAtTheStart) {
  NavPath path;
  EXPECT_EQ(Bake(test::DividedRoom()).FindPath({-5.f, 0.f, 0.f}, {NAN, 0.f, 0.f}, path),
            NavPathStatus::Partial);
  ASSERT_EQ(path.corners.size(), 1u);
  EXPECT_NEAR(path.corners[0].x, -5.f, 1e-3f);
}

TEST(NavMeshPath, GoesRoundAnObstacle) {
  const NavMesh mesh = Bake(test::RoomWithScreen());
  NavPath path;
  ASSERT_EQ(mesh.FindPath({-3.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, path), NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 4u);  // start, two corners round one end of the screen, goal
  EXPECT_NEAR(path.corners.back().x, 3.f, 1e-3f);
  // Round an end at |z| = 5 plus the agent's margin: never through the screen.
  for (size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_GT(std::abs(path.corners[i].z), 5.f);
  EXPECT_GT(path.Length(), 2.f * std::hypot(3.f, 5.2f) - 0.1f);
  EXPECT_LT(path.Length(), 2.f * std::hypot(3.f, 5.2f) + 1.f);
}

TEST(NavMeshRaycast, StopsAtTheWalkableEdgeWithTheWallsNormal) {
  const NavMesh mesh = Bake(test::RoomWithScreen());
  struct Case {
    glm::vec3 start, end;
    bool hit;
    glm::vec3 position, normal;
  } cases[] = {
      {{5.f, 0.f, 0.f}, {15.f, 0.f, 0.f}, true, {9.5f, 0.f, 0.f}, {-1.f, 0.f, 0.f}},   // room wall
      {{5.f, 0.f, 0.f}, {5.f, 0.f, -15.f}, true, {5.f, 0.f, -9.5f}, {0.f, 0.f, 1.f}},  // another one
      {{-3.f, 0.f, 2.f}, {3.f, 0.f, 2.f}, true, {-0.5f, 0.f, 2.f}, {-1.f, 0.f, 0.f}},  // the screen
      {{-3.f, 0.f, 7.f}, {3.f, 0.f, 7.f}, false, {3.f, 0.f, 7.f}, {0.f, 0.f, 0.f}},    // past its end
  };
  for (const Case& c : cases) {
    NavHit hit;
    EXPECT_EQ(mesh.Raycast(c.start, c.end, hit), c.hit);
    EXPECT_EQ(hit.hit, c.hit);
    EXPECT_NEAR(glm::distance(hit.position, c.position), 0.f, 0.15f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.f, 1e-3f);
    EXPECT_NEAR(hit.distance, glm::distance(c.start, hit.position), 1e-3f);
  }
}

TEST(NavMeshSurface, MovesSlideAlongEdgesAndStayOnTheMesh) {
  const NavMesh mesh = Bake(test::Room());
  // Heading diagonally into the +x wall: stopped in x, still moving in z.
  const glm::vec3 end = mesh.MoveAlongSurface({9.f, 0.f, 0.f}, {11.f, 0.f, 1.f});
  EXPECT_NEAR(end.x, 9.5f, 0.15f);
  EXPECT_NEAR(end.z, 1.f, 0.05f);
  EXPECT_NEAR(end.y, 0.f, 0.01f);  // the surface sits on the floor, not a voxel above it
  EXPECT_TRUE(mesh.IsOnMesh(end, 0.05f));
}

TEST(NavMeshRandom, PointsLieOnTheMeshSpreadOverItAndRepeat) {
  const NavMesh mesh = Bake(test::DividedRoom());
  Sequence a, b;
  int left = 0;
  for (int i = 0; i < 400; ++i) {
    glm::vec3 p, q;
    ASSERT_TRUE(mesh.RandomPoint(std::ref(a), p));
    ASSERT_TRUE(mesh.RandomPoint(std::ref(b), q));
    EXPECT_EQ(p, q);
    EXPECT_TRUE(mesh.IsOnMesh(p, 0.05f)) << p.x << ", " << p.z;
    left += p.x < 0.f;
  }
  EXPECT_GT(left, 150);  // the halves are equal in area
  EXPECT_LT(left, 250);
}

TEST(NavMeshDeterminism, SameGeometryAndQueriesGiveSameResults) {
  const NavMesh first = Bake(test::FurnishedRoom());
  const NavMesh second = Bake(test::FurnishedRoom());
  EXPECT_EQ(first.polygonCount(), second.polygonCount());
  Sequence random;
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 start(random() * 18.f - 9.f, 0.f, random() * 18.f - 9.f);
    const glm::vec3 goal(random() * 18.f - 9.f, 0.f, random() * 18.f - 9.f);
    NavPath p1, p2;
    EXPECT_EQ(first.FindPath(start, goal, p1), second.FindPath(start, goal, p2));
    EXPECT_EQ(p1.corners, p2.corners);
  }
}

}  // namespace
}  // namespace haunt
