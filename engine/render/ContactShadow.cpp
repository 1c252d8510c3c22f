/*
 * Lists the disc with the render system only while it is enabled.
 */
#include "engine/render/ContactShadow.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace haunt {

HAUNT_REGISTER(ContactShadow) {
  t.Field("radius", &ContactShadow::radius);
  t.Field("opacity", &ContactShadow::opacity);
  t.Field("ground", &ContactShadow::ground);
  t.Field("fadeHeight", &ContactShadow::fadeHeight);
}

void ContactShadow::OnEnable() {
  world().GetSystem<RenderSystem>().Add(this);
}

void ContactShadow::OnDisable() {
  // The lookup may find no render system, and then there is nothing to leave.
  if (auto* r = world().FindSystem<RenderSystem>()) r->Remove(this);
}

}  // namespace haunt
