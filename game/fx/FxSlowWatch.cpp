/*
 * Polls the ghost's laser count in each late update and fires a hook only when it passes between
 * none and some, so a second overlapping laser changes nothing.
 */
#include "game/fx/FxSlowWatch.h"

#include "engine/core/GameObject.h"
#include "game/ghost/PlayerMove.h"

namespace haunt {

HAUNT_REGISTER(FxSlowWatch) {
  t.Field("move", &FxSlowWatch::move);
  t.Field("OnSlowStartFx", &FxSlowWatch::OnSlowStartFx);
  t.Field("OnSlowEndFx", &FxSlowWatch::OnSlowEndFx);
}

void FxSlowWatch::OnLateUpdate() {
  PlayerMove* m = move.Get();
  if (!m) m = gameObject().GetComponent<PlayerMove>();
  const bool slowed = m && m->laserCount() > 0;
  if (slowed == slowed_) return;
  slowed_ = slowed;
  (slowed ? OnSlowStartFx : OnSlowEndFx).Invoke();
}

}  // namespace haunt
