/*
 * On the first Victory, a routine waits, works out the coins for the level noted at creation, and
 * hands the rewards system the amount together with a RewardFlight. That object's routine builds a
 * picture with an amount label under `layer`, tweens it to `counter`, then marks the owner as
 * landed and removes the picture. The two share state through a Ref to the component, which is
 * resolved again after the tween because the component can be destroyed while the picture flies.
 */
#include "game/level/LevelReward.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/level/LevelSession.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/services/RewardsSystem.h"
#include "game/services/RewardsSystemSettings.h"
#include "game/services/SoundSystem.h"

namespace haunt {

HAUNT_REGISTER(LevelReward) {
  t.Field("coinsPerLevel", &LevelReward::coinsPerLevel);
  t.Field("delay", &LevelReward::delay);
  t.Field("flyTime", &LevelReward::flyTime);
  t.Field("counter", &LevelReward::counter);
  t.Field("layer", &LevelReward::layer);
  t.Field("arriveSound", &LevelReward::arriveSound);
}

namespace {

constexpr float kSize = 110.f;  // canvas units
constexpr float kPopTime = 0.2f;

// A screen point as the offset of `rect`'s transform from where its anchors put it.
glm::vec3 OffsetTo(RectTransform& rect, glm::vec2 screen) {
  const Canvas* root = rect.rootCanvas();
  const float factor = root && root->scaleFactor() > 0 ? root->scaleFactor() : 1.f;
  // Taking the current local position off the centre leaves the anchor point, so the result
  // doesn't depend on where the rect stands now. With factor 2, centre 500 and local position 50,
  // the anchor is at 400, and a target of 600 gives an offset of (600 - 400) / 2 = 100.
  const glm::vec2 at = rect.screenRect().center() - glm::vec2(rect.transform().localPosition()) * factor;
  const glm::vec2 d = (screen - at) / factor;
  return {d.x, d.y, 0.f};
}

}  // namespace

// The picture: pops up in the middle of the screen, flies to the counter, lands there.
class RewardFlight : public IRewardVisualization {
 public:
  RewardFlight(LevelReward& owner, int amount) : owner_(&owner), amount_(amount) {}

  Routine Invoke() override {
    LevelReward* owner = owner_.Get();
    RectTransform* layer = owner ? owner->layer.Get() : nullptr;
    RectTransform* counter = owner ? owner->counter.Get() : nullptr;
    // Checked before anything is created, so a missing layer or counter leaves no half-built
    // picture behind.
    if (!layer || !counter) co_return;
    World& world = owner->world();
    GameObject& go = world.CreateObject("Reward", layer->gameObject().scene());
    go.transform().SetParent(&layer->transform(), false);
    auto* rect = go.AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->sizeDelta = {kSize, kSize};
    auto* image = go.AddComponent<UiImage>();
    image->color = {1.f, 0.84f, 0.3f, 1.f};
    if (const RewardsSystemSettings* s = RewardsSystemSettings::Instance())
      image->sprite = s->GetSprite(RewardType::Coins).value_or("");
    image->raycastTarget = false;
    GameObject& label = world.CreateObject("Amount", layer->gameObject().scene());
    label.transform().SetParent(&go.transform(), false);
    auto* labelRect = label.AddComponent<RectTransform>();
    labelRect->anchorMin = {0, 0};
    labelRect->anchorMax = {1, 1};
    labelRect->sizeDelta = {0, 0};
    auto* text = label.AddComponent<UiText>();
    text->SetText("+" + std::to_string(amount_));
    text->fontSize = 44;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {0.25f, 0.15f, 0.02f, 1.f};
    owner->flight_ = &go;

    Transform& t = go.transform();
    const UiRect screen = layer->screenRect();
    t.SetLocalPosition(OffsetTo(*rect, screen.center()));
    t.SetLocalScale(glm::vec3(0.2f));
    // Measured once, before the flight: a counter that moves afterwards is not followed.
    const glm::vec3 target = OffsetTo(*rect, counter->screenRect().center());
    Tweens& tweens = Tweens::Of(world);
    Sequence seq = tweens.CreateSequence();
    seq.Append(tweens.DoScale(t, 1.3f, kPopTime).SetEase(Ease::OutBack));
    seq.Append(tweens.DoLocalMove(t, target, owner->flyTime).SetEase(Ease::InOutQuad));
    // Joined to the move, so the picture shrinks while it travels. With the default flyTime the
    // whole sequence takes 0.2 + 0.9 = 1.1 seconds.
    seq.Join(tweens.DoScale(t, 0.6f, owner->flyTime));
    co_await seq;

    owner = owner_.Get();
    if (!owner) co_return;
    owner->landed_ = true;
    if (SoundSystem* sound = SoundSystem::Instance(); sound && owner->arriveSound != Sound::None)
      sound->PlaySoundUnscaled(owner->arriveSound);
    // The bounce is not awaited, so the picture goes as the bounce begins. It ends at scale 1
    // whatever scale the counter had before.
    if (RectTransform* c = owner->counter.Get()) {
      Transform& ct = c->transform();
      Sequence bounce = tweens.CreateSequence();
      bounce.Append(tweens.DoScale(ct, 1.25f, 0.1f));
      bounce.Append(tweens.DoScale(ct, 1.f, 0.2f));
    }
    if (GameObject* f = owner->flight_.Get()) world.Destroy(f);
  }

 private:
  Ref<LevelReward> owner_;
  int amount_;
};

int LevelReward::CoinsFor(int index) const {
  // The sign is tested before the cast to size_t, where -1 (no levels) would turn huge and pick
  // the last entry. With {10, 20, 30}, index 1 pays 20 and index 5 is cut to 2 and pays 30; a
  // negative entry pays 0.
  if (coinsPerLevel.empty() || index < 0) return 0;
  return std::max(0, coinsPerLevel[std::min<size_t>(size_t(index), coinsPerLevel.size() - 1)]);
}

void LevelReward::OnCreate() {
  // Read now: on Victory the loader may already have stepped the stored index.
  level_ = LevelSession::PlayedIndex();
  if (!GlobalEventsSystem::Exists()) return;
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, &LevelReward::Won);
  subscribed_ = true;
}

void LevelReward::OnDestroy() {
  if (subscribed_ && GlobalEventsSystem::Exists())
    GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this, &LevelReward::Won);
}

void LevelReward::Won() {
  if (paid_) return;
  // Set before the routine starts, so a second Victory during the delay can't pay again.
  paid_ = true;
  StartRoutine(Pay());
}

Routine LevelReward::Pay() {
  co_await WaitForRealSeconds(delay);  // the result screen may stop game time
  const int amount = CoinsFor(level_);
  RewardsSystem* rewards = RewardsSystem::Instance();
  // A level worth nothing ends here: no grant, no flight, and landed() stays false.
  if (!rewards || amount <= 0) co_return;
  // Invoke reads owner_ again after its wait, so the flight object has to outlive its routine;
  // shared ownership lets the receiver keep it that long.
  rewards->GiveReward(RewardStruct(RewardType::Coins, amount), {},
                      std::make_shared<RewardFlight>(*this, amount));
}

}  // namespace haunt
