/*
 * Operates buttons, toggles, text fields and canvas groups on the fixture's canvas and checks what
 * they report and which of them gets a touch. Controls are driven at three levels: by calling
 * their methods, by taps on the pointer system, and by raw touch events that take effect as the
 * world is stepped. Listeners write into counters or lists, so a missing, repeated or misplaced
 * notification shows up in the comparison.
 */
#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTextInput.h"
#include "engine/ui/UiToggle.h"

namespace haunt {
namespace {

struct ControlsTest : UiFixture {
  UiPointer& pointer = world.GetSystem<UiPointer>();
  // A button with an image, bottom-left at `at`, 100 x 100.
  UiButton* Button(const std::string& name, glm::vec2 at, GameObject* parent = nullptr) {
    auto& go = Element(name, at, {100, 100}, parent);
    go.AddComponent<UiImage>();
    return go.AddComponent<UiButton>();
  }
  int clicks = 0;
  void Count(UiButton* b) {
    b->onClick.Add(this, [this] { ++clicks; });
  }
};

// Blocks the click in three ways, by the button's own flag, by a group on the canvas above it and
// by an inactive object. Each block but the last is lifted before the next is set, so each has to
// work alone.
TEST_F(ControlsTest, ButtonClickRaisesOnlyWhenInteractable) {
  auto* b = Button("b", {0, 0});
  Count(b);
  b->Click();
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  b->Click();
  b->interactable = true;
  auto* group = canvasGo.AddComponent<CanvasGroup>();
  group->interactable = false;
  b->Click();
  group->interactable = true;
  b->gameObject().SetActive(false);
  b->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ButtonRunsItsWiredCallsBeforeCodeListeners) {
  auto* b = Button("b", {0, 0});
  auto* target = Button("target", {0, 0});
  std::vector<std::string> order;
  target->onClick.Add(&order, [&] { order.push_back("wired"); });
  // A wired call names its method by text: clicking `b` calls Click on `target`, whose listener
  // records "wired".
  b->onClickCalls.calls = {{Ref<Object>(target), "Click"}};
  b->onClick.Add(&order, [&] { order.push_back("code"); });
  b->Click();
  EXPECT_EQ(order, (std::vector<std::string>{"wired", "code"}));
}

TEST_F(ControlsTest, ToggleNotifiesOnRealChangesOnly) {
  auto& go = Element("t", {0, 0}, {50, 50});
  auto* check = Element("check", {0, 0}, {50, 50}, &go).AddComponent<UiImage>();
  auto* t = go.AddComponent<UiToggle>();
  t->graphic = check;
  std::vector<bool> seen;
  t->onValueChanged.Add(this, [&](bool on) { seen.push_back(on); });

  t->SetIsOn(true);
  t->SetIsOn(true);  // no change, no report
  EXPECT_TRUE(check->enabled());
  // Changes the state and the check mark but adds nothing to `seen`. The click after it turns the
  // toggle on again, so the two entries come from the first SetIsOn and from Click.
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t->isOn);
  EXPECT_FALSE(check->enabled());
  t->Click();
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
  EXPECT_TRUE(t->isOn);
}

TEST_F(ControlsTest, TextInputReportsTheTextWhenTheEditEnds) {
  auto& go = Element("field", {0, 0}, {300, 60});
  go.AddComponent<UiImage>();
  auto* label = Element("label", {0, 0}, {300, 60}, &go).AddComponent<UiText>();
  auto* in = go.AddComponent<UiTextInput>();
  in->placeholder = "введите число";
  in->textComponent = label;
  // With no text, the label shows the placeholder instead.
  in->SetTextWithoutNotify("");
  EXPECT_EQ(label->text, "введите число");
  std::vector<std::string> changed, ended;
  in->onValueChanged.Add(this, [&](std::string s) { changed.push_back(s); });
  in->onEndEdit.Add(this, [&](std::string s) { ended.push_back(s); });

  in->Type("1");  // not focused: ignored
  EXPECT_EQ(in->text, "");
  in->Focus();
  EXPECT_EQ(pointer.focused(), in);
  // One call gives one change report, "12". The newline is dropped and does not end the edit,
  // since Backspace still works afterwards and only Submit adds to `ended`.
  in->Type("12\n");
  in->Backspace();
  EXPECT_EQ(label->text, "1");
  in->Submit();
  EXPECT_FALSE(in->focused());
  EXPECT_EQ(pointer.focused(), nullptr);
  EXPECT_EQ(changed, (std::vector<std::string>{"12", "1"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"1"}));

  in->Submit();  // not focused: nothing to end
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(ControlsTest, TextInputLimitsAndEditsWholeCharacters) {
  auto* in = Element("field", {0, 0}, {300, 60}).AddComponent<UiTextInput>();
  // The limit counts characters, not bytes. Each of these Cyrillic letters takes two bytes in
  // UTF-8, so three of them fill six bytes and only "!" is refused; Backspace then has to remove
  // two bytes at once.
  in->characterLimit = 3;
  in->Focus();
  in->Type("жук!");
  EXPECT_EQ(in->text, "жук");
  in->Backspace();
  EXPECT_EQ(in->text, "жу");
}

TEST_F(ControlsTest, TouchElsewhereOrAnotherFieldEndsTheEdit) {
  auto& a = Element("a", {0, 0}, {100, 100});
  a.AddComponent<UiImage>();
  auto* fa = a.AddComponent<UiTextInput>();
  auto& b = Element("b", {200, 0}, {100, 100});
  b.AddComponent<UiImage>();
  auto* fb = b.AddComponent<UiTextInput>();
  int ends = 0;
  fa->onEndEdit.Add(this, [&](std::string) { ++ends; });

  pointer.Tap({50, 50});
  ASSERT_TRUE(fa->focused());
  pointer.Tap({250, 50});  // the other field takes the keyboard
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(fb->focused());
  // Focus from code takes the keyboard from the other field just as a tap does. Only the first
  // field has a listener, so `ends` stays at 1 until the tap on empty space.
  fa->Focus();
  EXPECT_FALSE(fb->focused());
  pointer.Tap({800, 800});  // empty space
  EXPECT_FALSE(fa->focused());
  EXPECT_EQ(ends, 2);
}

// The buttons cover 0 to 100 and 50 to 150 on both axes, so (25, 25) hits only `under` while (75,
// 75) lies in both.
TEST_F(ControlsTest, HitTestFindsTheTopMostTarget) {
  auto* under = Button("under", {0, 0});
  auto* over = Button("over", {50, 50});
  auto* label = Element("label", {0, 0}, {100, 100}, &over->gameObject()).AddComponent<UiText>();
  EXPECT_EQ(pointer.SelectableAt({25, 25}), under);
  EXPECT_EQ(pointer.SelectableAt({75, 75}), over) << "later siblings draw on top";
  EXPECT_EQ(pointer.Raycast({75, 75})->gameObject().name(), "over") << "labels let touches through";
  label->raycastTarget = true;
  EXPECT_EQ(pointer.Raycast({75, 75}), label);
  EXPECT_EQ(pointer.SelectableAt({75, 75}), over) << "a hit on a child operates the button above";
  EXPECT_EQ(pointer.Raycast({500, 500}), nullptr);

  // The group takes the button and its label out of the hit test together, so the touch falls
  // through to `under`.
  over->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(pointer.SelectableAt({75, 75}), under);

  // A canvas with a higher sorting order draws over this one, whatever the creation order.
  GameObject& top = world.CreateObject("TopCanvas");
  top.AddComponent<Canvas>()->sortingOrder = 5;
  top.AddComponent<RectTransform>();
  auto* cover = Button("cover", {0, 0}, &top);
  // Order 10 against 5 puts the fixture's canvas in front although it was created first; order 0
  // puts it behind, and `cover` takes the touch.
  canvas->sortingOrder = 10;
  EXPECT_EQ(pointer.SelectableAt({25, 25}), under);
  canvas->sortingOrder = 0;
  EXPECT_EQ(pointer.SelectableAt({25, 25}), cover);
}

TEST_F(ControlsTest, TouchesClickTheButtonTheyLandAndLiftOn) {
  auto* b = Button("b", {100, 100});
  Count(b);
  auto& input = world.GetSystem<Input>();
  // Down and up are pushed in separate frames, so the touch is held for a while; the case where
  // both fall into one frame is tested on its own below.
  auto tap = [&](glm::vec2 down, glm::vec2 up) {
    input.Push({TouchAction::Down, down, 0});
    world.Step(0.016);
    input.Push({TouchAction::Up, up, 0});
    world.Step(0.016);
    world.Step(0.016);
  };
  // The finger moves a little but lifts at (160, 140), still inside the button's 100 to 200, so it
  // counts as a click.
  tap({150, 150}, {160, 140});
  EXPECT_EQ(clicks, 1);
  tap({150, 150}, {600, 600});  // dragged off before lifting
  tap({600, 600}, {150, 150});  // landed elsewhere
  EXPECT_EQ(clicks, 1);
  input.Push({TouchAction::Down, {150, 150}, 0});  // down and up inside one frame
  input.Push({TouchAction::Up, {150, 150}, 0});
  world.Step(0.016);
  world.Step(0.016);
  EXPECT_EQ(clicks, 2);
}

// A finger that lands on the UI is the UI's: it clicks, but neither drives the stick nor counts as a
// free touch (the ghost would move under a tap on a panel); one landing beside the UI steers.
TEST_F(ControlsTest, ATouchLandingOnTheUiDoesNotSteer) {
  Count(Button("b", {100, 100}));
  Element("label", {300, 100}, {100, 100}).AddComponent<UiText>();  // no touch target
  auto& input = world.GetSystem<Input>();
  struct Case {
    glm::vec2 land;
    bool steers;
  };
  // The first touch lands on the button and belongs to the UI. The second lands on a plain text,
  // which takes no touches, and the third on nothing, so both steer.
  for (auto k : {Case{{150, 150}, false}, Case{{350, 150}, true}, Case{{700, 700}, true}}) {
    input.Push({TouchAction::Down, k.land, 0});
    world.Step(0.016);
    input.Push({TouchAction::Move, k.land + glm::vec2(120, 0), 0});
    world.Step(0.016);
    // A touch claimed by the UI still counts as a touch; only the free count leaves it out.
    EXPECT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.freeTouchCount(), k.steers ? 1u : 0u) << k.land.x;
    EXPECT_EQ(input.GetFreeTouch(0).fingerId, 0);
    EXPECT_EQ(input.stick().pressed(), k.steers) << k.land.x;
    input.Push({TouchAction::Up, k.land, 0});
    world.Step(0.016);
    world.Step(0.016);
    EXPECT_EQ(input.freeTouchCount(), 0u);
  }
  // That touch moved to x = 270, outside the button, and came back before lifting: only the two
  // ends matter.
  EXPECT_EQ(clicks, 1);  // the claimed touch still clicks the button it lands and lifts on
}

TEST_F(ControlsTest, CanvasGroupAlphaMultipliesDownTheTree) {
  auto& panel = Element("panel", {0, 0}, {100, 100});
  auto* img = Element("img", {0, 0}, {10, 10}, &panel).AddComponent<UiImage>();
  img->color.a = 0.5f;
  auto* outer = canvasGo.AddComponent<CanvasGroup>();
  auto* inner = panel.AddComponent<CanvasGroup>();
  outer->SetAlpha(0.5f);
  inner->SetAlpha(2.f);  // clamped
  EXPECT_FLOAT_EQ(inner->alpha(), 1.f);
  // The image's own 0.5 times the outer group's 0.5 times the inner group's clamped 1 gives 0.25.
  EXPECT_FLOAT_EQ(img->effectiveAlpha(), 0.25f);
  inner->SetAlpha(0.2f);
  // AlphaAt multiplies the groups only and leaves out the image's colour: 0.5 * 0.2 = 0.1.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(img->gameObject()), 0.1f);
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(img->gameObject()), 0.2f);
  // A disabled group drops out with its ignoreParentGroups flag too, so the outer group's 0.5
  // applies again.
  inner->SetEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(img->gameObject()), 0.5f);
}

}  // namespace
}  // namespace haunt
