#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt::test {
namespace {

class ControllerTest : public PhysicsTest {
 protected:
  CharacterController* cc = nullptr;

  void SetUp() override {
    auto& ghost = Object("ghost", {0, 1.1f, 0}, Layer("Ghost"));
    cc = ghost.AddComponent<CharacterController>();
    cc->radius = 0.5f;
    cc->height = 2.f;
    world.Step(0.02);
  }
  glm::vec3 Pos() const { return cc->transform().position(); }
  // Moves n times by `step`, checking after each move that the capsule stays out of the box.
  void MoveAgainst(const BoxCollider& box, glm::vec3 step, int n) {
    glm::vec3 half = box.size * 0.5f, c = box.transform().position();
    for (int i = 0; i < n; ++i) {
      cc->Move(step);
      glm::vec3 p = Pos();
      // Distance from the capsule's axis segment to the box must stay at least the radius.
      glm::vec3 lo = p - glm::vec3(0, 0.5f, 0), hi = p + glm::vec3(0, 0.5f, 0);
      float best = 1e9f;
      for (float t = 0; t <= 1.001f; t += 0.1f) {
        glm::vec3 q = glm::mix(lo, hi, t);
        glm::vec3 d = glm::max(glm::abs(q - c) - half, glm::vec3(0));
        best = std::min(best, glm::length(d));
      }
      ASSERT_GE(best, cc->radius - 1e-3f) << "inside " << box.gameObject().name() << " after move " << i;
    }
  }
};

TEST_F(ControllerTest, DiagonalIntoAWallSlidesAlongIt) {
  auto& wall = Box("wall", {2, 1, 0}, {0.5f, 4, 40}, Layer("Wall"));
  MoveAgainst(wall, {0.1f, 0, 0.1f}, 40);
  glm::vec3 p = Pos();
  EXPECT_LE(p.x, 1.75f - 0.5f);
  EXPECT_GT(p.x, 1.75f - 0.5f - 0.2f);  // stays close, keeping only its skin away
  EXPECT_GT(p.z, 3.8f);                 // nearly the whole z motion is kept
  EXPECT_NEAR(p.y, 1.1f, 1e-3f);
  EXPECT_TRUE(cc->collisionFlags() & kCollidedSides);
  EXPECT_FALSE(cc->isGrounded());
}

TEST_F(ControllerTest, CornerStopsItWithoutJitterOrEscape) {
  auto& east = Box("east", {2, 1, 0}, {0.5f, 4, 10}, Layer("Wall"));
  auto& north = Box("north", {0, 1, 2}, {10, 4, 0.5f}, Layer("Wall"));
  MoveAgainst(east, {0.1f, 0, 0.1f}, 30);
  MoveAgainst(north, {0.1f, 0, 0.1f}, 10);
  glm::vec3 settled = Pos();
  EXPECT_GT(settled.x, 1.0f);
  EXPECT_GT(settled.z, 1.0f);
  cc->Move({0.1f, 0, 0.1f});
  EXPECT_LT(glm::length(Pos() - settled), 1e-3f);
}

TEST_F(ControllerTest, WallOnAnIgnoredLayerLetsItThrough) {
  Box("crowd", {2, 1, 0}, {0.5f, 4, 4}, Layer("Citizen"));
  for (int i = 0; i < 40; ++i) cc->Move({0.1f, 0, 0});
  EXPECT_NEAR(Pos().x, 4.f, 1e-3f);
}

TEST_F(ControllerTest, FurnitureBlocksUnlessGroundedAndLowerThanTheStep) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40}, Layer("Default"));
  auto& stool = Box("stool", {2, 0.1f, 0}, {1, 0.2f, 4}, Layer("Furniture"));
  auto& cupboard = Box("cupboard", {2, 0.75f, 6}, {1, 1.5f, 4}, Layer("Furniture"));
  // Floating: the low stool is a wall like any other.
  MoveAgainst(stool, {0.1f, 0, 0}, 30);
  EXPECT_LT(Pos().x, 1.25f);  // the rounded bottom reaches a little over the stool's edge
  EXPECT_GT(Pos().x, 0.9f);
  EXPECT_NEAR(Pos().y, 1.1f, 1e-4f);
  EXPECT_FALSE(cc->isGrounded());

  // Grounded (moving with a little gravity): it steps onto the stool and walks over it.
  cc->transform().SetPosition({0, 1.1f, 0});
  physics.SyncTransforms();
  cc->Move({0, -0.5f, 0});
  ASSERT_TRUE(cc->isGrounded());
  float floorY = Pos().y;
  EXPECT_NEAR(floorY, 1.f, 0.1f);
  float top = floorY;
  for (int i = 0; i < 50; ++i) {
    cc->Move({0.1f, -0.05f, 0});
    top = std::max(top, Pos().y);
  }
  EXPECT_GT(Pos().x, 4.5f);
  EXPECT_NEAR(top, floorY + 0.2f, 0.05f);

  // The cupboard is taller than the step: it blocks.
  cc->transform().SetPosition({0, floorY, 6});
  physics.SyncTransforms();
  cc->Move({0, -0.1f, 0});
  MoveAgainst(cupboard, {0.1f, -0.05f, 0}, 30);
  EXPECT_LT(Pos().x, 1.5f - 0.5f + 1e-3f);
  EXPECT_NEAR(Pos().y, floorY, 0.02f);
}

TEST_F(ControllerTest, StartingInsideAWallPushesItOut) {
  auto& wall = Box("wall", {0.8f, 1, 0}, {0.5f, 4, 4}, Layer("Wall"));
  cc->Move({0, 0, 0.01f});
  EXPECT_LE(Pos().x, 0.55f - 0.5f + 1e-3f);
  MoveAgainst(wall, {0.05f, 0, 0}, 5);
}

// A floating controller whose capsule rests on (or just inside) the floor still moves freely along it.
TEST_F(ControllerTest, TouchingTheFloorDoesNotPinAHorizontalMove) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40}, Layer("Default"));
  for (float y : {1.f, 0.99f, 1.02f}) {
    cc->transform().SetPosition({0, y, 0});
    physics.SyncTransforms();
    for (int i = 0; i < 10; ++i) {
      cc->Move({0.1f, 0, 0.05f});
      Steps(1);
    }
    EXPECT_NEAR(Pos().x, 1.f, 1e-3f) << "resting at " << y;
    EXPECT_NEAR(Pos().z, 0.5f, 1e-3f) << "resting at " << y;
    EXPECT_NEAR(Pos().y, std::max(y, 1.f), 1e-3f) << "resting at " << y;
  }
}

TEST_F(ControllerTest, VelocityIsTheActualMotionOverTheFrameTime) {
  cc->Move({0.1f, 0, 0});
  EXPECT_NEAR(cc->velocity().x, 0.1f / world.time().deltaTime, 1e-3f);
  Box("wall", {1.5f, 1, 0}, {1, 4, 4}, Layer("Wall"));
  for (int i = 0; i < 10; ++i) cc->Move({0.1f, 0, 0});
  EXPECT_NEAR(cc->velocity().x, 0.f, 1e-3f);
}

}  // namespace
}  // namespace haunt::test
