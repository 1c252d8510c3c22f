/*
 * Binds the components' members to the keys that scene files use, and lets Probe add a line to its
 * world's HookLog when created or destroyed.
 */
#include "tests/engine/assets/TestComponents.h"

#include <nlohmann/json.hpp>

namespace haunt::test {

HAUNT_REGISTER(Probe) {
  t.Field("value", &Probe::value);
  t.Field("other", &Probe::other);
  t.Field("target", &Probe::target);
  t.Field("list", &Probe::list);
}
HAUNT_REGISTER(Mover) {
  t.Field("speed", &Mover::speed);
  t.Field("probe", &Mover::probe);
}

HAUNT_REGISTER(Shape) {
  t.Field("type", &Shape::type);
  t.Field("id", &Shape::id);
}

void Probe::OnCreate() {
  // Unset references print as "-", so the log shows whether wiring came first.
  HookLog::Of(world()).push_back("create " + name() + " other=" + (other ? other->name() : "-") +
                                 " target=" + (target ? target->name() : "-"));
}

void Probe::OnDestroy() {
  HookLog::Of(world()).push_back("destroy " + name());
}

}  // namespace haunt::test
