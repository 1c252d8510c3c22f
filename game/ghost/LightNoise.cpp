/*
 * Runs a flicker loop for each trigger entry, which keeps picking a random intensity and a random
 * time to tween to it. When a collider leaves, every loop stops and Reset puts back the intensity
 * read at creation.
 */
#include "game/ghost/LightNoise.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/tween/TweenExtras.h"

namespace haunt {

HAUNT_REGISTER(LightNoise) {
  t.Field("_randomDelay", &LightNoise::_randomDelay);
  t.Field("_randomIntensity", &LightNoise::_randomIntensity);
}

void LightNoise::OnCreate() {
  _light = Ref<Light>(GetComponent<Light>());
  if (Light* l = _light.Get()) _startIntensity = l->intensity();
  if (auto* sphere = GetComponent<SphereCollider>())
    sphere->isTrigger = true;
  else
    world().log().Warning("LightNoise on " + gameObject().name() +
                          " needs a SphereCollider on the same object");
}

float LightNoise::GetRandom(glm::vec2 zone) {
  return world().random().Range(zone.x, zone.y);
}

void LightNoise::OnTriggerEnter(Collider&) {
  flickers_.push_back(StartRoutine(Flicker()));
}

void LightNoise::OnTriggerLeave(Collider&) {
  // Only the flicker loops stop: the restore waiting on the real-time clock is a routine too.
  for (auto& f : flickers_) StopRoutine(f);
  flickers_.clear();
  loops_ = 0;
  StartRoutine(Reset());
}

Routine LightNoise::Flicker() {
  ++loops_;
  for (;;) {
    const float target = GetRandom(_randomIntensity);
    const float duration = GetRandom(_randomDelay);
    if (Light* l = _light.Get()) DoIntensity(*l, target, duration);
    // Waiting as long as the tween lasts lets one step end before this loop starts the next.
    co_await WaitForSeconds(duration);
  }
}

// Stopping a loop doesn't stop the tween it began, hence the wait: with a _randomDelay.y of 0.5 it
// is 500 ms.
Routine LightNoise::Reset() {
  // The longest step's wait: the last tween has ended by then.
  co_await Delay(int(_randomDelay.y * 1000.f));
  if (Light* l = _light.Get()) l->SetIntensity(_startIntensity);
}

}  // namespace haunt
