#include "engine/nav/NavMesh.h"

#include "tests/engine/nav/NavTestLevels.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace haunt {
namespace {

NavMesh Bake(const NavGeometry& g, NavBakeSettings s = {}) {
  NavMesh mesh;
  std::string error;
  // EXPECT rather than ASSERT, since a gtest ASSERT returns without a value and so cannot be used
  // in a function that returns a mesh. After a failure the test goes on with the mesh as it is.
  EXPECT_TRUE(mesh.Bake(g, s, &error)) << error;
  return mesh;
}

// Numbers in [0, 1) from a fixed integer sequence, so runs can be repeated.
struct Sequence {
  uint32_t state = 12345;
  float operator()() {
    state = state * 1664525u + 1013904223u;
    // The shift keeps 24 bits, which a float holds exactly, and the divisor is 2^24, so the
    // largest result is just below 1. The multiplication above wraps modulo 2^32, which is well
    // defined for unsigned numbers.
    return static_cast<float>(state >> 8) / 16777216.f;
  }
};

// The furnished room with floors at other heights: a step within climbing reach, a deck overhead
// with the room's floor walkable under it, and a ramp.
NavGeometry LayeredRoom(float step = 0.25f, float deck = 2.3f) {
  NavGeometry g = test::FurnishedRoom();
  g.AddBox({-4.f, step * 0.5f, 7.5f}, {4.f, step, 3.f}, NavShapeKind::Walkable);
  g.AddBox({5.f, deck - 0.1f, -6.f}, {6.f, 0.2f, 5.f}, NavShapeKind::Walkable);
  g.AddBox({6.f, 0.4f, 6.f}, {3.f, 0.2f, 5.f}, NavShapeKind::Walkable,
           glm::angleAxis(glm::radians(12.f), glm::vec3(1.f, 0.f, 0.f)));
  return g;
}

// Bit patterns, so that a result differing only in the sign of a zero still differs.
std::array<uint32_t, 3> Bits(const glm::vec3& v) {
  return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)};
}

// Samples p with and without the hint and counts where the answers differ in any bit.
struct HintCheck {
  const NavMesh& mesh;
  int samples = 0, reused = 0, found = 0, differing = 0;

  glm::vec3 operator()(const glm::vec3& p, NavMesh::SampleHint& hint) {
    const float snap = mesh.settings().snapDistance;
    glm::vec3 full(7.f), hinted(7.f);
    const bool a = mesh.SamplePosition(p, snap, full);
    const bool b = mesh.SamplePosition(p, snap, hinted, hint);
    ++samples;
    reused += hint.reused;
    found += a;
    if (a != b || (a && Bits(full) != Bits(hinted))) {
      if (++differing <= 5)
        ADD_FAILURE() << "at " << p.x << ", " << p.y << ", " << p.z << ": " << a << " " << full.y << " vs "
                      << b << " " << hinted.y;
    }
    return a ? full : p;
  }
};

TEST(NavMeshSampleHint, AnswersBitForBitAsTheSearchDoes) {
  const NavMesh mesh = Bake(LayeredRoom());
  HintCheck check{mesh};
  Sequence random;
  // Walkers taking steps of all sizes, at and off the surface, over edges, layers and the mesh's rim.
  const float steps[] = {0.002f, 0.02f, 0.1f, 0.3f, 1.5f};
  const float lifts[] = {0.f,    0.f,     0.f,  1e-4f, -1e-4f, 0.01f, -0.01f, 0.049f, -0.049f,
                         0.051f, -0.051f, 0.2f, -0.2f, 0.39f,  0.41f, 1.f,    -1.f,   2.2f};
  for (int w = 0; w < 300; ++w) {
    glm::vec3 at;
    ASSERT_TRUE(mesh.RandomPoint(std::ref(random), at));
    NavMesh::SampleHint hint;
    for (int i = 0; i < 60; ++i) {
      const float angle = random() * 6.2831853f, step = steps[int(random() * 5.f) % 5];
      const float lift = lifts[int(random() * 18.f) % 18];
      at = check(at + glm::vec3(std::cos(angle) * step, lift, std::sin(angle) * step), hint);
      if (std::abs(at.x) > 11.f || std::abs(at.z) > 11.f) at = glm::vec3(0.f);
    }
  }
  // Path corners lie on polygon corners: points on them and a hair to each side.
  for (int q = 0; q < 100; ++q) {
    glm::vec3 from, to;
    ASSERT_TRUE(mesh.RandomPoint(std::ref(random), from));
    ASSERT_TRUE(mesh.RandomPoint(std::ref(random), to));
    NavPath path;
    mesh.FindPath(from, to, path);
    NavMesh::SampleHint hint;
    for (const glm::vec3& corner : path.corners)
      for (const float d : {0.f, 1e-5f, -1e-5f, 1e-3f, -1e-3f, 2e-3f, -2e-3f}) {
        check(corner + glm::vec3(d, 0.f, 0.f), hint);
        check(corner + glm::vec3(0.f, 0.f, d), hint);
      }
  }
  EXPECT_EQ(check.differing, 0);
  // Both ways were taken, and misses as well as hits.
  EXPECT_GT(check.reused, check.samples / 10);
  EXPECT_LT(check.reused, check.found);
  EXPECT_LT(check.found, check.samples);
}

TEST(NavMeshSampleHint, ABakeOrClearDropsItAndAStalePolygonIsNotTrusted) {
  NavMesh mesh = Bake(LayeredRoom());
  const glm::vec3 p(-4.f, 0.25f, 7.5f);
  glm::vec3 on;
  NavMesh::SampleHint hint;
  ASSERT_TRUE(mesh.SamplePosition(p, 0.5f, on, hint));
  EXPECT_FALSE(hint.reused);
  ASSERT_TRUE(mesh.SamplePosition(p, 0.5f, on, hint));
  EXPECT_TRUE(hint.reused);
  // The same geometry again gives the same polygon numbers, yet the hint is not used.
  const NavMesh::SampleHint before = hint;
  ASSERT_TRUE(mesh.Bake(LayeredRoom(), {}));
  ASSERT_TRUE(mesh.SamplePosition(p, 0.5f, on, hint));
  EXPECT_FALSE(hint.reused);
  EXPECT_EQ(hint.polygon, before.polygon);
  EXPECT_NE(hint.generation, before.generation);
  mesh.Clear();
  EXPECT_FALSE(mesh.SamplePosition(p, 0.5f, on, hint));
  EXPECT_EQ(hint.polygon, 0u);

  // Polygon numbers of one mesh given as hints on another, laid out alike but with the step and the
  // deck at other heights, still get the search's answers.
  const NavMesh layered = Bake(LayeredRoom()), other = Bake(LayeredRoom(0.2f, 2.5f));
  ASSERT_EQ(layered.polygonCount(), other.polygonCount());
  std::vector<glm::vec3> points;
  std::vector<unsigned long long> polygons;
  Sequence random;
  for (int i = 0; i < 2000; ++i) {
    const float heights[] = {0.f, 0.25f, 2.3f, 0.7f};
    const glm::vec3 q(random() * 20.f - 10.f, heights[int(random() * 4.f) % 4], random() * 20.f - 10.f);
    NavMesh::SampleHint h;
    if (layered.SamplePosition(q, 0.5f, on, h)) {
      points.push_back(q);
      polygons.push_back(h.polygon);
    }
  }
  NavMesh::SampleHint current;
  other.SamplePosition({1.f, 0.f, 1.f}, 0.5f, on, current);
  HintCheck check{other};
  for (size_t i = 0; i < points.size(); ++i) {
    NavMesh::SampleHint forged{polygons[i], current.generation};
    check(points[i], forged);
  }
  EXPECT_EQ(check.differing, 0);
  // Many old numbers still name the polygon under the point (the floor did not move), not all.
  EXPECT_GT(check.reused, check.samples / 4);
  EXPECT_LT(check.reused, check.samples);
}

TEST(NavMeshBake, WalkableAreaKeepsClearOfWallsAndObstacles) {
  NavGeometry g = test::Room();
  // The box reaches to z = 3 + 1.5 = 4.5 and its top is at 0.15 + 0.15 = 0.3. That puts 4.7 within
  // the margin round it and 5 beyond.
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
  // The top face over the centre is at 0.1 / cos 60° = 0.2, right where the query below looks, so
  // finding nothing there is due to the slope and not to the distance.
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
  // Without a surface to move on, the start comes back unchanged.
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
  // The shortest way has two straight legs of hypot(3, 5.2) = 6.0 m, about 12 m in all; the bounds
  // leave room for the corners' actual distance from the screen.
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
    // std::ref makes the draws advance a and b themselves; a copied Sequence could start from the
    // same state at each call.
    ASSERT_TRUE(mesh.RandomPoint(std::ref(a), p));
    ASSERT_TRUE(mesh.RandomPoint(std::ref(b), q));
    EXPECT_EQ(p, q);
    EXPECT_TRUE(mesh.IsOnMesh(p, 0.05f)) << p.x << ", " << p.z;
    left += p.x < 0.f;
  }
  // 200 are expected, with a standard deviation of sqrt(400 * 0.5 * 0.5) = 10, so the bounds allow
  // five deviations to either side.
  EXPECT_GT(left, 150);  // the halves are equal in area
  EXPECT_LT(left, 250);
}

TEST(NavMeshDeterminism, SameGeometryAndQueriesGiveSameResults) {
  const NavMesh first = Bake(test::FurnishedRoom());
  const NavMesh second = Bake(test::FurnishedRoom());
  EXPECT_EQ(first.polygonCount(), second.polygonCount());
  Sequence random;
  for (int i = 0; i < 50; ++i) {
    // Coordinates fall in [-9, 9). C++ leaves the order of the two random() calls open, but both
    // meshes get the same start and goal, so it cannot make them differ.
    const glm::vec3 start(random() * 18.f - 9.f, 0.f, random() * 18.f - 9.f);
    const glm::vec3 goal(random() * 18.f - 9.f, 0.f, random() * 18.f - 9.f);
    NavPath p1, p2;
    EXPECT_EQ(first.FindPath(start, goal, p1), second.FindPath(start, goal, p2));
    EXPECT_EQ(p1.corners, p2.corners);
  }
}

}  // namespace
}  // namespace haunt
