/*
 * Checks the list of things to draw that the render system builds from a world: lights, meshes,
 * strips, UI and post effects. A test sets up components in the fixture's world, calls Build and
 * compares the result, often changing the scene and building again to see the difference. Each
 * Build fills a fresh list, so nothing carries over from an earlier one. Mesh draws point at their
 * renderers and do not own them, so a list is compared while those renderers still exist.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DissolveEffect.h"
#include "engine/render/Light.h"
#include "engine/render/LightningBolt.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace haunt::test {
namespace {

// A camera at the origin looking down +z, and helpers to add lit things in front of it.
struct DrawListTest : ::testing::Test {
  // Has to stay above camera, whose initializer creates an object in it.
  World world;
  Camera* camera = world.CreateObject("camera").AddComponent<Camera>();

  // The default size is half of the 1080 x 1920 reference used by the UI test, which gives that
  // test its scale of 0.5.
  DrawList Build(int w = 540, int h = 960) {
    DrawList list;
    world.GetSystem<RenderSystem>().Build(list, w, h);
    return list;
  }
  // An alpha below 1 puts the shape among the see-through draws. The position is set after the
  // parent, so it is applied last.
  MeshRenderer* Shape(const std::string& name, glm::vec3 at, float alpha = 1, GameObject* parent = nullptr) {
    GameObject& go = world.CreateObject(name);
    if (parent) go.transform().SetParent(&parent->transform(), false);
    go.transform().SetPosition(at);
    go.AddComponent<MeshFilter>()->mesh.shape = MeshShape::Sphere;
    auto* r = go.AddComponent<MeshRenderer>();
    r->material().color = {1, 1, 1, alpha};
    return r;
  }
  Light* AddLight(LightType type, glm::vec3 color, float intensity = 1) {
    auto* l = world.CreateObject("light").AddComponent<Light>();
    l->type = type;
    l->color = color;
    l->SetIntensity(intensity);
    return l;
  }
  static std::vector<const MeshRenderer*> Order(const DrawList& list) {
    std::vector<const MeshRenderer*> out;
    for (const MeshDraw& d : list.meshes) out.push_back(d.renderer);
    return out;
  }
};

TEST_F(DrawListTest, LightsAreTheFirstSunAndUpToEightOthers) {
  Light* sun = AddLight(LightType::Directional, {1, 0.5f, 0}, 2);
  sun->transform().SetEulerAngles({90, 0, 0});  // straight down
  sun->ambient = glm::vec3(0.1f, 0.1f, 0.2f);
  // Blue and a fill of 0.6 are unlike the first sun's values, so any mixing of the two would show
  // in the checks below.
  AddLight(LightType::Directional, {0, 0, 1})->ambient = glm::vec3(0.6f);  // a second sun is ignored
  Light* off = AddLight(LightType::Point, {1, 0, 0});
  off->SetEnabled(false);
  Light* spot = AddLight(LightType::Spot, {0, 1, 0});
  spot->transform().SetPosition({0, 2, 0});
  spot->range = 4;
  // With the spot these make ten lights for eight places. The spot was created before them and
  // takes the first place.
  for (int i = 0; i < 9; ++i) AddLight(LightType::Point, {0.1f, 0.1f, 0.1f});

  DrawLights l = Build().lights;
  EXPECT_FALSE(l.defaultSun);
  // {1, 0.5, 0} at intensity 2 gives {2, 1, 0}.
  EXPECT_EQ(l.sunColor, glm::vec3(2, 1, 0)) << "colour times intensity";
  EXPECT_EQ(l.ambient, glm::vec3(0.1f, 0.1f, 0.2f)) << "the sun's fill light, not the ignored one's";
  EXPECT_NEAR(l.sunDirection.y, -1, 1e-5);
  // An assertion, since the lines after it index into the points.
  ASSERT_EQ(l.points.size(), DrawLights::kMaxPoints);
  EXPECT_EQ(l.points[0].color, glm::vec3(0, 1, 0))
      << "the switched-off light is skipped; a spot shines as a point";
  EXPECT_EQ(l.points[0].position, glm::vec3(0, 2, 0));
  EXPECT_EQ(l.points[0].range, 4);
}

TEST_F(DrawListTest, AStandInSunOnlyWhenTheSceneHasNoLightAtAll) {
  EXPECT_TRUE(Build().lights.defaultSun);
  EXPECT_EQ(Build().lights.sunColor, glm::vec3(0.8f));

  // Lights switched off leave the scene dark; a light on an inactive object is not in the scene.
  Light* lamp = AddLight(LightType::Point, {1, 1, 1});
  lamp->SetEnabled(false);
  DrawLights dark = Build().lights;
  EXPECT_FALSE(dark.defaultSun);
  EXPECT_EQ(dark.sunColor, glm::vec3(0));
  EXPECT_TRUE(dark.points.empty());
  EXPECT_EQ(dark.ambient, glm::vec3(0.25f)) << "without a sun the fill light stays";
  lamp->gameObject().SetActive(false);
  EXPECT_TRUE(Build().lights.defaultSun);
  world.DestroyNow(&lamp->gameObject());
  EXPECT_TRUE(Build().lights.defaultSun);
}

TEST_F(DrawListTest, OpaqueFirstThenSeeThroughFarToNear) {
  MeshRenderer* nearGlass = Shape("near glass", {0, 0, 2}, 0.5f);
  MeshRenderer* wall = Shape("wall", {0, 0, 9});
  MeshRenderer* farGlass = Shape("far glass", {0, 0, 8}, 0.5f);
  MeshRenderer* crate = Shape("crate", {0, 0, 3});
  // Placed off the axis on purpose: it is about 7.1 units from the camera but only 5 deep, and the
  // order goes by depth.
  MeshRenderer* midGlass = Shape("mid glass", {1, 5, 5}, 0.2f);

  DrawList list = Build();
  EXPECT_EQ(list.opaqueCount, 2u);
  // The opaque shapes keep their creation order, wall at 9 before crate at 3, and are not sorted
  // by depth. The glass follows at depths 8, 5 and 2.
  EXPECT_EQ(Order(list), (std::vector<const MeshRenderer*>{wall, crate, farGlass, midGlass, nearGlass}));
  EXPECT_NEAR(list.meshes[3].viewDepth, 5, 1e-5) << "depth along the view, not distance";

  // Turning the camera round reverses the see-through ones.
  camera->transform().SetEulerAngles({0, 180, 0});
  // Seen from z = 12 looking back, the glass at z = 2, 5 and 8 lies at depths 10, 7 and 4, so the
  // near glass is now drawn first.
  camera->transform().SetPosition({0, 0, 12});
  EXPECT_EQ(Order(Build()), (std::vector<const MeshRenderer*>{wall, crate, nearGlass, midGlass, farGlass}));
}

TEST_F(DrawListTest, RenderersComeAndGoWithTheirObjects) {
  MeshRenderer* a = Shape("a", {0, 0, 5});
  MeshRenderer* b = Shape("b", {0, 0, 5});
  world.CreateObject("no filter").AddComponent<MeshRenderer>();
  EXPECT_EQ(Order(Build()), (std::vector<const MeshRenderer*>{a, b})) << "a renderer needs its filter";

  a->SetEnabled(false);
  b->gameObject().SetActive(false);
  EXPECT_TRUE(Build().meshes.empty());
  // b comes back before a, and the next build lists b first: a renderer that returns goes to the
  // end and does not regain its old place.
  b->gameObject().SetActive(true);
  a->SetEnabled(true);
  EXPECT_EQ(Order(Build()), (std::vector<const MeshRenderer*>{b, a}));
  world.DestroyNow(&b->gameObject());
  EXPECT_EQ(Order(Build()), (std::vector<const MeshRenderer*>{a}));

  // A renderer without a material draws white; the pose is the world matrix.
  a->materials.clear();
  a->transform().SetLocalScale({2, 2, 2});
  // Copies the draw out, since the list it comes from is a temporary that ends with this
  // statement.
  const MeshDraw d = Build().meshes.at(0);
  EXPECT_EQ(d.material, nullptr);
  EXPECT_EQ(d.color, glm::vec4(1));
  // The point (1, 0, 0) is doubled by the scale to (2, 0, 0) and then moved by the position to (2,
  // 0, 5).
  EXPECT_EQ(d.model * glm::vec4(1, 0, 0, 1), glm::vec4(2, 0, 5, 1));
}

TEST_F(DrawListTest, TheDissolveValueReachesTheRenderersBelowTheEffect) {
  GameObject& ghost = world.CreateObject("ghost");
  MeshRenderer* body = Shape("body", {0, 0, 4}, 1, &ghost);
  MeshRenderer* sheet = Shape("sheet", {0, 1, 4}, 1, &ghost);
  MeshRenderer* chair = Shape("chair", {2, 0, 4});
  auto* effect = ghost.AddComponent<DissolveEffect>();
  // The chair has no parent, so the effect counts only the body and the sheet.
  ASSERT_EQ(effect->rendererCount(), 2u);

  effect->SetFloat(DissolveEffect::kMaskOffset, 0.7f);
  for (const MeshDraw& d : Build().meshes) {
    const bool cut = d.renderer == body || d.renderer == sheet;
    EXPECT_FLOAT_EQ(d.maskOffset, cut ? 0.7f : 0.f) << d.renderer->name();
    EXPECT_EQ(d.edgeWidth > 0, cut) << d.renderer->name() << ": only a dissolving surface glows at the cut";
  }
  // Set on the sheet's own material, so the width of 0 applies to it alone, while the body, left
  // as it was, draws at 0.08.
  sheet->material().SetFloat(DissolveEffect::kEdgeWidth, 0.f);
  // A negative offset arrives as it is, not clamped to 0, and the body still glows at its edge.
  effect->SetFloat(DissolveEffect::kMaskOffset, -0.5f);
  for (const MeshDraw& d : Build().meshes) {
    if (d.renderer == chair) continue;
    EXPECT_FLOAT_EQ(d.maskOffset, -0.5f);
    EXPECT_EQ(d.edgeWidth, d.renderer == sheet ? 0.f : 0.08f) << d.renderer->name();
  }
}

TEST_F(DrawListTest, TheMainCameraSetsTheViewAndTheClearColour) {
  camera->clearColor = {0.1f, 0.2f, 0.3f, 1};
  camera->transform().SetPosition({0, 0, -5});
  auto* other = world.CreateObject("other").AddComponent<Camera>();
  // A higher depth than the fixture's camera, so this one takes over only once the other is
  // switched off.
  other->depth = 1;
  other->clearColor = {1, 0, 0, 1};

  DrawList list = Build(1000, 500);
  ASSERT_TRUE(list.hasCamera);
  EXPECT_EQ(list.clearColor, camera->clearColor) << "the lowest depth draws";
  EXPECT_EQ(list.camera.eye, glm::vec3(0, 0, -5));
  // Divides by w to get normalized device coordinates, where the centre of the screen is 0.
  auto clip = [&](glm::vec3 p) {
    glm::vec4 c = list.camera.viewProjection * glm::vec4(p, 1);
    return glm::vec3(c) / c.w;
  };
  EXPECT_NEAR(clip({0, 0, 5}).x, 0, 1e-5) << "straight ahead is the centre";
  EXPECT_GT(clip({1, 0, 5}).x, 0) << "+x is screen right";
  EXPECT_GT(clip({0, 1, 5}).y, 0) << "+y is screen up";
  EXPECT_LT(clip({0, 0, 5}).z, clip({0, 0, 50}).z) << "nearer is smaller depth";
  // At 1000 by 500 a unit sideways covers half as much of the normalized range as a unit upwards,
  // so twice the x equals the y.
  EXPECT_NEAR(clip({1, 0, 5}).x * 2, clip({0, 1, 5}).y, 1e-5) << "the aspect ratio of the viewport";

  camera->SetEnabled(false);
  EXPECT_EQ(Build().clearColor, other->clearColor);
  other->gameObject().SetActive(false);
  // There is something to draw, so the empty mesh list comes from the lack of a camera.
  Shape("ball", {0, 0, 5});
  DrawList none = Build();
  EXPECT_FALSE(none.hasCamera);
  EXPECT_TRUE(none.meshes.empty());
  EXPECT_EQ(none.clearColor, glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST_F(DrawListTest, BoltsAreStripsFacingTheCamera) {
  auto* bolt = world.CreateObject("bolt").AddComponent<LightningBolt>();
  bolt->startPosition = {-1, 0, 5};
  bolt->endPosition = {1, 0, 5};
  // No chaos keeps the bolt on the straight line y = 0, so exact places can be checked.
  bolt->chaosFactor = 0;
  bolt->segments = 2;
  bolt->width = 0.2f;
  world.Step(0.02);
  DrawList list = Build();
  ASSERT_EQ(list.strips.size(), 1u);
  ASSERT_EQ(list.strips[0].triangles.size(), 12u) << "two triangles per piece";
  // Two pieces of two triangles make the 12 points. Each lies half the width of 0.2 above or below
  // the line, at the depth of the bolt.
  for (glm::vec3 p : list.strips[0].triangles) {
    EXPECT_NEAR(p.z, 5, 1e-5) << "the strip widens across the view, not along it";
    EXPECT_NEAR(std::abs(p.y), 0.1f, 1e-5);
  }
  bolt->SetEnabled(false);
  EXPECT_TRUE(Build().strips.empty());
}

// The UI on top: root canvases in sortingOrder, parents before children.
TEST_F(DrawListTest, TheUiInDrawingOrderAtItsEffectiveAlpha) {
  // The same size as Build's default, so the scale of the canvases and the size of the viewport
  // agree.
  world.GetSystem<Input>().SetScreenSize(540, 960);
  auto canvas = [&](const std::string& name, int order) -> GameObject& {
    GameObject& go = world.CreateObject(name);
    go.AddComponent<Canvas>()->sortingOrder = order;
    go.AddComponent<RectTransform>();
    go.AddComponent<CanvasScaler>();  // 1080 x 1920 reference: half scale on this screen
    return go;
  };
  auto element = [&](GameObject& parent, const std::string& name) -> GameObject& {
    GameObject& go = world.CreateObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto* rt = go.AddComponent<RectTransform>();
    // Anchors and pivot at zero put an element's corner on its parent's, so rect.max can be read
    // as its size.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {200, 100};
    return go;
  };
  // The hud is created first but has the higher order, so creation order cannot explain why the
  // backdrop is drawn before it.
  GameObject& hud = canvas("hud", 1);
  GameObject& back = canvas("back", 0);
  GameObject& bar = element(hud, "bar");
  auto* fill = bar.AddComponent<UiImage>();
  fill->type = UiImageType::Filled;
  fill->fillAmount = 0.25f;
  bar.AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto* label = element(bar, "label").AddComponent<UiText>();
  label->text = "12";
  label->fontSize = 40;
  label->alignment = TextAnchor::MiddleCenter;
  element(bar, "empty label").AddComponent<UiText>();
  element(back, "hidden").AddComponent<UiImage>()->SetEnabled(false);
  auto* backdrop = element(back, "backdrop").AddComponent<UiImage>();
  backdrop->color = {0, 0, 1, 1};
  backdrop->round = true;

  std::vector<UiDraw> ui = Build().ui;
  // What remains is the backdrop, the bar's fill and its label, in that order.
  ASSERT_EQ(ui.size(), 3u) << "no disabled image, no empty label";
  EXPECT_EQ(ui[0].color, glm::vec4(0, 0, 1, 1)) << "the lower sorting order first";
  EXPECT_TRUE(ui[0].round);
  EXPECT_FALSE(ui[1].round);
  EXPECT_EQ(ui[1].kind, UiDraw::Kind::Rect);
  // 200 x 100 at half scale is 100 x 50 pixels, and the fill amount of 0.25 leaves 25 of the
  // width.
  EXPECT_EQ(ui[1].rect.max, glm::vec2(25, 50)) << "a quarter of 100 px wide, in screen pixels";
  EXPECT_FLOAT_EQ(ui[1].color.a, 0.5f);
  EXPECT_EQ(ui[2].kind, UiDraw::Kind::Label);
  EXPECT_EQ(ui[2].text, "12");
  EXPECT_FLOAT_EQ(ui[2].pixelSize, 20) << "font size times the canvas scale";
  EXPECT_EQ(ui[2].alignment, TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(ui[2].color.a, 0.5f) << "the group above fades the label too";

  // At -1 the hud goes below the back canvas at 0, so the blue backdrop is now drawn last.
  hud.GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(Build().ui.back().color, glm::vec4(0, 0, 1, 1));
  // An inactive canvas takes its backdrop with it and leaves the fill and the label.
  back.SetActive(false);
  EXPECT_EQ(Build().ui.size(), 2u);
}

}  // namespace
}  // namespace haunt::test

namespace haunt::test {
namespace {

// The post pass reads the camera's profile through the list: each drawn group's switch and
// settings in shader terms, nothing when the camera has no profile.
TEST_F(DrawListTest, CarriesThePostEffectsOfTheCamerasProfile) {
  EXPECT_FALSE(Build().post.enabled) << "no profile, no post pass";

  PostProcessProfile p;
  p.bloom.active = true;
  p.bloom.settings.intensity = 2;
  p.bloom.settings.threshold = 0.5f;
  p.colorGrading.active = true;
  p.colorGrading.settings.postExposure = 1;
  p.colorGrading.settings.contrast = 1.3f;
  p.colorGrading.settings.saturation = 0.2f;
  p.colorGrading.settings.colorFilter = {1, 0.5f, 0.25f, 1};
  p.vignette.active = true;
  p.vignette.settings.intensity = 0.8f;
  p.vignette.settings.center = {0.4f, 0.6f};
  // Only the setting is written and grain.active is left alone, so the value must not switch the
  // effect on.
  p.grain.settings.intensity = 0.9f;  // switched off: not drawn whatever it says
  camera->SetProfile(p);
  DrawPost post = Build().post;
  EXPECT_TRUE(post.enabled);
  EXPECT_TRUE(post.bloom);
  EXPECT_FLOAT_EQ(post.bloomIntensity, 2);
  EXPECT_NEAR(post.bloomThreshold, GammaToLinear(0.5f), 1e-6)
      << "the threshold reaches the shader in linear light";
  EXPECT_TRUE(post.grading);
  // Exposure is given in stops, so the factor is 2 to the power of the setting: 1 gives 2.
  EXPECT_FLOAT_EQ(post.exposure, 2) << "one stop up doubles the light";
  EXPECT_FLOAT_EQ(post.contrast, 1.3f);
  EXPECT_FLOAT_EQ(post.saturation, 0.2f);
  EXPECT_EQ(post.colorFilter, glm::vec3(1, 0.5f, 0.25f)) << "no white balance at temperature and tint 0";
  EXPECT_TRUE(post.vignette);
  EXPECT_FLOAT_EQ(post.vignetteIntensity, 0.8f);
  EXPECT_EQ(post.vignetteCenter, glm::vec2(0.4f, 0.6f));
  EXPECT_FALSE(post.grain);
  EXPECT_FALSE(post.chromaticAberration);
  EXPECT_FALSE(post.dithering);

  // Each group alone switches the pass on; all off switches it off again.
  camera->postProcessProfile = PostProcessProfile();
  EXPECT_FALSE(Build().post.enabled);
  // Written straight into the camera's profile without SetProfile: the next Build reads the
  // current values.
  camera->postProcessProfile.dithering.active = true;
  EXPECT_TRUE(Build().post.enabled);
  camera->postProcessProfile.colorGrading.settings.temperature = 100;
  camera->postProcessProfile.colorGrading.active = true;
  // Read with the filter colour left at its default, so the shift to more red and less blue comes
  // from the temperature alone.
  const glm::vec3 warm = Build().post.colorFilter;
  EXPECT_GT(warm.r, 1);
  EXPECT_LT(warm.b, 1);
  // Dithering and grading are still active at this point, so it is the cleared profile that ends
  // the pass.
  camera->ClearProfile();
  EXPECT_FALSE(Build().post.enabled);
}

}  // namespace
}  // namespace haunt::test
