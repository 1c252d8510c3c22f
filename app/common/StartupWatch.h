#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace haunt {

class World;

// Watches the start-up for data that cannot be loaded: the first error the loaders log
// about a file under the data root, until the first gameplay scene is active. A bad file
// met then is a start-up failure (exit status 3), as a bad first scene is.
class StartupWatch {
 public:
  StartupWatch(World& world, const std::string& dataRoot);
  // Call once a frame: ends the watch once start-up is over.
  void Update();
  bool failed() const { return !state_->reason.empty(); }
  const std::string& reason() const { return state_->reason; }

 private:
  // Shared with the world's callbacks, which may outlive this object.
  struct State {
    std::string reason;
    bool watching = true;
    bool activated = false;  // a single-mode scene activated once start-up was done
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A private temporary folder, removed with its contents when this goes.
class TempFolder {
 public:
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();
  // Makes the folder (once) and returns its path; empty when it cannot be made.
  std::string Make();

 private:
  std::filesystem::path path_;
};

}  // namespace haunt
