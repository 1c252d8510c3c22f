/*
 * Checks the fan mesh that is rebuilt when the world steps: where its vertices and triangles lie,
 * and how walls cut it short. Each test sets the fan's fields first, steps a world that is not
 * headless, and then reads the vertices back as angles and lengths around the centre.
 */
#include "game/townsfolk/FieldOfView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"

namespace haunt {
namespace {

// A fan in a world that draws (headless worlds skip it), beside a wall.
struct FieldOfViewTest : ::testing::Test {
  std::unique_ptr<World> world;
  FieldOfView* fan = nullptr;
  void SetUp() override {
    WorldOptions o;
    o.headless = false;
    world = std::make_unique<World>(o);
    GameObject& go = world->CreateObject("Fan");
    go.AddComponent<MeshFilter>();
    fan = go.AddComponent<FieldOfView>();
    // This mask has to match the layer given to the wall in the second test, or the rays would
    // pass through it.
    fan->_wallMask = LayerMask::Of(1);
  }
  // Measures from +z towards +x in degrees between -180 and 180; a vertex at the centre also
  // yields 0.
  float AngleOf(glm::vec3 v) const { return glm::degrees(std::atan2(v.x, v.z)); }
};

TEST_F(FieldOfViewTest, TenRaysOverNinetyDegreesSweepNineStepsWithTheFirstTriangleReversed) {
  fan->_fieldOfView = 90;
  fan->_frameCount = 10;
  fan->_radius = 5;
  // The fan starts turned by one radian so that the identity rotation expected below can only come
  // from the step.
  fan->transform().SetRotation(glm::angleAxis(1.f, glm::vec3(0, 1, 0)));
  world->Step(0.02);
  const auto& v = fan->Verticies();
  // One centre vertex, ten ray ends and one trailing vertex make 12.
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0], glm::vec3(0.f));
  for (int j = 0; j < 10; ++j) {
    // The step is 90 / 8 = 11.25 degrees, so ten rays run from -45 to -146.25 and span 101.25
    // degrees in all.
    EXPECT_NEAR(AngleOf(v[size_t(j + 1)]), -45.f - float(j) * 90.f / 8.f, 1e-3f) << j;
    EXPECT_NEAR(glm::length(v[size_t(j + 1)]), 5.f, 1e-4f);
  }
  EXPECT_EQ(v[11], glm::vec3(0.f)) << "the last vertex stays at the centre";
  const auto& t = fan->Triangles();
  ASSERT_EQ(t.size(), 30u);
  const std::vector<int32_t> first = {t[0], t[1], t[2]}, second = {t[3], t[4], t[5]};
  EXPECT_EQ(first, (std::vector<int32_t>{0, 1, 2})) << "overwritten";
  EXPECT_EQ(second, (std::vector<int32_t>{0, 3, 2}));
  const std::vector<int32_t> last = {t[27], t[28], t[29]};
  EXPECT_EQ(last, (std::vector<int32_t>{0, 0, 0})) << "a degenerate triangle";
  EXPECT_EQ(fan->transform().rotation(), glm::quat(1, 0, 0, 0)) << "laid out in world axes";
  EXPECT_EQ(fan->GetComponent<MeshFilter>()->mesh.triangles, t);
}

TEST_F(FieldOfViewTest, AWallShortensTheRaysThatMeetIt) {
  GameObject& wall = world->CreateObject("Wall");
  wall.SetLayer(1);
  wall.transform().SetPosition({0, 0, 2.5f});
  wall.AddComponent<BoxCollider>()->size = {10, 3, 1};
  fan->_fieldOfView = 360;
  // With the same spacing rule the step is 360 / 88 = 4.09 degrees, which puts ray 0 directly
  // behind and ray 44 directly ahead.
  fan->_frameCount = 90;
  world->Step(0.02);
  world->Step(0.02);
  float ahead = 0, behind = 0;
  for (const glm::vec3& p : fan->Verticies()) {
    // The length test leaves out the centre vertices, whose angle of 0 would otherwise pass for
    // straight ahead.
    if (std::abs(AngleOf(p)) < 1.f && glm::length(p) > 0) ahead = glm::length(p);
    if (std::abs(std::abs(AngleOf(p)) - 180.f) < 3.f) behind = glm::length(p);
  }
  // The wall is 1 m deep around z = 2.5, so its near face is at 2.
  EXPECT_NEAR(ahead, 2.f, 1e-3f) << "stopped at the wall's face";
  EXPECT_NEAR(behind, 5.f, 1e-3f);
}

}  // namespace
}  // namespace haunt
