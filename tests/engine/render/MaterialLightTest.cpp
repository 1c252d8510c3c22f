/*
 * Checks the data side of rendering: material properties, the dissolve effect that writes them,
 * lights, and the sizes of meshes. Values are set through the components' own methods or read from
 * JSON through their type information, then read back without drawing anything. The loading tests
 * use a context that collects errors, so an empty error list is checked before the values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/render/DissolveEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/JsonContexts.h"

namespace haunt::test {
namespace {

TEST(Material, FloatPropertiesAreAddedOnFirstSetAndReadAsZeroWhenMissing) {
  Material m;
  EXPECT_FALSE(m.HasProperty("_MaskOffset"));
  EXPECT_FLOAT_EQ(m.GetFloat("_MaskOffset"), 0.f);
  // Three sets on two names end as two entries: the third overwrites the first value and adds
  // nothing.
  m.SetFloat("_MaskOffset", 1.5f);
  m.SetFloat("_Glow", 2.f);
  m.SetFloat("_MaskOffset", -0.5f);
  EXPECT_TRUE(m.HasProperty("_MaskOffset"));
  EXPECT_FLOAT_EQ(m.GetFloat("_MaskOffset"), -0.5f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 2.f);
  EXPECT_EQ(m.floats.size(), 2u);
}

TEST(DissolveEffect, WritesEveryMaterialOfTheRenderersBelowItOnly) {
  World world;
  GameObject& ghost = world.CreateObject("ghost");
  GameObject& body = world.CreateObject("body");
  GameObject& hat = world.CreateObject("hat");
  GameObject& other = world.CreateObject("chair");
  body.transform().SetParent(&ghost.transform(), false);
  hat.transform().SetParent(&body.transform(), false);
  hat.SetActive(false);  // hidden parts still dissolve with the rest
  auto* bodyR = body.AddComponent<MeshRenderer>();
  // Two materials on one renderer, to show that the effect writes all of them and not just the
  // first.
  bodyR->materials.resize(2);
  auto* hatR = hat.AddComponent<MeshRenderer>();
  // Called for its effect: it makes sure that the renderer has a first material, which the checks
  // below index.
  hatR->material();
  auto* otherR = other.AddComponent<MeshRenderer>();
  otherR->material();

  // The hat hangs two levels down and is inactive, yet it is counted. The chair lies outside the
  // ghost and is not.
  auto* fx = ghost.AddComponent<DissolveEffect>();
  EXPECT_EQ(fx->rendererCount(), 2u);
  fx->SetFloat(DissolveEffect::kMaskOffset, 0.75f);
  EXPECT_FLOAT_EQ(bodyR->materials[0].GetFloat("_MaskOffset"), 0.75f);
  EXPECT_FLOAT_EQ(bodyR->materials[1].GetFloat("_MaskOffset"), 0.75f);
  EXPECT_FLOAT_EQ(hatR->materials[0].GetFloat("_MaskOffset"), 0.75f);
  EXPECT_FALSE(otherR->materials[0].HasProperty("_MaskOffset"));

  // The effect counted this renderer earlier, so the next write has to cope with one that is gone.
  world.DestroyNow(&hat);
  fx->SetFloat(DissolveEffect::kMaskOffset, 1.f);  // a destroyed renderer is skipped
  EXPECT_FLOAT_EQ(bodyR->materials[1].GetFloat("_MaskOffset"), 1.f);
}

TEST(Light, IntensityNeverGoesNegativeAndLoadsFromData) {
  World world;
  auto* light = world.CreateObject("lamp").AddComponent<Light>();
  EXPECT_FLOAT_EQ(light->intensity(), 1.f);
  light->SetIntensity(0.4f);
  EXPECT_FLOAT_EQ(light->intensity(), 0.4f);
  // A negative value is raised to 0 and does not leave the earlier 0.4 in place.
  light->SetIntensity(-2.f);
  EXPECT_FLOAT_EQ(light->intensity(), 0.f);

  TestReadContext ctx;
  Light::StaticType().ReadFields(*light, Json::parse(R"({"type": "Spot", "intensity": 2.5, "range": 4})"),
                                 ctx);
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_FLOAT_EQ(light->intensity(), 2.5f);
  EXPECT_EQ(light->type, LightType::Spot);
  EXPECT_FLOAT_EQ(light->range, 4.f);
}

TEST(MeshRenderer, MeshesAndMaterialsLoadFromData) {
  World world;
  GameObject& go = world.CreateObject("lamp");
  auto* filter = go.AddComponent<MeshFilter>();
  auto* renderer = go.AddComponent<MeshRenderer>();
  TestReadContext ctx;
  MeshFilter::StaticType().ReadFields(
      *filter, Json::parse(R"({"mesh": {"name": "shade", "shape": "Cylinder", "size": [1, 2, 1]}})"), ctx);
  MeshRenderer::StaticType().ReadFields(
      *renderer, Json::parse(R"({"materials": [{"shader": "Dissolve", "color": [1, 0, 0, 1],
                                      "floats": [{"name": "_MaskOffset", "value": -0.5}]}]})"),
      ctx);
  EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  EXPECT_EQ(filter->mesh.shape, MeshShape::Cylinder);
  // Half of the size on each axis: {1, 2, 1} gives {0.5, 1, 0.5}.
  EXPECT_EQ(filter->mesh.HalfExtents(), glm::vec3(0.5f, 1.f, 0.5f));
  ASSERT_EQ(renderer->materials.size(), 1u);
  EXPECT_EQ(renderer->material().shader, "Dissolve");
  EXPECT_FLOAT_EQ(renderer->material().GetFloat("_MaskOffset"), -0.5f);

  Mesh plane;
  plane.shape = MeshShape::Plane;
  // A plane is flat, so its half height is 0 although the size says 1 for y.
  plane.size = {4, 1, 6};
  EXPECT_EQ(plane.HalfExtents(), glm::vec3(2, 0, 3));
  Mesh cloud;
  cloud.shape = MeshShape::Points;
  // The extents of a cloud are the largest absolute value on each axis, measured from the origin:
  // 2 from x = -2, 2 from y = 2 and 3 from z = -3.
  cloud.points = {{1, 2, -3}, {-2, 0, 1}};
  EXPECT_EQ(cloud.HalfExtents(), glm::vec3(2, 2, 3));
}

}  // namespace
}  // namespace haunt::test
