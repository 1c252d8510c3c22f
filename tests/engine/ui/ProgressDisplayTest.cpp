/*
 * Checks a counter that moves its number, label text and fill image toward a target, then that UI
 * component types can be found by name and filled from JSON. The fixture joins one display to a
 * label and an image, with a maximum of 200 and a linear one-second duration. Tests set a value,
 * step the world in 0.1 s frames, so ten frames span one animation, and read back what is shown.
 * The registry test stands apart with its own world and a context that collects errors.
 */
#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ProgressDisplay.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace haunt {
namespace {

struct ProgressDisplayTest : UiFixture {
  // Declared first because members initialise in order and the label and fill take it as their
  // parent.
  GameObject& bar = Element("bar", {0, 0}, {400, 40});
  UiText* label = Element("label", {0, 0}, {400, 40}, &bar).AddComponent<UiText>();
  UiImage* fill = Element("fill", {0, 0}, {400, 40}, &bar).AddComponent<UiImage>();
  ProgressDisplay* p = bar.AddComponent<ProgressDisplay>();
  void SetUp() override {
    p->label = label;
    p->fill = fill;
    p->maxValue = 200;
    p->duration = 1;
    p->ease = Ease::Linear;
    p->format = "{0} монет";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.1);
  }
};

TEST_F(ProgressDisplayTest, AnimatesToTheTargetOverItsDuration) {
  p->SetValueImmediate(100);
  EXPECT_EQ(label->text, "100 монет");
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);

  p->SetValue(200);
  EXPECT_FLOAT_EQ(p->shownValue(), 100) << "nothing moves before the next update";
  Frames(5);
  // Half the second has passed: 100 + (200 - 100) * 0.5 = 150, and 150 of the maximum 200 fills
  // 0.75.
  EXPECT_NEAR(p->shownValue(), 150, 1e-3);
  EXPECT_EQ(label->text, "150 монет");
  EXPECT_NEAR(fill->fillAmount, 0.75f, 1e-5);
  EXPECT_TRUE(p->animating());
  Frames(5);
  EXPECT_FLOAT_EQ(p->shownValue(), 200);
  EXPECT_EQ(label->text, "200 монет");
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.f);
  EXPECT_FALSE(p->animating());
}

TEST_F(ProgressDisplayTest, NewValueStartsFromWhatIsShown) {
  p->SetValueImmediate(0);
  p->SetValue(100);
  Frames(5);  // 50 shown
  p->SetValue(0);
  Frames(5);
  // The second animation runs from the 50 on screen down to 0, so half way is 25. Starting from
  // the old target of 100 would give 50 here and a visible jump.
  EXPECT_NEAR(p->shownValue(), 25, 1e-3);
  p->SetValueImmediate(80);  // a jump ends the animation
  Frames(3);
  EXPECT_FLOAT_EQ(p->shownValue(), 80);
  EXPECT_EQ(label->text, "80 монет");
}

// Asks for a new value from its own update, as a counter reacting to a change does.
struct Setter : Component {
  ProgressDisplay* display = nullptr;
  float value = -1;
  void OnUpdate() override {
    // A negative value means no request is waiting. Resetting it after the call makes one request
    // per assigned value instead of one every frame.
    if (value >= 0) display->SetValue(value), value = -1;
  }
};

// The duration counts from the call, whether the caller updates before or after the display.
TEST_F(ProgressDisplayTest, AnimationTakesItsDurationWhicheverUpdateAsked) {
  // Updates run in creation order: the fixture's display before the setter, `q` after it.
  auto* setter = world.CreateObject("setter").AddComponent<Setter>();
  GameObject& late = Element("late", {0, 0}, {400, 40});
  auto* q = late.AddComponent<ProgressDisplay>();
  q->duration = 1;
  q->ease = Ease::Linear;
  for (ProgressDisplay* d : {p, q}) {
    SCOPED_TRACE(d == p ? "display updates first" : "setter updates first");
    d->SetValueImmediate(0);
    setter->display = d;
    setter->value = 100;
    Frames(1);  // the call
    // The frame that makes the call must not count toward the second, even when the display
    // updates later in that same frame. So 0 still shows here, nine more frames give 90, and the
    // tenth reaches 100.
    EXPECT_FLOAT_EQ(d->shownValue(), 0);
    Frames(9);
    EXPECT_NEAR(d->shownValue(), 90, 1e-3);
    EXPECT_TRUE(d->animating());
    Frames(1);
    EXPECT_FLOAT_EQ(d->shownValue(), 100);
  }
}

TEST_F(ProgressDisplayTest, EasingFormatAndFillBounds) {
  p->ease = Ease::OutQuad;
  p->SetValueImmediate(0);
  p->SetValue(100);
  Frames(5);
  EXPECT_NEAR(p->shownValue(), 75, 1e-3);  // 1 - (1 - 0.5)^2
  p->SetValueImmediate(-50);
  // The fill is clamped to 0..1: -50 / 200 would be -0.25, and the 500 below would be 2.5.
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.f);
  p->SetValueImmediate(500);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.f);
  p->decimals = 2;
  p->format = "x{0}%";
  EXPECT_EQ(p->Format(1.5f), "x1.50%");
  p->decimals = 0;
  // At no decimals -0.2 rounds to zero, and the minus sign must go with it rather than leave "-0".
  EXPECT_EQ(p->Format(-0.2f), "x0%");
}

// Scene files set fields by name through the registry.
struct NoRefs : ReadContext {
  std::vector<std::string> errors;
  void Error(const std::string& m) override { errors.push_back(Location() + ": " + m); }
  // There are no objects to look up here, so a reference resolves to null without an error.
  void ResolveRef(const Json&, const TypeInfo&, std::function<void(Object*)> assign) override {
    assign(nullptr);
  }
};

TEST(UiRegistryTest, ComponentsLoadTheirFieldsFromJson) {
  for (const char* name :
       {"Canvas", "CanvasScaler", "RectTransform", "UiImage", "UiText", "UiButton", "UiToggle", "UiTextInput",
        "CanvasGroup", "VerticalLayoutGroup", "HorizontalLayoutGroup", "LayoutElement", "ProgressDisplay"}) {
    const TypeInfo* t = TypeRegistry::Find(name);
    ASSERT_NE(t, nullptr) << name;
    // An abstract type could be found by name but not created for a scene object.
    EXPECT_FALSE(t->abstract()) << name;
  }
  World world;
  auto& go = world.CreateObject("g");
  auto* group = go.AddComponent<CanvasGroup>();
  auto* text = go.AddComponent<UiText>();
  NoRefs ctx;
  CanvasGroup::StaticType().ReadFields(*group, Json::parse(R"({"alpha": 0.25, "blocksRaycasts": false})"),
                                       ctx);
  UiText::StaticType().ReadFields(
      *text, Json::parse(R"({"text": "Привет", "alignment": "MiddleCenter", "color": [1, 0, 0, 0.5]})"), ctx);
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_EQ(text->text, "Привет");
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(text->color.a, 0.5f);
}

}  // namespace
}  // namespace haunt
