/*
 * Turns keyframed clips into the matrices a skinned draw needs. A caller fills a local pose with
 * RestPose, lets SampleClip overwrite the animated joints, may mix two such poses with BlendPoses,
 * then runs the result through LocalToModel and SkinPalette. Nothing is kept between calls.
 * SampleClip writes only to joints already present in its vector, so the pose must be sized first.
 */
#include "engine/anim/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace haunt {

void RestPose(const Skeleton& s, std::vector<JointPose>& local) {
  local = s.rest;
}

namespace {
glm::quat AsQuat(glm::vec4 v) {
  return glm::quat(v.w, v.x, v.y, v.z);
}

glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0.f) b = -b;  // the short way round
  return glm::normalize(
      glm::quat(glm::mix(a.w, b.w, t), glm::mix(a.x, b.x, t), glm::mix(a.y, b.y, t), glm::mix(a.z, b.z, t)));
}

// The channel's value at `t`, between the keys around it.
glm::vec4 Sample(const ClipChannel& c, float t, bool& isQuat) {
  isQuat = c.path == ClipChannel::Path::Rotation;
  const auto& ts = c.times;
  // Times outside the keys hold the end values. These returns also guarantee that i below lies
  // between 1 and the last index.
  if (t <= ts.front()) return c.values.front();
  if (t >= ts.back()) return c.values.back();
  // With keys at 0, 0.5 and 1 and t = 0.7, i is 2 and f becomes 0.2 / 0.5 = 0.4.
  const size_t i = size_t(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());  // ts[i-1] <= t < ts[i]
  const float span = ts[i] - ts[i - 1];
  const float f = c.step || span <= 0.f ? 0.f : (t - ts[i - 1]) / span;
  if (isQuat) {
    glm::quat q = Nlerp(AsQuat(c.values[i - 1]), AsQuat(c.values[i]), f);
    return {q.x, q.y, q.z, q.w};
  }
  return glm::mix(c.values[i - 1], c.values[i], f);
}
}  // namespace

void SampleClip(const AnimationClip& clip, float time, bool loop, std::vector<JointPose>& local) {
  float t = time;
  if (loop && clip.duration > 0.f) {
    // fmod keeps the sign of the time: -0.25 in a 1 s clip stays -0.25 and is lifted to 0.75.
    t = std::fmod(time, clip.duration);
    if (t < 0.f) t += clip.duration;
  }
  for (const ClipChannel& c : clip.channels) {
    // Sample reads the first and last key, so a channel without keys must be skipped here.
    if (c.joint < 0 || size_t(c.joint) >= local.size() || c.times.empty()) continue;
    bool isQuat = false;
    const glm::vec4 v = Sample(c, t, isQuat);
    JointPose& p = local[size_t(c.joint)];
    switch (c.path) {
      case ClipChannel::Path::Translation:
        p.translation = glm::vec3(v);
        break;
      case ClipChannel::Path::Rotation:
        p.rotation = glm::normalize(AsQuat(v));
        break;
      case ClipChannel::Path::Scale:
        p.scale = glm::vec3(v);
        break;
    }
  }
}

void BlendPoses(const std::vector<JointPose>& a, const std::vector<JointPose>& b, float t,
                std::vector<JointPose>& out) {
  const size_t n = std::min(a.size(), b.size());
  out.resize(n);
  t = std::clamp(t, 0.f, 1.f);
  for (size_t j = 0; j < n; ++j) {
    out[j].translation = glm::mix(a[j].translation, b[j].translation, t);
    out[j].rotation = Nlerp(a[j].rotation, b[j].rotation, t);
    out[j].scale = glm::mix(a[j].scale, b[j].scale, t);
  }
}

void LocalToModel(const Skeleton& s, const std::vector<JointPose>& local, std::vector<glm::mat4>& model) {
  model.assign(s.size(), glm::mat4(1));
  // s.order puts parents first, so model[p] is final when its child multiplies by it.
  for (int j : s.order) {
    const glm::mat4 l = size_t(j) < local.size() ? local[size_t(j)].Matrix() : glm::mat4(1);
    const int p = s.parent[size_t(j)];
    model[size_t(j)] = (p >= 0 ? model[size_t(p)] : s.rootTransform) * l;
  }
}

void SkinPalette(const Skeleton& s, const std::vector<glm::mat4>& model, std::vector<glm::mat4>& palette) {
  palette.resize(s.size());
  for (size_t j = 0; j < s.size(); ++j) palette[j] = model[j] * s.inverseBind[j];
}

}  // namespace haunt
