#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt::test {
namespace {

TEST_F(PhysicsTest, RaycastGivesClosestHitPointNormalAndDistance) {
  auto& near = Box("near", {5, 0, 0}, {1, 4, 4}, Layer("Wall"));
  Box("far", {9, 0, 0}, {1, 4, 4}, Layer("Wall"));
  auto hit = physics.Raycast({0, 0.5f, 0}, {2, 0, 0}, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &near);
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);
  EXPECT_FALSE(physics.Raycast({0, 0.5f, 0}, {1, 0, 0}, 4.4f));
  EXPECT_FALSE(physics.Raycast({0, 0.5f, 0}, {-1, 0, 0}));
  EXPECT_FALSE(physics.Raycast({0, 0.5f, 0}, {0, 0, 0}));  // no direction, no ray
}

TEST_F(PhysicsTest, RaycastMaskAndTriggersDecideWhatCounts) {
  Sphere("zone", {3, 0, 0}, 1.f, Layer("Trigger"), true);
  auto& citizen = Sphere("citizen", {6, 0, 0}, 0.5f, Layer("Citizen"));
  auto& wall = Box("wall", {9, 0, 0}, {1, 4, 4}, Layer("Wall"));
  auto all = physics.Raycast({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->collider, &citizen);  // the trigger is skipped by default
  auto walls = physics.Raycast({0, 0, 0}, {1, 0, 0}, 100.f, physics.GetMask({"Wall"}));
  ASSERT_TRUE(walls);
  EXPECT_EQ(walls->collider, &wall);
  auto withTriggers = physics.Raycast({0, 0, 0}, {1, 0, 0}, 100.f, LayerMask::All(), QueryTriggers::Collide);
  ASSERT_TRUE(withTriggers);
  EXPECT_EQ(withTriggers->collider->gameObject().name(), "zone");
  EXPECT_NEAR(withTriggers->distance, 2.f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastHitsTheRightColliderOfABody) {
  auto& body = Object("body", {0, 0, 0});
  body.AddComponent<Rigidbody>()->isKinematic = true;
  auto& part = world.CreateObject("part");
  part.transform().SetParent(&body.transform());
  part.transform().SetLocalPosition({5, 0, 0});
  part.SetLayer(Layer("Furniture"));
  auto* partCol = part.AddComponent<SphereCollider>();
  body.AddComponent<SphereCollider>();
  Steps(1);
  auto hit = physics.Raycast({10, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, partCol);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  auto other = physics.Raycast({10, 0, 0}, {-1, 0, 0}, 100.f, LayerMask::Of(0));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->collider->gameObject().name(), "body");
}

TEST_F(PhysicsTest, LinecastIsBlockedOnlyBetweenItsEnds) {
  Box("wall", {0, 1, 5}, {4, 4, 0.2f}, Layer("Wall"));
  LayerMask walls = physics.GetMask({"Wall"});
  EXPECT_TRUE(physics.Linecast({0, 1, 0}, {0, 1, 10}, walls));
  EXPECT_FALSE(physics.Linecast({0, 1, 0}, {0, 1, 4.8f}, walls));
  EXPECT_FALSE(physics.Linecast({0, 1, 6}, {0, 1, 10}, walls));
  EXPECT_FALSE(physics.Linecast({0, 1, 0}, {0, 1, 10}, physics.GetMask({"Ghost"})));
}

TEST_F(PhysicsTest, OverlapSphereListsInCreationOrderAndChecksMaskAndTriggers) {
  auto& b = Sphere("b", {1.5f, 0, 0}, 0.5f, Layer("Citizen"));
  auto& a = Sphere("a", {0.2f, 0, 0}, 0.5f, Layer("Citizen"));
  Sphere("zone", {0, 0, 0}, 1.f, Layer("Trigger"), true);
  Sphere("far", {5, 0, 0}, 0.5f, Layer("Citizen"));
  auto& wall = Box("wall", {0, 0, -1.5f}, {4, 4, 1}, Layer("Wall"));
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1.2f), (std::vector<Collider*>{&b, &a, &wall}));
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1.2f, physics.GetMask({"Citizen"})),
            (std::vector<Collider*>{&b, &a}));
  EXPECT_EQ(
      physics.OverlapSphere({0, 0, 0}, 1.2f, physics.GetMask({"Trigger"}), QueryTriggers::Collide).size(),
      1u);
  EXPECT_TRUE(physics.CheckSphere({5, 0.4f, 0}, 0.2f));
  EXPECT_FALSE(physics.CheckSphere({5, 0, 2}, 0.5f));
  EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 1.2f, physics.GetMask({"Ghost"})));
}

TEST_F(PhysicsTest, QueriesFollowMovedAndSwitchedOffColliders) {
  auto& box = Box("box", {5, 0, 0}, {1, 1, 1});
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}));
  box.transform().SetPosition({0, 0, 5});
  Steps(1);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}));
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
  box.SetEnabled(false);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
  box.SetEnabled(true);
  box.size = {1, 1, 9};  // shape edits apply at the next sync
  physics.SyncTransforms();
  auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 0.5f, 1e-3f);
}

// A ray that leaves out a layer with solids on it looks only at its own layers' trees: it must
// still see what moves on them, and nothing of the others.
TEST_F(PhysicsTest, ARayLimitedToSomeLayersFollowsWhatMovesOnThem) {
  Sphere("citizen", {3, 0, 0}, 0.5f, Layer("Citizen"));
  auto& door = Box("door", {6, 0, 0}, {1, 4, 4}, Layer("Wall"));
  door.gameObject().AddComponent<Rigidbody>()->isKinematic = true;
  const LayerMask walls = physics.GetMask({"Wall"});
  Steps(1);
  auto hit = physics.Raycast({0, 0, 0}, {1, 0, 0}, 100.f, walls);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &door);
  EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
  door.transform().SetPosition({0, 0, 6});
  Steps(1);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100.f, walls));
  hit = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.f, walls);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &door);
  EXPECT_NEAR(hit->distance, 4.f, 1e-3f);  // the door is 4 m deep
}

// Triggers sit in trees of their own, re-placed only past a margin: a query must still find a
// moved one where it is now, a short move and a long one alike.
TEST_F(PhysicsTest, QueriesFindAMovedTriggerWhereItIsNow) {
  auto& zone = Sphere("zone", {0, 0, 5}, 1.f, Layer("Trigger"), true);
  auto ray = [&](glm::vec3 dir) {
    return physics.Raycast({0, 0, 0}, dir, 100.f, LayerMask::All(), QueryTriggers::Collide);
  };
  auto near = [&](glm::vec3 at) {
    return physics.OverlapSphere(at, 0.1f, LayerMask::All(), QueryTriggers::Collide).size();
  };
  Steps(1);
  ASSERT_TRUE(ray({0, 0, 1}));
  EXPECT_NEAR(ray({0, 0, 1})->distance, 4.f, 1e-3f);
  zone.transform().SetPosition({0, 0, 5.05f});
  Steps(1);
  ASSERT_TRUE(ray({0, 0, 1}));
  EXPECT_NEAR(ray({0, 0, 1})->distance, 4.05f, 1e-3f) << "a short move";
  EXPECT_EQ(near({0, 0, 6.f}), 1u);
  zone.transform().SetPosition({5, 0, 0});
  Steps(1);
  EXPECT_FALSE(ray({0, 0, 1})) << "gone from where it was";
  EXPECT_EQ(near({0, 0, 5.f}), 0u);
  ASSERT_TRUE(ray({1, 0, 0}));
  EXPECT_NEAR(ray({1, 0, 0})->distance, 4.f, 1e-3f);
  EXPECT_EQ(near({5, 0, 0}), 1u);
  EXPECT_EQ(physics.OverlapSphere({5, 0, 0}, 0.1f).size(), 0u) << "queries skip triggers unless asked";
}

}  // namespace
}  // namespace haunt::test
