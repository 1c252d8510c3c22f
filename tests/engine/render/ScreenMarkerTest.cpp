/*
 * Checks what markers, a camera shake and floor marks add to a frame. One test feeds points
 * straight to PlaceMarker with the view projection of a built frame; the others set up a
 * component, show it and inspect the list that Build returns. Build starts from an empty DrawList,
 * and time passes only through world.Step, so two builds without a step between them see the same
 * moment.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/FloorMark.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenMarker.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace haunt::test {
namespace {

// A camera at the origin looking down +z on a 540 x 960 screen.
struct ScreenMarkerTest : ::testing::Test {
  World world;
  Camera* camera = world.CreateObject("camera").AddComponent<Camera>();
  static constexpr float kW = 540, kH = 960, kMargin = 40;

  DrawList Build() {
    DrawList list;
    world.GetSystem<RenderSystem>().Build(list, int(kW), int(kH));
    return list;
  }
  MarkerPlacement Place(glm::vec3 p) {
    // The matrix comes from a real build, so placement is tested with the same camera data that
    // the renderer uses.
    return PlaceMarker(Build().camera.viewProjection, p, {kW, kH}, kMargin);
  }
  ScreenMarker* Marker(glm::vec3 at) {
    GameObject& go = world.CreateObject("marked");
    go.transform().SetPosition(at);
    auto* m = go.AddComponent<ScreenMarker>();
    // No lift above the object, so the expected screen position is the projection of the object's
    // own position.
    m->offset = {0, 0, 0};
    // The component takes its margin as a share of the width: 40 / 540 is about 0.074, the same 40
    // pixels that Place passes directly.
    m->margin = kMargin / kW;
    return m;
  }
};

TEST_F(ScreenMarkerTest, PointsOutsideTheViewGoToTheEdgeTheirWay) {
  struct Case {
    const char* what;
    glm::vec3 point;
    bool onScreen;
    glm::vec2 position;  // -1: any value along that axis
  } cases[] = {
      {"straight ahead: the centre", {0, 0, 10}, true, {270, 480}},
      {"far right: the right edge at mid height", {100, 0, 10}, false, {kW - kMargin, 480}},
      {"far left", {-100, 0, 10}, false, {kMargin, 480}},
      {"high above", {0, 100, 10}, false, {270, kH - kMargin}},
      {"up and right at once: the edge it meets first", {100, 200, 10}, false, {-1, kH - kMargin}},
      {"behind, to the left: the left edge, not the mirrored right", {-5, 0, -10}, false, {kMargin, 480}},
      {"straight behind: the bottom edge", {0, 0, -10}, false, {270, kMargin}},
  };
  for (const Case& c : cases) {
    const MarkerPlacement at = Place(c.point);
    EXPECT_EQ(at.onScreen, c.onScreen) << c.what;
    for (int k = 0; k < 2; ++k)
      if (c.position[k] >= 0) {
        EXPECT_NEAR(at.position[k], c.position[k], 0.5f) << c.what << " axis " << k;
      }
    EXPECT_GE(at.position.x, kMargin - 0.5f) << c.what;
    EXPECT_LE(at.position.x, kW - kMargin + 0.5f) << c.what;
    EXPECT_GE(at.position.y, kMargin - 0.5f) << c.what;
    EXPECT_LE(at.position.y, kH - kMargin + 0.5f) << c.what;
    // Has to hold for the points straight ahead and straight behind too, where the offset from the
    // centre has no length to normalise.
    EXPECT_NEAR(glm::length(at.direction), 1, 1e-4) << c.what;
  }
  // The edge point lies on the way from the centre towards the point.
  const MarkerPlacement diag = Place({100, 200, 10});
  // From the centre there are 230 pixels to the side margin and 440 to the top one. The way there
  // rises 2 for each 1 across, steeper than 440 / 230 = 1.91, so it meets the top first, at about
  // x = 270 + 220 = 490.
  EXPECT_GT(diag.position.x, 270) << "rightwards";
  EXPECT_GT(diag.direction.x, 0);
  EXPECT_GT(diag.direction.y, 0);
}

TEST_F(ScreenMarkerTest, AMarkerDrawsOverItsObjectOrOnTheEdgeUnderTheCanvases) {
  GameObject& hud = world.CreateObject("hud");
  hud.AddComponent<Canvas>();
  GameObject& panel = world.CreateObject("panel");
  panel.transform().SetParent(&hud.transform(), false);
  panel.AddComponent<RectTransform>()->sizeDelta = {100, 100};
  panel.AddComponent<UiImage>();

  ScreenMarker* inView = Marker({0, 0, 10});
  inView->text = "!";
  ScreenMarker* outside = Marker({100, 0, 10});
  outside->text = "?";
  // The single draw is the HUD panel's image, the baseline for the counts below.
  EXPECT_EQ(Build().ui.size(), 1u) << "hidden markers draw nothing";

  inView->Show();
  outside->Show();
  DrawList list = Build();
  // In view: the bare label over the point. Outside: tab, badge and label at the right edge. Then the HUD.
  ASSERT_EQ(list.ui.size(), 5u);
  // The order in the list is the drawing order: index 0 is the marker in view, 1 to 3 are the tab,
  // badge and label of the one outside, and 4 is the panel.
  EXPECT_EQ(list.ui[0].kind, UiDraw::Kind::Label);
  EXPECT_EQ(list.ui[0].text, "!");
  EXPECT_NEAR(list.ui[0].rect.center().x, 270, 0.5f);
  EXPECT_NEAR(list.ui[0].rect.center().y, 480, 0.5f);
  EXPECT_EQ(list.ui[1].kind, UiDraw::Kind::Rect);
  EXPECT_GT(list.ui[1].rect.center().x, list.ui[2].rect.center().x) << "the tab points right, at the object";
  EXPECT_EQ(list.ui[3].text, "?");
  EXPECT_NEAR(list.ui[3].rect.center().x, kW - kMargin, 0.5f);
  EXPECT_EQ(list.ui[4].kind, UiDraw::Kind::Rect) << "the canvas draws over the markers";

  // An overhead-only marker is not pinned to the edge; an edge-only one is not drawn in view.
  outside->edge = false;
  inView->overhead = false;
  // Each marker has lost the one form that applied to it, so only the panel is left again.
  EXPECT_EQ(Build().ui.size(), 1u);
}

TEST_F(ScreenMarkerTest, ATimedMarkerPopsInFadesAndGoes) {
  ScreenMarker* m = Marker({0, 0, 10});
  m->duration = 1;
  m->Show();
  // Read before any step, at the very start of the pop, when the label is at its largest.
  const float popped = Build().ui[0].pixelSize;
  world.Step(0.2);
  const float settled = Build().ui[0].pixelSize;
  EXPECT_NEAR(settled, m->size * kW, 0.01f) << "a share of the short side";
  EXPECT_GT(popped, settled * 1.4f);
  EXPECT_EQ(Build().ui[0].color.a, 1);
  for (int i = 0; i < 36; ++i) world.Step(1.0 / 60);  // 0.8 s: in the last 0.3 s
  ASSERT_EQ(Build().ui.size(), 1u);
  EXPECT_LT(Build().ui[0].color.a, 0.9f);
  // Another 0.3 s brings the total to 1.1 s, past the duration of 1 s, so the marker has hidden
  // itself without a call to Hide.
  for (int i = 0; i < 18; ++i) world.Step(1.0 / 60);
  EXPECT_FALSE(m->shown());
  EXPECT_TRUE(Build().ui.empty());
}

TEST_F(ScreenMarkerTest, AShakeMovesTheViewNotTheCameraAndFades) {
  auto* shake = camera->gameObject().AddComponent<CameraShake>();
  shake->Shake(0.5f, 0.4f);
  world.Step(0.013);
  const glm::vec3 eye = Build().camera.eye;
  EXPECT_GT(glm::length(eye), 0.01f);
  // The diagonal of a square with sides of 0.5 is about 0.707, so 0.71 leaves room for a full
  // swing on two axes at once.
  EXPECT_LE(glm::length(eye), 0.5f * 1.42f);
  EXPECT_EQ(camera->transform().position(), glm::vec3(0)) << "the object (and the game's state) stays";
  // Half a second more, beyond the 0.4 s the shake lasts. The eye must then be back at exactly
  // zero, with no remainder left over.
  for (int i = 0; i < 30; ++i) world.Step(1.0 / 60);
  EXPECT_FALSE(shake->shaking());
  EXPECT_EQ(Build().camera.eye, glm::vec3(0));
}

TEST_F(ScreenMarkerTest, AFloorMarkIsAFlatRingWithAFillWhileShown) {
  auto* m = world.CreateObject("mark").AddComponent<FloorMark>();
  // The centre's y of 5 must have no effect: the vertices are expected at the mark's height of
  // 0.05, and only x and z place the ring.
  m->SetCenter({2, 5, 7});
  m->height = 0.05f;
  m->segments = 12;
  EXPECT_TRUE(Build().strips.empty());
  m->Show();
  DrawList list = Build();
  ASSERT_EQ(list.strips.size(), 2u) << "the fill, then the ring";
  // Each of the 12 segments is a quad of two triangles, which makes 72 vertices.
  EXPECT_EQ(list.strips[1].triangles.size(), 12u * 6);
  EXPECT_LT(list.strips[0].color.a, list.strips[1].color.a);
  for (const StripDraw& s : list.strips)
    for (glm::vec3 p : s.triangles) {
      EXPECT_FLOAT_EQ(p.y, 0.05f) << "flat on the floor";
      EXPECT_LE(glm::length(glm::vec2(p.x - 2, p.z - 7)), m->radius + m->width);
    }
  m->Hide();
  EXPECT_TRUE(Build().strips.empty());
}

}  // namespace
}  // namespace haunt::test
