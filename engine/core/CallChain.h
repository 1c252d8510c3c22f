#pragma once
#include <set>
#include <string>

#include "engine/core/World.h"

namespace haunt {

class GameObject;

// Designer-wired calls (hook calls, AI graph transitions, trigger raises) can call each other in a
// cycle within one frame: a button whose click clicks itself, two states whose exits lead to each
// other. Each such call holds a CallChain while it runs. Past kMaxDepth nested calls the chain is
// cut: one error names where (once per place and world), and every wired call returns at once until the
// outermost one has returned, so a cycle that branches cannot multiply its calls on the way back either.
class CallChain {
 public:
  static constexpr int kMaxDepth = 48;

  // `where` describes the call ("hook call Click on \"Button\""); it is asked only when cutting.
  template <class Where>
  CallChain(World* world, Where&& where) : state_(world ? &world->Statics<State>() : nullptr) {
    if (!state_) return;
    if (!state_->cut && state_->depth >= kMaxDepth) Cut(*world, where());
    ok_ = !state_->cut;
    ++state_->depth;
  }
  ~CallChain() {
    if (state_ && --state_->depth == 0) state_->cut = false;
  }
  CallChain(const CallChain&) = delete;
  CallChain& operator=(const CallChain&) = delete;

  // "Level/Townsfolk/Watchman 1": where an object sits, for the cut's message.
  static std::string PathOf(const GameObject& go);

  // False when the call must do nothing: the chain it is part of was cut.
  explicit operator bool() const { return ok_; }

 private:
  struct State {
    int depth = 0;
    bool cut = false;
    std::set<std::string> reported;  // a cycle met every frame is told once
  };
  void Cut(World& world, const std::string& where);

  State* state_;
  bool ok_ = true;
};

}  // namespace haunt
