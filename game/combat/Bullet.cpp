/*
 * Fire aims once and starts the timer, each physics tick moves the bullet along its forward axis,
 * and both a hit and the timeout end in TriggerBullet.
 */
#include "game/combat/Bullet.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace haunt {

HAUNT_REGISTER(Bullet) {
  t.Field("speed", &Bullet::speed);
  t.Field("lifeTime", &Bullet::lifeTime);
  t.Field("targetCenterOffset", &Bullet::targetCenterOffset);
}

void Bullet::Fire(Transform* target) {
  // A null target keeps the present heading.
  if (target) transform().LookAt(target->position() + targetCenterOffset, glm::vec3(0, 1, 0));
  StartRoutine(LifeTimer());
}

Routine Bullet::LifeTimer() {
  co_await WaitForSeconds(lifeTime);
  TriggerBullet();
}

void Bullet::OnFixedUpdate() {
  if (triggered_) return;
  transform().Translate(transform().forward() * (speed * float(world().time().fixedDeltaTime)));
}

void Bullet::OnTriggerEnter(Collider& other) {
  // Sensors (radars, zones) are not things to hit, nor is the one who fired.
  if (other.isTrigger) return;
  if (GameObject* shooter = shooter_.Get(); shooter && other.transform().IsChildOf(shooter->transform()))
    return;
  TriggerBullet();
}

void Bullet::TriggerBullet() {
  if (triggered_) return;
  // Set before the event, so a listener that calls TriggerBullet again gets nothing; destruction
  // comes last, while listeners still receive a live bullet.
  triggered_ = true;
  OnTrigger(this);
  world().DestroyNow(&gameObject());
}

}  // namespace haunt
