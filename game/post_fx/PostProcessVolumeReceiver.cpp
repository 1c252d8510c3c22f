/*
 * Blends the camera's live profile towards a volume's and can put the camera's own look back.
 * OnStart takes a snapshot of the profile, which SetValues passes to each blend and ResetValues
 * restores. Both go through Target, which gives null until OnStart has found a profile, so earlier
 * calls from volumes do nothing.
 */
#include "game/post_fx/PostProcessVolumeReceiver.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/post_fx/PostProcessVolume.h"

namespace haunt {

HAUNT_REGISTER(PostProcessVolumeReceiver) {}

void PostProcessVolumeReceiver::OnStart() {
  auto* cam = GetComponent<Camera>();
  if (!cam || !cam->profile()) {
    world().log().Error("No Post ProcessingProfile added to camera!");
    return;
  }
  // The camera already renders with its own copy of the profile; that copy is what the blend writes.
  _profileOriginal = *cam->profile();
  working_ = PostProcessProfile();
  // Colour grading is the one group whose working record starts from the camera's settings; the
  // others start from defaults.
  working_.colorGrading.settings = _profileOriginal.colorGrading.settings;
  // Reached only when a profile was found; the early return above leaves the receiver inert.
  ready_ = true;
  // Kinematic, so the camera rig keeps moving it; its trigger meets the volumes.
  if (auto* body = GetComponent<Rigidbody>()) {
    body->isKinematic = true;
    body->useGravity = false;
  }
  if (auto* col = GetComponent<Collider>()) col->isTrigger = true;
}

PostProcessProfile* PostProcessVolumeReceiver::Target() const {
  // Fetches the camera and its profile on every call instead of keeping a pointer that could go
  // stale.
  auto* cam = ready_ ? GetComponent<Camera>() : nullptr;
  return cam ? cam->profile() : nullptr;
}

// Gives "inert" without a target profile and "plain" when none of the five groups below is active.
std::string PostProcessVolumeReceiver::ReportState() const {
  const PostProcessProfile* p = Target();
  if (!p) return "inert";
  std::string out;
  auto add = [&out](const char* name, bool on, float v) {
    if (!on) return;
    char buf[48];
    // The leading space is added from the second entry on, as in "vignette 0.85 grain 0.20". An
    // entry too long for the buffer is cut short.
    std::snprintf(buf, sizeof buf, "%s%s %.2f", out.empty() ? "" : " ", name, v);
    out += buf;
  };
  add("bloom", p->bloom.active, p->bloom.settings.intensity);
  add("grading", p->colorGrading.active, p->colorGrading.settings.saturation);
  add("vignette", p->vignette.active, p->vignette.settings.intensity);
  add("grain", p->grain.active, p->grain.settings.intensity);
  add("chromatic", p->chromaticAberration.active, p->chromaticAberration.settings.intensity);
  return out.empty() ? "plain" : out;
}

void PostProcessVolumeReceiver::SetValues(const PostProcessVolume& volume, float percentage) {
  if (PostProcessProfile* target = Target())
    PostProcessProfile::ApplyVolume(*target, _profileOriginal, volume.profile, percentage, working_);
}

void PostProcessVolumeReceiver::ResetValues() {
  if (PostProcessProfile* target = Target()) PostProcessProfile::Reset(*target, _profileOriginal);
}

}  // namespace haunt
