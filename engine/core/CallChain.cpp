/*
 * Builds the readable path of an object in the hierarchy and trips the cut that silences a runaway
 * chain of nested calls.
 */
#include "engine/core/CallChain.h"

#include "engine/core/GameObject.h"

namespace haunt {

std::string CallChain::PathOf(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* t = go.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

void CallChain::Cut(World& world, const std::string& where) {
  // Set ahead of the duplicate check, so a place already reported still stops its chain.
  state_->cut = true;
  if (!state_->reported.insert(where).second) return;
  world.log().Error(where + ": " + std::to_string(kMaxDepth) +
                    " wired calls nested in one frame, a cycle of hooks, transitions or triggers; "
                    "cut here (make one of them not lead back to the other)");
}

}  // namespace haunt
