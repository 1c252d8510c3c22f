/*
 * Pushes touches through Input and measures, in screen pixels, where the stick view draws its two
 * images. A touch takes effect in the world step that follows it, so placements are read only
 * after a step. The tests share one finger and one view, and cover where the images go, how large
 * they are on different screens, and when they are switched off.
 */
#include <glm/geometric.hpp>

#include "UiFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiStickView.h"

namespace haunt {
namespace {

// The base and knob start somewhere else, with their own anchors, so placing them is measured.
struct UiStickViewTest : UiFixture {
  Input& input = world.GetSystem<Input>();
  GameObject& baseGo = Element("base", {40, 60}, {300, 300});
  GameObject& knobGo = Element("knob", {900, 10}, {120, 120});
  UiImage* base = baseGo.AddComponent<UiImage>();
  UiImage* knob = knobGo.AddComponent<UiImage>();
  UiStickView* view = canvasGo.AddComponent<UiStickView>();
  void SetUp() override {
    // With this pivot the knob's position is not its centre: at 120 units wide and high, the pivot
    // lies 36 units left of the centre and 24 above it. A view that took the two for the same
    // point would miss the expected centres.
    R(knobGo).anchorMin = R(knobGo).anchorMax = {1, 0.5f};
    R(knobGo).pivot = {0.2f, 0.7f};
    view->baseImage = base;
    view->knobImage = knob;
  }
  // Uses finger 0 throughout, so Down, Move and Up from separate calls form one gesture.
  void Finger(TouchAction a, glm::vec2 at) {
    input.Push({a, at, 0});
    world.Step(0.02);
  }
  void ExpectShown(glm::vec2 baseAt, glm::vec2 knobAt, const std::string& what) {
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(base->enabled() && knob->enabled()) << what;
    EXPECT_NEAR(R(baseGo).screenRect().center().x, baseAt.x, 1e-3) << what;
    EXPECT_NEAR(R(baseGo).screenRect().center().y, baseAt.y, 1e-3) << what;
    EXPECT_NEAR(R(knobGo).screenRect().center().x, knobAt.x, 1e-3) << what;
    EXPECT_NEAR(R(knobGo).screenRect().center().y, knobAt.y, 1e-3) << what;
  }
  void ExpectHidden(const std::string& what) {
    EXPECT_FALSE(base->enabled()) << what;
    EXPECT_FALSE(knob->enabled()) << what;
  }
};

TEST_F(UiStickViewTest, FollowsTheStickWhilePressedOnAnyCanvasScale) {
  // Screen pixels stay screen pixels whatever the canvas scale.
  for (glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(540, 960)}) {
    SCOPED_TRACE(screen.x);
    input.SetScreenSize(screen.x, screen.y);
    // Only the 540 pass adds the scaler, so the same pixel expectations are checked without one
    // and with one.
    if (screen.x < 1000) canvasGo.AddComponent<CanvasScaler>();
    world.Step(0.02);
    ExpectHidden("no finger");
    Finger(TouchAction::Down, {300, 400});
    ExpectHidden("a finger resting where it landed does not press the stick");
    // Read again in each pass because the reach follows the screen size.
    const float radius = input.stick().radius();
    Finger(TouchAction::Move, {300 + radius / 2, 400});
    ExpectShown({300, 400}, {300 + radius / 2, 400}, "half way right");
    Finger(TouchAction::Move, {300, 400 + radius * 3});
    ExpectShown({300, 400}, {300, 400 + radius}, "the knob stops at full deflection");
    Finger(TouchAction::Up, {300, 400 + radius * 3});
    ExpectHidden("lifted");
  }
}

// Drawn as a share of the short side like the stick's reach: on every screen the base and knob
// have the same share of the screen, and the knob, pushed as far as a finger goes, stays inside.
TEST_F(UiStickViewTest, TheStickIsTheSameShareOfEveryScreenAndItsKnobStaysInside) {
  canvasGo.AddComponent<CanvasScaler>();
  for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(405, 720)}) {
    SCOPED_TRACE(screen.x);
    input.SetScreenSize(screen.x, screen.y);
    const float side = std::min(screen.x, screen.y);
    const glm::vec2 centre = screen * 0.5f;
    Finger(TouchAction::Down, centre);
    // Each direction has length 1 (0.6² + 0.8² = 1), so `share` is the exact fraction of the
    // reach.
    for (glm::vec2 dir : {glm::vec2(1, 0), glm::vec2(0.6f, -0.8f), glm::vec2(-1, 0)}) {
      for (float share : {0.5f, 1.f, 3.f}) {  // of the reach
        Finger(TouchAction::Move, centre + dir * input.stick().radius() * share);
        const UiRect b = R(baseGo).screenRect(), k = R(knobGo).screenRect();
        EXPECT_NEAR(k.max.x - k.min.x, view->knobSize * side, 0.01f);
        EXPECT_NEAR(b.max.x - b.min.x, 2 * VirtualStick::kDefaultReach * side + view->knobSize * side, 0.01f);
        // Centre distance plus knob radius minus base radius. At full deflection the distance
        // equals the reach, and the base's radius is the reach plus half a knob, so the result is
        // 0; at half deflection it is minus half the reach.
        const float out =
            glm::length(k.center() - b.center()) + (k.max.x - k.min.x) / 2 - (b.max.x - b.min.x) / 2;
        EXPECT_LE(out, 0.01f) << "knob past the base's rim by " << out << " px at " << share;
      }
    }
    Finger(TouchAction::Up, centre);
  }
}

TEST_F(UiStickViewTest, HidesWhenTheViewOrTheControlsGoOff) {
  Finger(TouchAction::Down, {500, 500});
  Finger(TouchAction::Move, {560, 500});
  ASSERT_TRUE(base->enabled());
  view->SetEnabled(false);
  // No step comes before this check: disabling the view has to hide the images by itself.
  ExpectHidden("view off");
  view->SetEnabled(true);
  // The finger is still down, so one step is enough to show the stick again.
  world.Step(0.02);
  ASSERT_TRUE(base->enabled());
  input.SetOnScreenControls(false);
  world.Step(0.02);
  ExpectHidden("controls off");

  // Without images there is nothing to show, and nothing breaks.
  input.SetOnScreenControls(true);
  // The base is already hidden at this point, so a view that still drove it would switch it back
  // on with the press below.
  view->baseImage = nullptr;
  world.DestroyNow(&knobGo);
  Finger(TouchAction::Down, {100, 100});
  Finger(TouchAction::Move, {200, 100});
  EXPECT_FALSE(base->enabled()) << "no longer the view's image: left as it was";
}

}  // namespace
}  // namespace haunt
