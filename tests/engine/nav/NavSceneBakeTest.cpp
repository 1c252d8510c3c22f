/*
 * Bakes navigation meshes from solid shapes and checks which points an agent may stand on. The
 * fixture sets HAUNT_DATA, creates a World and fills it with colliders placed by layer name; its
 * test then bakes the scene through NavMeshSystem and probes the result with single points and one
 * path query. The hull test needs no World: it feeds NavGeometry the same obstacle once as a box
 * and once as points, and compares the two meshes.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace haunt {
namespace {

// A level made of colliders: a floor, a wall, and a crate, a bed, a pillar and a rock as furniture, plus
// things that must not shape the mesh: a citizen's capsule, a trigger volume and a disabled crate.
class NavSceneBakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a HAUNT_DATA that is already set; the source tree's data is only the
    // fallback.
    setenv("HAUNT_DATA", HAUNT_SOURCE_DIR "/data", 0);
    world = std::make_unique<World>();
    PhysicsWorld& physics = world->GetSystem<PhysicsWorld>();
    // A fatal failure here also skips the test body, so no bake runs with the furniture on a layer
    // that does not exist.
    ASSERT_GE(physics.NameToLayer("Furniture"), 0);
    Box("floor", {0.f, -0.1f, 0.f}, {12.f, 0.2f, 12.f}, "Default");
    Box("wall", {0.f, 1.f, -4.f}, {12.f, 2.f, 0.2f}, "Wall");
    // Turned by 45 degrees, its corners reach 0.71 m along x and z but its faces stay 0.5 m away
    // on the diagonals. The probe 0.9 m out on both axes is thus 0.77 m from a face, though only
    // 0.27 m from the crate's axis-aligned bounds.
    Box("crate", {3.f, 0.5f, 2.f}, {1.f, 1.f, 1.f}, "Furniture")
        ->gameObject()
        .transform()
        .SetRotation(glm::angleAxis(glm::radians(45.f), glm::vec3(0, 1, 0)));
    Box("bed", {-1.f, 0.4f, -2.f}, {1.6f, 0.8f, 1.6f}, "Furniture");
    GameObject& pillar = Object("pillar", {-3.f, 1.f, 2.f}, "Furniture");
    auto* capsule = pillar.AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    GameObject& rock = Object("rock", {0.f, 0.f, 3.f}, "Furniture");
    rock.AddComponent<ConvexMeshCollider>()->points = {
        {-0.6f, 0.f, -0.6f}, {0.6f, 0.f, -0.6f}, {0.f, 0.f, 0.6f}, {0.f, 0.8f, 0.f}};

    GameObject& citizen = Object("citizen", {0.f, 1.f, 0.f}, "Citizen");
    citizen.AddComponent<CapsuleCollider>();
    // This box and the next share the real obstacles' layer, so only the trigger flag and the
    // disabled state can keep them out.
    Box("zone", {-3.f, 0.5f, -2.f}, {1.f, 1.f, 1.f}, "Furniture")->isTrigger = true;
    Box("gone", {3.f, 0.5f, -2.f}, {1.f, 1.f, 1.f}, "Furniture")->SetEnabled(false);
  }

  GameObject& Object(const char* name, const glm::vec3& at, const char* layer) {
    GameObject& go = world->CreateObject(name);
    go.transform().SetPosition(at);
    go.SetLayer(world->GetSystem<PhysicsWorld>().NameToLayer(layer));
    return go;
  }
  BoxCollider* Box(const char* name, const glm::vec3& at, const glm::vec3& size, const char* layer) {
    auto* box = Object(name, at, layer).AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }

  std::unique_ptr<World> world;
};

TEST_F(NavSceneBakeTest, SolidCollidersOnNavLayersShapeTheMesh) {
  NavMeshSystem& nav = world->GetSystem<NavMeshSystem>();
  ASSERT_TRUE(nav.BakeFromScene());
  const NavMesh& mesh = nav.mesh();
  // Paired probes bracket the margin kept round obstacles: the pillar's radius is 0.5, so points
  // 0.7 and 0.9 from its centre lie 0.2 (blocked) and 0.4 (free) from its surface.
  struct Case {
    const char* what;
    glm::vec3 at;
    bool on;
  } cases[] = {
      {"open floor", {0.f, 0.f, 1.5f}, true},
      {"behind the wall", {0.f, 0.f, -5.f}, true},
      {"in the wall's margin", {0.f, 0.f, -3.7f}, false},
      {"in the turned crate's corner", {3.f, 0.f, 2.65f}, false},  // 0.71 m out along a diagonal
      {"past the crate's side", {3.f + 0.9f, 0.f, 2.9f}, true},
      {"beside the pillar", {-3.f + 0.7f, 0.f, 2.f}, false},
      {"clear of the pillar", {-3.f + 0.9f, 0.f, 2.f}, true},
      {"on the bed", {-1.f, 0.8f, -2.f}, false},  // furniture tops are not ground
      {"at the rock's tip", {0.f, 0.f, 3.7f}, false},
      {"under the citizen", {0.f, 0.f, 0.f}, true},
      {"in the trigger", {-3.f, 0.f, -2.f}, true},
      {"under the disabled crate", {3.f, 0.f, -2.f}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(mesh.IsOnMesh(c.at, 0.05f), c.on) << c.what;
  NavPath path;
  EXPECT_EQ(mesh.FindPath({0.f, 0.f, 1.f}, {0.f, 0.f, -5.f}, path), NavPathStatus::Partial);  // wall spans it
}

TEST(NavGeometryHull, PointCloudHullBlocksLikeTheBoxItSpans) {
  NavGeometry fromBox, fromPoints;
  fromBox.AddBox({0.f, -0.1f, 0.f}, {10.f, 0.2f, 10.f}, NavShapeKind::Walkable);
  fromPoints.AddBox({0.f, -0.1f, 0.f}, {10.f, 0.2f, 10.f}, NavShapeKind::Walkable);
  fromBox.AddBox({1.f, 0.5f, 0.f}, {2.f, 1.f, 1.f}, NavShapeKind::Obstacle);
  std::vector<glm::vec3> corners;
  // The bits of i pick x, y and z, giving the corners of the box above: i = 5 yields (2, 0, 0.5).
  for (int i = 0; i < 8; ++i)
    corners.emplace_back(i & 1 ? 2.f : 0.f, i & 2 ? 1.f : 0.f, i & 4 ? 0.5f : -0.5f);
  corners.emplace_back(1.f, 0.5f, 0.f);  // an inner point must not add faces
  fromPoints.AddConvexPoints(corners, NavShapeKind::Obstacle);
  NavMesh a, b;
  ASSERT_TRUE(a.Bake(fromBox, {}));
  ASSERT_TRUE(b.Bake(fromPoints, {}));
  for (const glm::vec3 p : {glm::vec3(1.f, 0.f, 0.f), glm::vec3(1.f, 0.f, 0.7f), glm::vec3(1.f, 0.f, 0.9f)})
    EXPECT_EQ(a.IsOnMesh(p, 0.05f), b.IsOnMesh(p, 0.05f)) << p.z;
  // Equal answers alone would also pass if neither obstacle blocked anything.
  EXPECT_FALSE(b.IsOnMesh({1.f, 0.f, 0.f}, 0.05f));
}

}  // namespace
}  // namespace haunt
