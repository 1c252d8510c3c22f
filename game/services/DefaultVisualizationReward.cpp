/*
 * Creates a temporary picture, plays its fade and rise as one tween sequence, then disposes of it.
 * The constructor stores the settings and looks up the sprite; the object itself is made when
 * Invoke runs. Invoke ends once the picture is switched off, and DestroyLater removes the object
 * on a routine run by the RewardsSystem, or Invoke destroys it directly when there is none.
 */
#include "game/services/DefaultVisualizationReward.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/services/RewardsSystem.h"
#include "game/services/RewardsSystemSettings.h"

namespace haunt {

namespace {

constexpr float kFadeTime = 0.2f;
constexpr float kSize = 100.f;
constexpr float kDestroyDelay = 0.1f;

Routine DestroyLater(Ref<GameObject> object, float seconds) {
  co_await WaitForSeconds(seconds);
  // The Ref is tested because something else may have destroyed the object during the wait.
  if (object) World::Current().Destroy(object.Get());
}

Tween FadeImage(UiImage& image, float to, float seconds) {
  return Tweens::Of(image.world())
      .TweenFloat(
          &image, [&image] { return image.color.a; }, [&image](float a) { image.color.a = a; }, to, seconds);
}

}  // namespace

DefaultVisualizationReward::DefaultVisualizationReward(RewardType rewardType, RectTransform* parent_,
                                                       float duration_, const glm::vec3& startPosition_,
                                                       float scale_)
    : parent(parent_), duration(duration_), startPosition(startPosition_), scale(scale_) {
  if (const RewardsSystemSettings* settings = RewardsSystemSettings::Instance())
    sprite = settings->GetSprite(rewardType).value_or("");
}

Routine DefaultVisualizationReward::Invoke() {
  World& world = World::Current();
  Scene* scene = parent ? parent->gameObject().scene() : nullptr;
  GameObject& go = world.CreateObject("Reward", scene);
  if (parent) go.transform().SetParent(&parent->transform(), false);
  auto* rect = go.AddComponent<RectTransform>();
  rect->anchoredPosition = {0.f, 0.f};
  rect->sizeDelta = {kSize, kSize};
  auto* image = go.AddComponent<UiImage>();
  // Starts fully transparent, so nothing shows before the fade-in.
  image->color = {1.f, 1.f, 1.f, 0.f};
  image->sprite = sprite;
  // Keeps the picture from catching clicks meant for the interface beneath it.
  image->raycastTarget = false;
  go.transform().SetLocalScale(glm::vec3(scale));
  // startPosition is a screen point; the UI model reads the transform's position as an offset
  // in canvas units from the anchored rect, so the offset is what takes the picture there.
  const float factor = rect->rootCanvas() ? rect->rootCanvas()->scaleFactor() : 1.f;
  // Dividing by the canvas scale turns pixels into canvas units: 200 pixels from the rect's centre
  // at factor 2 is an offset of 100. A factor of zero or less counts as 1.
  const glm::vec2 offset =
      (glm::vec2(startPosition) - rect->screenRect().center()) / (factor > 0 ? factor : 1.f);
  go.transform().SetLocalPosition({offset.x, offset.y, 0.f});
  imageObject_ = &go;
  image_ = image;

  Transform& t = go.transform();
  Sequence seq = Tweens::Of(world).CreateSequence();
  seq.Append(FadeImage(*image, 1.f, kFadeTime));
  // Joined, so it runs beside the fade-in. The target height is read from the current position,
  // which must therefore be set already: a start at y = 30 ends at 130. With a duration of 1, the
  // fade-out begins after 1 second.
  seq.Join(Tweens::Of(world).DoLocalMoveY(t, t.localPosition().y + rect->sizeDelta.y, duration));
  seq.Append(FadeImage(*image, 0.f, kFadeTime));
  co_await seq;

  // The picture may have been destroyed while the sequence played, so it is checked before use.
  if (imageObject_) {
    imageObject_->SetActive(false);
    // The grant goes on at once; the object outlives it briefly, as a delayed destroy.
    if (RewardsSystem* rewards = RewardsSystem::Instance())
      rewards->StartRoutine(DestroyLater(imageObject_, kDestroyDelay));
    else
      world.Destroy(imageObject_.Get());
  }
}

}  // namespace haunt
