/*
 * Catches data errors logged during start-up, and manages a temporary folder. The watch's log sink
 * keeps the first matching error, while its scene callback marks when start-up ends. Both share
 * one state block with the object.
 */
#include "app/common/StartupWatch.h"

#include <stdlib.h>

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "game/framework/GameStartPoint.h"

namespace haunt {

StartupWatch::StartupWatch(World& world, const std::string& dataRoot) {
  std::string prefix = dataRoot;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  world.log().AddSink([s = state_, prefix](LogLevel level, std::string_view msg) {
    if (s->watching && s->reason.empty() && level == LogLevel::Error &&
        msg.find(prefix) != std::string_view::npos)
      s->reason = std::string(msg);
  });
  world.GetSystem<SceneManager>().onSceneEvent.Add(
      state_.get(), [s = state_](const std::string& op, const std::string&, LoadSceneMode mode) {
        if (op == "activate" && mode == LoadSceneMode::Single && GameStartPoint::IsInitialized())
          s->activated = true;
      });
}

void StartupWatch::Update() {
  // The watch ends here, not in the callback, so errors logged later in the activating frame still
  // count.
  if (state_->activated) state_->watching = false;
}

TempFolder::~TempFolder() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Make() {
  if (path_.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "haunt-XXXXXX").string();
    // mkdtemp fills in the Xs within `tmpl`; on failure path_ stays empty, so a later call tries
    // again.
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  return path_.string();
}

}  // namespace haunt
