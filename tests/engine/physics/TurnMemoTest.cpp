// A kinematic body's rotations are converted through a small memo: what it hands back must be the
// conversion of exactly the rotation asked for, whatever was asked before, and an answer must stay
// whole while the next rotation is looked up (the sync reads two at once).
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsInternal.h"

namespace haunt::test {
namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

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

}  // namespace
}  // namespace haunt::test
