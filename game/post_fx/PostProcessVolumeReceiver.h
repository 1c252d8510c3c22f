#pragma once
#include "engine/core/Component.h"
#include "engine/core/StateReport.h"
#include "engine/render/PostProcessProfile.h"

namespace haunt {

class PostProcessVolume;

// On the camera: keeps the camera's own profile and renders with a copy that the volumes it
// stands in blend towards their look. Without a profile on the camera it stays inert.
class PostProcessVolumeReceiver : public Component, public StateReport {
  HAUNT_TYPE(PostProcessVolumeReceiver, Component)
 public:
  void SetValues(const PostProcessVolume& volume, float percentage);
  void ResetValues();
  bool inert() const { return !ready_; }
  const PostProcessProfile& original() const { return _profileOriginal; }
  // The groups the camera renders with now and how far each differs from its own: "vignette 0.85".
  std::string ReportState() const override;

 protected:
  void OnStart() override;

 private:
  PostProcessProfile* Target() const;
  PostProcessProfile _profileOriginal;
  PostProcessProfile working_;  // the blend's per-group working records, kept between blends
  bool ready_ = false;
};

}  // namespace haunt
