// What the sync works out in place of Bullet must be Bullet's to the bit: a kinematic body's
// rotations go through a small memo, and a moved trigger's bounds are compared before its leaf is
// touched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsInternal.h"

namespace haunt::test {
namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each answer is the conversion of exactly the rotation asked for, whatever was asked before, and
// stays whole while the next rotation is looked up (the sync reads two at once).
TEST(TurnMemoTest, AnswersAreTheConversionsOfTheRotationAsked) {
  auto yaw = [](float degrees, float length = 1.f) {
    return length * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
  };
  // Same w, other axis; not of unit length (read back, it is another rotation); back again.
  const glm::quat asked[] = {yaw(0),  yaw(90),        yaw(-90), yaw(90), yaw(30, 1.01f), yaw(0),
                             yaw(30), yaw(30, 1.01f), yaw(-90), yaw(0),  yaw(0)};
  TurnMemo memo;
  const TurnMemo::Entry* previous = nullptr;
  glm::quat previousQ, previousBack;
  for (size_t i = 0; i < std::size(asked); ++i) {
    SCOPED_TRACE(i);
    const glm::quat q = asked[i];
    const btMatrix3x3 basis(physics_internal::ToBt(q));
    btQuaternion back;
    basis.getRotation(back);
    const TurnMemo::Entry& e = memo.Of(q);
    EXPECT_TRUE(SameBits(e.q, q));
    EXPECT_TRUE(TurnMemo::SameBasis(e.basis, basis));
    EXPECT_TRUE(SameBits(e.back, physics_internal::ToGlm(back)));
    EXPECT_TRUE(SameBits(memo.Back(basis), physics_internal::ToGlm(back)));
    if (previous) {  // the answer before this one is still what it was
      EXPECT_TRUE(SameBits(previous->q, previousQ));
      EXPECT_TRUE(SameBits(previous->back, previousBack));
    }
    // The next lookup is what the sync asks next: the rotation read back.
    const TurnMemo::Entry& held = memo.Of(e.back);
    EXPECT_TRUE(SameBits(e.q, q));
    EXPECT_TRUE(SameBits(held.q, e.back));
    previous = &held;
    previousQ = held.q;
    previousBack = held.back;
  }
}

// The bounds worked out for a static or kinematic object are those Bullet's own update stores.
TEST(BoundsTest, AreTheBoundsBulletsUpdateStores) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  btSphereShape sphere(3.f);
  btCapsuleShape capsule(0.3f, 1.2f);
  btBoxShape box(btVector3(0.5f, 1.f, 2.f));
  btCompoundShape offset;  // a capsule above its body's origin
  offset.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0)), &capsule);
  const btCollisionShape* shapes[] = {&sphere, &box, &offset};
  const int kinds[] = {btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE,
                       btCollisionObject::CF_KINEMATIC_OBJECT};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (auto* shape : shapes)
    for (int flags : kinds)
      for (float turn : {0.f, 0.7f, 2.9f}) {
        SCOPED_TRACE(testing::Message() << shape->getName() << " flags " << flags << " turn " << turn);
        auto& o = *objects.emplace_back(std::make_unique<btCollisionObject>());
        o.setCollisionShape(const_cast<btCollisionShape*>(shape));
        o.setCollisionFlags(flags);
        o.setWorldTransform(btTransform(btQuaternion(btVector3(0.3f, 1, 0.1f).normalized(), turn),
                                        btVector3(1.5f, 0.25f, -7.125f)));
        world.addCollisionObject(&o);
        world.updateSingleAabb(&o);
        btVector3 lo, hi;
        physics_internal::Bounds(o, lo, hi);
        EXPECT_TRUE(physics_internal::SameBounds(*o.getBroadphaseHandle(), lo, hi));
        // A rounding away is told apart.
        lo.setX(std::nextafter(lo.x(), -1e9f));
        EXPECT_FALSE(physics_internal::SameBounds(*o.getBroadphaseHandle(), lo, hi));
      }
  for (auto& o : objects) world.removeCollisionObject(o.get());
}

}  // namespace
}  // namespace haunt::test
