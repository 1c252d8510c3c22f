#include "UiFixture.h"
#include "engine/tween/TweenExtras.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace haunt {
namespace {

struct UiTweenTest : UiFixture {
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.05);
  }
};

// A reward picture: fade in while rising by its height, then fade out; the label fades on its own.
TEST_F(UiTweenTest, ImagesAndLabelsFadeThroughTheirColourAlpha) {
  GameObject& go = Element("Reward", {0, 0}, {100, 100});
  auto* image = go.AddComponent<UiImage>();
  image->color = {1, 1, 1, 0};
  auto* label = Element("label", {0, 0}, {100, 20}).AddComponent<UiText>();

  Sequence s = NewSequence(world);
  s.Append(DoFade(*image, 1, 0.2f).SetEase(Ease::Linear));
  s.Join(Tweens::Of(world).DoLocalMoveY(go.transform(), 100, 0.5f).SetEase(Ease::Linear));
  s.Append(DoFade(*image, 0, 0.2f).SetEase(Ease::Linear));
  DoFade(*label, 0.5f, 0.2f);

  Frames(2);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
  EXPECT_NEAR(R(go).rect().min.y, 20.f, 1e-3) << "the transform tween moves the rect";
  Frames(2);
  EXPECT_NEAR(image->alpha(), 1.f, 1e-4);
  EXPECT_NEAR(label->effectiveAlpha(), 0.5f, 1e-4);
  Frames(8);  // 0.6 s: halfway through the fade-out that follows the rise
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
  EXPECT_NEAR(go.transform().localPosition().y, 100.f, 1e-4);
  Frames(2);
  EXPECT_NEAR(image->color.a, 0.f, 1e-4);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FLOAT_EQ(image->color.r, 1.f) << "only the alpha moves";
}

}  // namespace
}  // namespace haunt
