// Triggers report every overlap, whatever the two shapes are: each case is checked against a
// brute-force contact test of the same two shapes in a bare Bullet world.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt::test {
namespace {

enum class Shape { Box, Sphere, Capsule, Hull };
const char* Name(Shape s) {
  switch (s) {
    case Shape::Box:
      return "box";
    case Shape::Sphere:
      return "sphere";
    case Shape::Capsule:
      return "capsule";
    case Shape::Hull:
      return "hull";
  }
  return "?";
}

// An octahedron of radius 0.6.
const std::vector<glm::vec3> kHull = {{0.6f, 0, 0},  {-0.6f, 0, 0}, {0, 0.6f, 0},
                                      {0, -0.6f, 0}, {0, 0, 0.6f},  {0, 0, -0.6f}};

// Builds the engine's version of a shape. Its sizes must match those in BulletShape, or the two
// sides of the comparison would test different geometry.
Collider& AddShape(GameObject& go, Shape s) {
  switch (s) {
    case Shape::Box: {
      auto* b = go.AddComponent<BoxCollider>();
      b->size = {1, 1, 1};
      return *b;
    }
    case Shape::Sphere: {
      auto* c = go.AddComponent<SphereCollider>();
      c->radius = 0.5f;
      return *c;
    }
    case Shape::Capsule: {
      auto* c = go.AddComponent<CapsuleCollider>();
      c->radius = 0.3f;
      c->height = 1.2f;
      return *c;
    }
    case Shape::Hull: {
      auto* c = go.AddComponent<ConvexMeshCollider>();
      c->points = kHull;
      return *c;
    }
  }
  return *go.AddComponent<SphereCollider>();
}

// Builds the same shape directly in Bullet, which measures some of them differently. A box takes
// half extents, so size 1 becomes 0.5. A capsule takes the distance between its cap centres, so a
// height of 1.2 with radius 0.3 becomes 1.2 - 2 * 0.3 = 0.6.
std::unique_ptr<btCollisionShape> BulletShape(Shape s) {
  switch (s) {
    case Shape::Box:
      return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    case Shape::Sphere:
      return std::make_unique<btSphereShape>(0.5f);
    case Shape::Capsule:
      return std::make_unique<btCapsuleShape>(0.3f, 0.6f);
    case Shape::Hull: {
      auto hull = std::make_unique<btConvexHullShape>();
      for (auto& p : kHull) hull->addPoint(btVector3(p.x, p.y, p.z));
      // Bullet pads a hull outwards by its margin. A small value keeps the tested surface close to
      // the octahedron itself.
      hull->setMargin(0.01f);
      return hull;
    }
  }
  return nullptr;
}

// Any contact point at or below zero distance between the two shapes, found by Bullet's
// contact test with nothing filtered.
bool BruteForceOverlap(Shape a, Shape b, glm::vec3 offset) {
  // The world keeps pointers to these three, so they are declared before it and destroyed after
  // it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  auto sa = BulletShape(a), sb = BulletShape(b);
  btCollisionObject oa, ob;
  oa.setCollisionShape(sa.get());
  ob.setCollisionShape(sb.get());
  ob.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(offset.x, offset.y, offset.z)));
  world.addCollisionObject(&oa);
  world.addCollisionObject(&ob);
  struct Hit : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // Bullet can also report points where the shapes are merely close, with a positive distance.
      // Those do not count, and one touching point is enough whatever the later ones say.
      hit = hit || cp.getDistance() <= 0;
      return 0;
    }
  } cb;
  world.contactPairTest(&oa, &ob, cb);
  // The objects were declared after the world and are destroyed before it, so they must leave it
  // first. Otherwise the world's destructor would reach for dead objects.
  world.removeCollisionObject(&ob);
  world.removeCollisionObject(&oa);
  return cb.hit;
}

// One offset of the body from the zone's centre, with the answer expected for all shape pairs
// alike.
struct Placement {
  const char* what;
  glm::vec3 offset;
  bool overlaps;
};
// Inside (same centre), crossing the edge, and clearly apart.
const Placement kPlacements[] = {
    {"inside", {0, 0, 0}, true}, {"crossing", {0.5f, 0.1f, 0}, true}, {"apart", {2.f, 0, 0}, false}};

// Joins the physics fixture with a pair of shapes as parameter: the first is the trigger's, the
// second the body's.
class TriggerOverlap : public PhysicsTest, public ::testing::WithParamInterface<std::tuple<Shape, Shape>> {};

TEST_P(TriggerOverlap, ReportsExactlyTheOverlapsAContactTestFinds) {
  auto [zoneShape, bodyShape] = GetParam();
  // One table serves all pairs because the sizes are close. Even two capsules cross at 0.5
  // sideways, as their radii add up to 0.6, and no shape reaches further than 0.6 along x, so 2
  // keeps any two apart.
  for (const Placement& p : kPlacements) {
    // A fresh world for each placement, so a pair from the previous one can't turn an enter into a
    // stay or add to the pair count.
    World w;
    PhysicsWorld& pw = w.GetSystem<PhysicsWorld>();
    std::vector<std::string> heard;
    auto& zone = w.CreateObject("zone");
    AddShape(zone, zoneShape).isTrigger = true;
    zone.AddComponent<TriggerLog>()->out = &heard;
    auto& body = w.CreateObject("body");
    body.transform().SetPosition(p.offset);
    AddShape(body, bodyShape);
    // The body makes the pair eligible to report. Gravity is off so that it is still at the
    // placement's offset when the step checks it.
    body.AddComponent<Rigidbody>()->useGravity = false;
    w.Step(w.time().fixedDeltaTime);
    bool truth = BruteForceOverlap(zoneShape, bodyShape, p.offset);
    // The reference is checked first and stops the test on a mismatch, so a bad placement is not
    // mistaken for a trigger error.
    ASSERT_EQ(truth, p.overlaps) << "contact test disagrees with the placement: " << p.what;
    EXPECT_EQ(!heard.empty(), truth) << Name(bodyShape) << " " << p.what << " " << Name(zoneShape)
                                     << " trigger";
    EXPECT_EQ(pw.triggerPairCount(), truth ? 1u : 0u) << p.what;
  }
}

// Combines four zone shapes with four body shapes, 16 tests in all. Both orders of a mixed pair
// are included, since the trigger and the solid side are handled separately.
INSTANTIATE_TEST_SUITE_P(
    EveryShapePair, TriggerOverlap,
    ::testing::Combine(::testing::Values(Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Hull),
                       ::testing::Values(Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Hull)),
    [](const auto& info) {
      // The body comes first in the name, so the tuple (Box, Sphere) reads sphere_in_box.
      return std::string(Name(std::get<1>(info.param))) + "_in_" + Name(std::get<0>(info.param));
    });

// A body that falls asleep inside a resting trigger stays reported (two sleeping objects).
TEST_F(PhysicsTest, SleepingBodyInsideATriggerStaysReported) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& zone = Box("zone", {0, 0.5f, 0}, {3, 1, 3});
  zone.isTrigger = true;
  Listen(zone.gameObject());
  auto& crate = Box("crate", {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f});
  auto* rb = crate.gameObject().AddComponent<Rigidbody>();
  // Long enough for the crate to drop onto the floor, where its centre settles near 0.25, and to
  // fall asleep there. The zone spans heights 0 to 1, so the crate is inside it all the while.
  Steps(300);
  ASSERT_TRUE(rb->IsSleeping());
  // Drops the enter and the earlier stays, so that two more steps must add two stays and nothing
  // else.
  log.clear();
  Steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"zone stay crate", "zone stay crate"}));
}

}  // namespace
}  // namespace haunt::test
