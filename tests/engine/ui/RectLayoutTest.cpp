/*
 * Checks where rectangles end up, from a single anchored rect through scaled canvases to rows and
 * columns that place their children. Coordinates grow upwards, so a column fills from high y to
 * low y. Rects are computed from the parent's rect and the current fields when asked for, while
 * layout groups write positions into their children and need a rebuild or a first frame before the
 * result can be read.
 */
#include "UiFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace haunt {
namespace {

// The anchors mark out an area of the parent, sizeDelta is added to its size, and the pivot is the
// point of the rect that anchoredPosition moves. In "centred, moved" the anchor point (300, 200)
// moves to (310, 180), and half of 100 x 50 to each side gives (260, 155) to (360, 205). In the
// stretched case the size is 400 - 20 by 200 - 20.
TEST(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRect) {
  World world;
  auto* rt = world.CreateObject("r").AddComponent<RectTransform>();
  const UiRect parent{{100, 100}, {500, 300}};  // 400 x 200
  struct Case {
    const char* what;
    glm::vec2 aMin, aMax, pivot, pos, delta;
    UiRect want;
  };
  const Case cases[] = {
      {"centred, fixed size",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 50},
       {{250, 175}, {350, 225}}},
      {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, -20}, {100, 50}, {{260, 155}, {360, 205}}},
      {"stretched with a 10 px inset",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-20, -20},
       {{110, 110}, {490, 290}}},
      {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 30}, {{455, 265}, {495, 295}}},
      {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 20}, {{100, 100}, {500, 120}}},
  };
  // One transform serves all the rows, so every field is set each time and nothing carries over.
  for (const Case& c : cases) {
    rt->anchorMin = c.aMin;
    rt->anchorMax = c.aMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.pos;
    rt->sizeDelta = c.delta;
    ExpectRect(rt->ComputeRect(parent), c.want.min, c.want.max, c.what);
  }
}

using CanvasTest = UiFixture;

TEST_F(CanvasTest, NestedRectsFollowTheirParentsAndTheTransform) {
  auto& panel = Element("panel", {100, 200}, {400, 300});
  auto& button = Element("button", {10, 20}, {100, 50}, &panel);
  ExpectRect(canvasRect->rect(), {0, 0}, {1080, 1920}, "a root canvas covers the screen");
  ExpectRect(R(button).rect(), {110, 220}, {210, 270});

  // The transform scales about the pivot (bottom-left here) and offsets.
  button.transform().SetLocalScale({2, 2, 1});
  // The panel's shift reaches its child: the button's bottom goes from 220 to 120, and the doubled
  // height of 100 puts its top at 220.
  panel.transform().SetLocalPosition({0, -100, 0});
  ExpectRect(R(button).rect(), {110, 120}, {310, 220});
}

TEST_F(CanvasTest, ScalerMapsCanvasUnitsToPixels) {
  auto* scaler = canvasGo.AddComponent<CanvasScaler>();
  auto& input = world.GetSystem<Input>();
  auto& box = Element("box", {100, 100}, {200, 200});
  struct Case {
    glm::vec2 screen;
    float match, scale;
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
  };
  // Expand takes the smaller ratio whatever the match: a wide window by its height, a tall phone by
  // its width.
  constexpr auto kExpand = ScreenMatchMode::Expand;
  // Scales are screen size over a 1080 x 1920 reference, with match 0 using the width and 1 the
  // height. For 2160 x 960 the ratios are 2 and 0.5, and match 0.5 blends them as powers, giving 1
  // where a plain average would give 1.25. Expand takes 0.5625 from 1920 x 1080, as 1080 / 1920 is
  // the smaller ratio.
  for (Case c : {Case{{1080, 1920}, 0, 1}, Case{{540, 960}, 0, .5f}, Case{{2160, 1920}, 0, 2},
                 Case{{2160, 1920}, 1, 1}, Case{{2160, 960}, .5f, 1}, Case{{1920, 1080}, 0, .5625f, kExpand},
                 Case{{1080, 2400}, 1, 1, kExpand}, Case{{540, 960}, .5f, .5f, kExpand}}) {
    input.SetScreenSize(c.screen.x, c.screen.y);
    scaler->matchWidthOrHeight = c.match;
    scaler->screenMatchMode = c.mode;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
    // The canvas is measured in its own units, so at scale 2 a 2160 x 1920 screen is 1080 x 960
    // units, while screenRect is in pixels.
    ExpectRect(canvasRect->rect(), {0, 0}, c.screen / c.scale);
    ExpectRect(R(box).screenRect(), glm::vec2(100) * c.scale, glm::vec2(300) * c.scale);
  }
  // With a constant pixel size, screen and match no longer count and the given factor is used as
  // it is.
  scaler->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 3;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3);
}

TEST_F(CanvasTest, StretchedAnchorsUnderAScalerLandOnTheirScreenFractions) {
  auto* scaler = canvasGo.AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  world.GetSystem<Input>().SetScreenSize(540, 960);
  auto& bar = Element("bar", {0, 0}, {0, 0});
  R(bar).anchorMin = {0.1f, 0.4f};
  R(bar).anchorMax = {0.9f, 0.6f};
  R(bar).pivot = {0.5f, 0.5f};
  // The screen is half the reference, so the scale is 0.5: the left edge is 0.1 * 1080 * 0.5 = 54
  // and the bottom 0.4 * 1920 * 0.5 = 384.
  ExpectRect(R(bar).screenRect(), {54, 384}, {486, 576});
  // A canvas object needs no rect of its own: its children still lay out in canvas units.
  world.DestroyNow(canvasRect);
  ExpectRect(R(bar).screenRect(), {54, 384}, {486, 576});
}

// A 300 x 400 column with padding 10 (top 20) and spacing 5, at the canvas's bottom-left.
struct LayoutTest : UiFixture {
  // Must be declared before `group`, whose initializer adds a component to it. Inside the padding,
  // children have x from 10 to 290 and y from 10 to 380.
  GameObject& column = Element("column", {0, 0}, {300, 400});
  VerticalLayoutGroup* group = column.AddComponent<VerticalLayoutGroup>();
  void SetUp() override {
    group->padding = {10, 10, 20, 10};
    group->spacing = 5;
  }
};

TEST_F(LayoutTest, ColumnStacksChildrenFromTheTopAtTheirOwnSizes) {
  auto& a = Element("a", {0, 0}, {100, 50}, &column);
  auto& hidden = Element("hidden", {0, 0}, {100, 999}, &column);
  auto& b = Element("b", {77, 77}, {200, 30}, &column);
  auto& free = Element("free", {1, 2}, {3, 4}, &column);
  free.AddComponent<LayoutElement>()->ignoreLayout = true;
  // An inactive child takes neither height nor spacing, so `b` follows directly after `a`.
  hidden.SetActive(false);
  R(b).pivot = {0.5f, 0.75f};  // layouts place corners, whatever the pivot

  group->Rebuild();
  // The top is 400 - 20 = 380 and `a` is 50 high, down to 330; after the gap of 5, `b` runs from
  // 325 to 295.
  ExpectRect(R(a).rect(), {10, 330}, {110, 380}, "a");
  ExpectRect(R(b).rect(), {10, 295}, {210, 325}, "b");
  ExpectRect(R(free).rect(), {1, 2}, {4, 6}, "ignored child stays put");
  // The width is the widest child plus padding, 200 + 20. The height is 30 of padding, both
  // children and one gap.
  EXPECT_EQ(group->PreferredSize(), glm::vec2(220, 30 + 50 + 5 + 30));

  group->Rebuild();  // a second pass changes nothing
  ExpectRect(R(b).rect(), {10, 295}, {210, 325}, "b again");
}

TEST_F(LayoutTest, ForceExpandAndFlexibleShareTheSpareSpace) {
  group->childForceExpandWidth = true;
  group->childForceExpandHeight = true;
  auto& a = Element("a", {0, 0}, {100, 50}, &column);
  auto& b = Element("b", {0, 0}, {100, 50}, &column);
  // Forced expansion gives a child without a weight of its own a share of 1, so the weights are 1
  // and 3.
  b.AddComponent<LayoutElement>()->flexibleHeight = 3;
  LayoutRebuilder::ForceRebuild(R(column));
  // Inner height 370 - 5 spacing - 100 preferred = 265 spare: a gets 1/4, b 3/4.
  ExpectRect(R(a).rect(), {10, 380 - 50 - 66.25f}, {290, 380});
  ExpectRect(R(b).rect(), {10, 10}, {290, 380 - 50 - 66.25f - 5});
}

TEST_F(LayoutTest, AlignmentPlacesTheBlockInTheSpareSpace) {
  group->childAlignment = TextAnchor::LowerRight;
  auto& a = Element("a", {0, 0}, {100, 50}, &column);
  group->Rebuild();
  // The block keeps its 100 x 50 size and touches the right and bottom padding, at x = 290 and y =
  // 10.
  ExpectRect(R(a).rect(), {190, 10}, {290, 60});
  group->childAlignment = TextAnchor::MiddleCenter;
  group->Rebuild();
  // Half the spare space goes on each side: 10 + (280 - 100) / 2 = 100 and 10 + (370 - 50) / 2 =
  // 170.
  ExpectRect(R(a).rect(), {100, 170}, {200, 220});
}

TEST_F(LayoutTest, NestedRowIsSizedByItsChildrenAndLaidOutInside) {
  auto& row = Element("row", {0, 0}, {10, 10}, &column);
  auto* h = row.AddComponent<HorizontalLayoutGroup>();
  h->spacing = 4;
  auto& x = Element("x", {0, 0}, {40, 20}, &row);
  auto& y = Element("y", {0, 0}, {60, 30}, &row);
  auto& under = Element("under", {0, 0}, {50, 50}, &column);
  under.AddComponent<LayoutElement>()->preferredHeight = 12;

  // Rebuilding the column also lays out the row inside it. The row's own 10 x 10 gives way to its
  // preferred size: 40 + 4 + 60 wide and as high as its tallest child, 30.
  group->Rebuild();
  ExpectRect(R(row).rect(), {10, 350}, {114, 380}, "row takes its preferred 104 x 30");
  ExpectRect(R(x).rect(), {10, 360}, {50, 380}, "x");
  ExpectRect(R(y).rect(), {54, 350}, {114, 380}, "y");
  ExpectRect(R(under).rect(), {10, 333}, {60, 345}, "under, preferred height from its element");
}

TEST_F(LayoutTest, GroupLaysOutWhenItStarts) {
  auto& a = Element("a", {0, 0}, {100, 50}, &column);
  // Nothing calls Rebuild here; the first frame alone has to place the child.
  world.Step(0.016);
  ExpectRect(R(a).rect(), {10, 330}, {110, 380});
}

}  // namespace
}  // namespace haunt
