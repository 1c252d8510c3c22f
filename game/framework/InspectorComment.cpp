/*
 * Exposes a designer's note by name, with two methods that set and clear its edit lock.
 */
#include "game/framework/InspectorComment.h"

namespace haunt {

HAUNT_REGISTER(InspectorComment) {
  t.Field("note", &InspectorComment::note);
  t.Field("lockEdit", &InspectorComment::lockEdit);
  t.Method("SaveComment", &InspectorComment::SaveComment);
  t.Method("EditComment", &InspectorComment::EditComment);
}

}  // namespace haunt
