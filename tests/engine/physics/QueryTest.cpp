/*
 * Checks ray, line, overlap and sphere-check queries against small scenes whose answers can be
 * worked out by hand from shape sizes and positions. Each test places colliders through the
 * fixture, queries them, and compares the collider, distance or count it gets back. Layer masks
 * and the trigger option narrow what a query may return. Where a test moves or reshapes a
 * collider, it runs a step or a transform sync before querying again, since that is what carries
 * the edit into the physics scene.
 */
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt::test {
namespace {

TEST_F(PhysicsTest, RaycastGivesClosestHitPointNormalAndDistance) {
  auto& near = Box("near", {5, 0, 0}, {1, 4, 4}, Layer("Wall"));
  Box("far", {9, 0, 0}, {1, 4, 4}, Layer("Wall"));
  // The direction is deliberately not of unit length: the distance must still come out in world
  // units. The near box is centred at x = 5 and 1 wide, so its face is at 5 - 0.5 = 4.5; an
  // unnormalised answer would be 2.25.
  auto hit = physics.Raycast({0, 0.5f, 0}, {2, 0, 0}, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &near);
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);
  // The reach of 4.4 ends just short of the face at 4.5.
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
  // The citizen still stands in front of the wall, so getting the wall shows that the mask filters
  // during the search and not just the closest hit afterwards.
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
  // The child has no Rigidbody of its own and sits under the kinematic parent. Its sphere ends at
  // x = 5.5, so a ray from x = 10 travels 4.5, and the hit must name the child's collider, not the
  // parent's.
  part.transform().SetLocalPosition({5, 0, 0});
  part.SetLayer(Layer("Furniture"));
  auto* partCol = part.AddComponent<SphereCollider>();
  body.AddComponent<SphereCollider>();
  Steps(1);
  auto hit = physics.Raycast({10, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, partCol);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  // Layer 0 holds the parent but not the part, so the ray has to pass through the nearer sphere
  // and report the one behind it.
  auto other = physics.Raycast({10, 0, 0}, {-1, 0, 0}, 100.f, LayerMask::Of(0));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->collider->gameObject().name(), "body");
}

TEST_F(PhysicsTest, LinecastIsBlockedOnlyBetweenItsEnds) {
  // The wall is 0.2 thick around z = 5, so it fills 4.9 to 5.1. A line ending at 4.8 stops before
  // it, and one starting at 6 is already past it.
  Box("wall", {0, 1, 5}, {4, 4, 0.2f}, Layer("Wall"));
  LayerMask walls = physics.GetMask({"Wall"});
  EXPECT_TRUE(physics.Linecast({0, 1, 0}, {0, 1, 10}, walls));
  EXPECT_FALSE(physics.Linecast({0, 1, 0}, {0, 1, 4.8f}, walls));
  EXPECT_FALSE(physics.Linecast({0, 1, 6}, {0, 1, 10}, walls));
  EXPECT_FALSE(physics.Linecast({0, 1, 0}, {0, 1, 10}, physics.GetMask({"Ghost"})));
}

TEST_F(PhysicsTest, OverlapSphereListsInCreationOrderAndChecksMaskAndTriggers) {
  // b is made first but lies farther from the query centre than a, so a list sorted by distance
  // would fail the comparison below.
  auto& b = Sphere("b", {1.5f, 0, 0}, 0.5f, Layer("Citizen"));
  auto& a = Sphere("a", {0.2f, 0, 0}, 0.5f, Layer("Citizen"));
  Sphere("zone", {0, 0, 0}, 1.f, Layer("Trigger"), true);
  Sphere("far", {5, 0, 0}, 0.5f, Layer("Citizen"));
  // The wall's front face is at z = -1.5 + 0.5 = -1, within the 1.2 radius although its centre is
  // outside.
  auto& wall = Box("wall", {0, 0, -1.5f}, {4, 4, 1}, Layer("Wall"));
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1.2f), (std::vector<Collider*>{&b, &a, &wall}));
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1.2f, physics.GetMask({"Citizen"})),
            (std::vector<Collider*>{&b, &a}));
  EXPECT_EQ(
      physics.OverlapSphere({0, 0, 0}, 1.2f, physics.GetMask({"Trigger"}), QueryTriggers::Collide).size(),
      1u);
  EXPECT_TRUE(physics.CheckSphere({5, 0.4f, 0}, 0.2f));
  // The centres are 2 apart and the radii add up to only 1.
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
  // No step runs between the switch and this query: disabling must take effect at once.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
  box.SetEnabled(true);
  box.size = {1, 1, 9};  // shape edits apply at the next sync
  physics.SyncTransforms();
  auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  // A depth of 9 around z = 5 puts the near face at 5 - 4.5 = 0.5.
  EXPECT_NEAR(hit->distance, 0.5f, 1e-3f);
}

// A collider whose shape comes from a field of its own, as a game's might.
class ReachCollider : public Collider {
 public:
  float reach = 0.5f;
  // Built from reach on every call, so an edit to the field shows up the next time the shape is
  // asked for.
  ColliderShape shape() const override { return ColliderShape::Sphere({}, reach); }
};

// An edit of a collider of class C.
template <class C, class F>
std::function<void(Collider&)> On(F f) {
  // The cast is unchecked, so an edit must be paired with a maker that adds exactly that collider
  // type.
  return [f](Collider& c) { f(static_cast<C&>(c)); };
}

// Every field a shape is made of, on each kind of collider, is seen at the next step: the ray
// that missed the shape before the edit meets it after.
TEST_F(PhysicsTest, EveryShapeFieldEditedIsSeenAtTheNextStep) {
  struct Edit {
    const char* name;
    std::function<Collider&(GameObject&)> make;
    std::function<void(Collider&)> edit;
    glm::vec3 from, dir;  // a ray that misses the shape as made
  };
  const glm::vec3 down{0, -1, 0}, side{1, 0, 0};
  // Both rays pass 1.5 from the origin, outside every shape as made. Each edit brings the shape
  // across that line: a radius of 2 covers it, a box width of 4 spans -2 to 2, and a centre of 1.5
  // lies right on it. Height grows along y, so it needs the sideways ray.
  const glm::vec3 beside{1.5f, 10, 0}, above{-10, 1.5f, 0};
  auto sphere = [](GameObject& go) -> Collider& { return *go.AddComponent<SphereCollider>(); };
  auto box = [](GameObject& go) -> Collider& { return *go.AddComponent<BoxCollider>(); };
  auto capsule = [](GameObject& go) -> Collider& { return *go.AddComponent<CapsuleCollider>(); };
  auto cube = [](GameObject& go) -> Collider& {
    auto* c = go.AddComponent<ConvexMeshCollider>();
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) c->points.push_back({x, y, z});
    return *c;
  };
  const Edit edits[] = {
      {"sphere radius", sphere, On<SphereCollider>([](auto& c) { c.radius = 2; }), beside, down},
      {"sphere center", sphere, On<SphereCollider>([](auto& c) {
         c.center = {1.5f, 0, 0};
       }),
       beside, down},
      {"box size", box, On<BoxCollider>([](auto& c) {
         c.size = {4, 1, 1};
       }),
       beside, down},
      {"box center", box, On<BoxCollider>([](auto& c) {
         c.center = {1.5f, 0, 0};
       }),
       beside, down},
      {"capsule radius", capsule, On<CapsuleCollider>([](auto& c) { c.radius = 2; }), beside, down},
      {"capsule center", capsule, On<CapsuleCollider>([](auto& c) {
         c.center = {1.5f, 0, 0};
       }),
       beside, down},
      {"capsule height", capsule, On<CapsuleCollider>([](auto& c) { c.height = 4; }), above, side},
      {"convex points", cube, On<ConvexMeshCollider>([](auto& c) {
         // Scales the corners in place from 0.5 to 2 while the number of points stays the same, so
         // comparing counts alone would miss the edit.
         for (auto& p : c.points) p *= 4.f;
       }),
       beside, down},
      {"a game's own field", [](GameObject& go) -> Collider& { return *go.AddComponent<ReachCollider>(); },
       On<ReachCollider>([](auto& c) { c.reach = 2; }), beside, down},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    auto& go = Object(e.name, {0, 0, 0});
    Collider& c = e.make(go);
    Steps(1);
    // This miss proves that the later hit comes from the edit.
    EXPECT_FALSE(physics.Raycast(e.from, e.dir, 20.f));
    e.edit(c);
    Steps(1);
    EXPECT_TRUE(physics.Raycast(e.from, e.dir, 20.f));
    // Every case uses the origin, so a shape left behind would be hit by the next case's first
    // ray.
    world.DestroyNow(&go);
  }
}

// A ray that leaves out a layer with solids on it looks only at its own layers' trees: it must
// still see what moves on them, and nothing of the others.
TEST_F(PhysicsTest, ARayLimitedToSomeLayersFollowsWhatMovesOnThem) {
  // Stands nearer on the same ray, at 2.5, so a search that strayed into other layers would return
  // it instead of the door.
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
  // Moves the zone by only 5 cm. The near surface goes from 4 to 4.05, and the tolerance of 0.001
  // tells the two apart.
  zone.transform().SetPosition({0, 0, 5.05f});
  Steps(1);
  ASSERT_TRUE(ray({0, 0, 1}));
  EXPECT_NEAR(ray({0, 0, 1})->distance, 4.05f, 1e-3f) << "a short move";
  EXPECT_EQ(near({0, 0, 6.f}), 1u);
  // The new place is about 7 from the old one, far more than the two radii together, so nothing of
  // the zone may remain where it was.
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
