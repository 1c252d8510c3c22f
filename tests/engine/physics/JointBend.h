#pragma once
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"

namespace haunt::test {

// How far a jointed body is turned from its rest pose against its connected body, split the way
// the joint limits it: twist about `axis`, then the swing left over, whose cone is an ellipse with
// swingLimit1 about `swingAxis` and swingLimit2 about the axis perpendicular to both (degrees).
struct JointBend {
  float twist = 0, swing = 0;
  float swing1 = 0, swing2 = 0;  // the swing's parts about swingAxis and about the third axis
  float excess = 0;              // the most either lies beyond its limit (negative inside)
  float usage = 0;               // the larger of twist and swing as a fraction of its limit
};

// `rest` is the body's rotation in the connected body's frame at rest.
inline JointBend Bend(const CharacterJoint& j, const glm::quat& rest) {
  const Rigidbody* own = j.GetComponent<Rigidbody>();
  const Rigidbody* other = j.connectedBody.Get();
  JointBend b;
  if (!own || !other) return b;
  // The joint's frame in its body: x along the twist axis, y along the swing axis.
  glm::vec3 x = glm::normalize(j.axis);
  glm::vec3 y = glm::normalize(j.swingAxis - x * glm::dot(j.swingAxis, x));
  glm::quat frame = glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
  glm::quat turn = glm::inverse(other->transform().rotation() * rest) * own->transform().rotation();
  glm::quat q = glm::inverse(frame) * turn * frame;
  if (q.w < 0) q = -q;
  glm::quat t = glm::normalize(glm::quat(q.w, q.x, 0, 0));
  glm::quat s = q * glm::inverse(t);
  if (s.w < 0) s = -s;
  auto angle = [](float halfCos) { return glm::degrees(2.f * std::acos(std::min(std::abs(halfCos), 1.f))); };
  b.twist = angle(t.w);
  b.swing = angle(s.w);
  // The ellipse's radius in the direction the swing turns about.
  float sy = s.y, sz = s.z, len = std::sqrt(sy * sy + sz * sz);
  b.swing1 = len > 1e-6f ? b.swing * std::abs(sy) / len : 0.f;
  b.swing2 = len > 1e-6f ? b.swing * std::abs(sz) / len : 0.f;
  float reach = j.swingLimit1;
  if (len > 1e-6f) {
    float cy = sy / len / j.swingLimit1, cz = sz / len / j.swingLimit2;
    reach = 1.f / std::sqrt(cy * cy + cz * cz);
  }
  b.excess = std::max(b.twist - j.twistLimit, b.swing - reach);
  b.usage = std::max(b.twist / j.twistLimit, b.swing / reach);
  return b;
}

}  // namespace haunt::test
