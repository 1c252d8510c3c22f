#pragma once
#include <vector>

#include "engine/assets/Model.h"

namespace haunt {

// Skeletal playback in three steps, each a plain function over plain data: sample clips into local joint
// poses, turn those into model-space matrices (parents first), and build the skin palette the renderer
// draws with. Only drawing calls them, so the simulation never pays for a skeleton.

// The skeleton's rest pose.
void RestPose(const Skeleton& s, std::vector<JointPose>& local);
// Writes the clip's animated channels at `time` seconds over `local` (joints the clip leaves alone keep
// what they had). Looping wraps the time over the clip's duration; otherwise it is held at the ends.
void SampleClip(const AnimationClip& clip, float time, bool loop, std::vector<JointPose>& local);
// out = a blended towards b by t (0..1), joint by joint.
void BlendPoses(const std::vector<JointPose>& a, const std::vector<JointPose>& b, float t,
                std::vector<JointPose>& out);
// Each joint's transform in the model's space.
void LocalToModel(const Skeleton& s, const std::vector<JointPose>& local, std::vector<glm::mat4>& model);
// The palette: model-space joint transform times its inverse bind matrix, per joint.
void SkinPalette(const Skeleton& s, const std::vector<glm::mat4>& model, std::vector<glm::mat4>& palette);

}  // namespace haunt
