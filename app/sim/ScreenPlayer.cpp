#include "app/sim/ScreenPlayer.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace haunt {

void ScreenPlayer::Touch(Input& input, const TouchEvent& e, double now) {
  input.Push(e);
  // A queued touch is applied in the frame that steps past `now`; a script step a millisecond
  // later lands in that same frame (frames are longer than that).
  if (recording_) kept_.push_back({now + 0.001, e});
}

std::string ScreenPlayer::RecordedScript() const {
  std::string out = "[\n";
  for (size_t i = 0; i < kept_.size(); ++i) {
    const Kept& k = kept_[i];
    const char* action = k.e.action == TouchAction::Down ? "down"
                         : k.e.action == TouchAction::Up ? "up"
                                                         : "move";
    char t[32];
    std::snprintf(t, sizeof t, "%.4f", k.t);
    // Positions exactly as they were queued, so the script replays the same play.
    nlohmann::ordered_json step = {{"t", nlohmann::ordered_json::parse(t)},
                                   {"touch", action},
                                   {"x", double(k.e.position.x)},
                                   {"y", double(k.e.position.y)}};
    out += "  " + step.dump() + (i + 1 < kept_.size() ? ",\n" : "\n");
  }
  return out + "]\n";
}

}  // namespace haunt
