#pragma once
#include "engine/core/Event.h"
#include "game/framework/Singleton.h"

namespace haunt {

// The overall start-up progress, 0 to 1, and who is told when it is set.
class LoadingSceneProgressor : public Singleton<LoadingSceneProgressor> {
  HAUNT_TYPE(LoadingSceneProgressor, Singleton<LoadingSceneProgressor>)
 public:
  // Called with the stored value on every set, changed or not.
  Event<float> OnProgressChanged;

  void Initialize() override { SetProgress(0); }
  void AddProgress(float value) { SetProgress(progress + value); }
  // Clamps to [0, 1].
  void SetProgress(float value);
  float GetProgress() const { return progress; }

 protected:
  void OnDestroy() override { OnProgressChanged.Clear(); }

 private:
  float progress = 0;
};

}  // namespace haunt
