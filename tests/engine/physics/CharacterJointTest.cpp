#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/CharacterJoint.h"
#include "tests/engine/physics/JointBend.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt::test {
namespace {

class JointTest : public PhysicsTest {
 protected:
  // A 0.6 m limb hanging under a body, joined at the limb's top (0.3 m above its centre).
  Rigidbody& Limb(const std::string& name, glm::vec3 pos, float mass = 1.f) {
    auto& box = Box(name, pos, {0.2f, 0.6f, 0.2f});
    auto* rb = box.gameObject().AddComponent<Rigidbody>();
    rb->mass = mass;
    rb->angularDrag = 0;
    return *rb;
  }
  CharacterJoint& Join(Rigidbody& child, Rigidbody& parent) {
    auto* j = child.gameObject().AddComponent<CharacterJoint>();
    j->connectedBody = Ref<Rigidbody>(&parent);
    j->anchor = {0, 0.3f, 0};
    j->twistLimit = 10;
    j->swingLimit1 = j->swingLimit2 = 30;
    return *j;
  }
  static float Degrees(float halfCos) {
    return glm::degrees(2.f * std::acos(std::min(std::abs(halfCos), 1.f)));
  }
  // The child's rotation relative to the parent split into twist about y and the swing left over.
  static void TwistSwing(const Rigidbody& child, const Rigidbody& parent, float& twist, float& swing) {
    glm::quat q = glm::inverse(parent.transform().rotation()) * child.transform().rotation();
    glm::quat t = glm::normalize(glm::quat(q.w, 0, q.y, 0));
    twist = Degrees(t.w);
    swing = Degrees((q * glm::inverse(t)).w);
  }
};

TEST_F(JointTest, JoinedBodiesFallTogetherWithinTheAnchorAndTheLimits) {
  // The same kick and spin with and without the joint: only the joint keeps the pair together.
  for (bool joined : {true, false}) {
    SCOPED_TRACE(joined ? "joined" : "free");
    auto& floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& parent = Limb("parent", {0, 3, 0}, 3.f);
    auto& child = Limb("child", {0, 2.4f, 0});
    CharacterJoint* joint = joined ? &Join(child, parent) : nullptr;
    child.SetVelocity({4, 2, 1});
    child.SetAngularVelocity({6, 5, -4});
    // In the air the limits hold; on landing contacts may bend the limb further for a moment,
    // and at rest it is back within them.
    float worstGap = 0, worstTwist = 0, worstSwing = 0;
    auto measure = [&] {
      glm::vec3 top = child.transform().TransformPoint({0, 0.3f, 0});
      glm::vec3 bottom = parent.transform().TransformPoint({0, -0.3f, 0});
      worstGap = std::max(worstGap, glm::length(top - bottom));
      float twist, swing;
      TwistSwing(child, parent, twist, swing);
      worstTwist = std::max(worstTwist, twist);
      worstSwing = std::max(worstSwing, swing);
    };
    while (child.transform().position().y > 0.7f && parent.transform().position().y > 0.7f) {
      Steps(1);
      measure();
    }
    if (joined) {
      EXPECT_TRUE(joint->IsActing());
      EXPECT_LT(worstGap, 0.02f);
      EXPECT_LT(worstTwist, 10.f + 3.f);  // the kick overshoots for a step or two
      EXPECT_LT(worstSwing, 30.f + 3.f);
    } else {
      EXPECT_GT(worstGap, 0.5f);
      EXPECT_GT(std::max(worstTwist - 10.f, worstSwing - 30.f), 30.f);  // far past a limit
    }
    Steps(150);
    EXPECT_TRUE(parent.IsSleeping() && child.IsSleeping());  // a joint does not keep its bodies awake
    worstGap = worstTwist = worstSwing = 0;
    measure();
    EXPECT_LT(parent.transform().position().y, 0.5f);  // it fell and lies on the floor
    if (joined) {
      EXPECT_LT(worstGap, 0.01f);
      EXPECT_LT(worstTwist, 10.f + 1.f);
      EXPECT_LT(worstSwing, 30.f + 1.f);
    }
    world.DestroyNow(&floor.gameObject());
    world.DestroyNow(&parent.gameObject());
    world.DestroyNow(&child.gameObject());
  }
}

TEST_F(JointTest, ASpunChainBendsEachJointUpToTheLimitOfThatAxisAndNoFurther) {
  // Three links under a heavier top, falling freely as a limb hangs from a tumbling body, each
  // spun against its neighbours about one axis: every joint is driven against that axis's limit.
  // Bullet acts on a limit once it is passed, so a joint may overshoot by one step's turn.
  const float spin = 3.f;
  const float overshoot = glm::degrees(2 * spin * world.time().fixedDeltaTime) + 1.f;
  struct Case {
    const char* name;
    glm::vec3 spin;
    int axis;  // 0 twist, 1 swing about swingAxis, 2 swing about the third axis
  };
  const float limits[3] = {10, 40, 15};
  for (const Case c : {Case{"twist about y", {0, 1, 0}, 0}, Case{"swing about x", {1, 0, 0}, 1},
                       Case{"swing about z", {0, 0, 1}, 2}}) {
    SCOPED_TRACE(c.name);
    std::vector<Rigidbody*> links{&Limb("top", {0, 3, 0}, 3.f)};
    std::vector<CharacterJoint*> joints;
    for (int i = 0; i < 3; ++i) {
      auto& link = Limb("link" + std::to_string(i), {0, 2.4f - 0.6f * float(i), 0});
      auto& j = Join(link, *links.back());
      j.twistLimit = limits[0];
      j.swingLimit1 = limits[1];
      j.swingLimit2 = limits[2];
      link.SetAngularVelocity(c.spin * (i % 2 ? -spin : spin));
      links.push_back(&link);
      joints.push_back(&j);
    }
    float most[3][3] = {}, worstGap = 0;
    for (int step = 0; step < 60; ++step) {
      Steps(1);
      for (int i = 0; i < 3; ++i) {
        JointBend b = Bend(*joints[i], glm::quat(1, 0, 0, 0));
        most[i][0] = std::max(most[i][0], b.twist);
        most[i][1] = std::max(most[i][1], b.swing1);
        most[i][2] = std::max(most[i][2], b.swing2);
        glm::vec3 top = links[i + 1]->transform().TransformPoint({0, 0.3f, 0});
        glm::vec3 bottom = links[i]->transform().TransformPoint({0, -0.3f, 0});
        worstGap = std::max(worstGap, glm::length(top - bottom));
      }
    }
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("joint " + std::to_string(i));
      EXPECT_TRUE(joints[i]->IsActing());
      EXPECT_GT(most[i][c.axis], 0.9f * limits[c.axis]) << "the spin reaches the limit";
      for (int axis = 0; axis < 3; ++axis) EXPECT_LT(most[i][axis], limits[axis] + overshoot) << axis;
    }
    EXPECT_LT(worstGap, 0.02f);
    for (auto* l : links) world.DestroyNow(&l->gameObject());
  }
}

TEST_F(JointTest, JoinedBodiesDoNotCollideWithEachOther) {
  // Two overlapping weightless boxes: contacts would push them apart; joined they stay put.
  for (bool joined : {true, false}) {
    SCOPED_TRACE(joined ? "joined" : "free");
    auto& a = Limb("a", {0, 0, 0});
    auto& b = Limb("b", {0.1f, 0, 0});
    a.useGravity = b.useGravity = false;
    if (joined) Join(b, a);
    Steps(30);
    float drift =
        glm::length(b.transform().position() - glm::vec3(0.1f, 0, 0)) + glm::length(a.transform().position());
    if (joined)
      EXPECT_LT(drift, 1e-3f);
    else
      EXPECT_GT(drift, 0.05f);
    world.DestroyNow(&a.gameObject());
    world.DestroyNow(&b.gameObject());
  }
}

TEST_F(JointTest, TheConstraintComesAndGoesWithItsBodies) {
  auto& parent = Limb("parent", {0, 3, 0});
  auto& child = Limb("child", {0, 2.4f, 0});
  parent.useGravity = false;
  parent.isKinematic = true;
  child.SetEnabled(false);  // as a ragdoll's bones wait while the character is animated
  auto& joint = Join(child, parent);
  Steps(1);
  EXPECT_FALSE(joint.IsActing());
  child.SetEnabled(true);
  Steps(1);
  EXPECT_TRUE(joint.IsActing());
  parent.SetEnabled(false);
  Steps(15);
  EXPECT_FALSE(joint.IsActing());
  EXPECT_LT(child.transform().position().y, 2.3f);  // falls freely without its parent
  parent.SetEnabled(true);
  child.transform().SetPosition({0, 2.4f, 0});
  Steps(20);
  EXPECT_TRUE(joint.IsActing());
  EXPECT_NEAR(child.transform().position().y, 2.4f, 0.05f);  // hangs from the kinematic parent again
  joint.SetEnabled(false);
  Steps(1);
  EXPECT_FALSE(joint.IsActing());
  joint.SetEnabled(true);
  Steps(1);
  EXPECT_TRUE(joint.IsActing());
  world.DestroyNow(&parent.gameObject());
  Steps(2);
  EXPECT_FALSE(joint.IsActing());
  world.DestroyNow(&child.gameObject());
  Steps(2);
}

TEST_F(JointTest, AJointWithoutTwoBodiesJoinsNothing) {
  auto& lone = Limb("lone", {0, 2, 0});
  auto& self = Join(lone, lone);
  auto& bare = Box("bare", {0, 1, 0}, {0.2f, 0.2f, 0.2f});
  auto* stray = bare.gameObject().AddComponent<CharacterJoint>();
  stray->connectedBody = Ref<Rigidbody>(&lone);
  Steps(3);
  EXPECT_FALSE(self.IsActing());
  EXPECT_FALSE(stray->IsActing());
  EXPECT_LT(lone.transform().position().y, 2.f);
}

}  // namespace
}  // namespace haunt::test
