#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace haunt {

class GameObject;
class Transform;

// A new instance of the template data/<templatePath>.json, built and wired before
// its hooks run. It goes under `parent` (in the parent's scene) or at the root of
// the active scene, with the template root's pose taken as local to where it lands.
// Null, with the error logged, when the template is missing or broken.
GameObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);
// The same, placed at the world `position` and `rotation`.
GameObject* Instantiate(const std::string& templatePath, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

// A copy of a live tree: objects, active flags, layers, local poses and components
// with their serialized fields. References into the original tree point into the
// copy; references outside it stay as they are. Hooks run as for a new object.
// Without a parent the copy keeps the original's world pose; under a parent it
// keeps the original's local pose.
GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace haunt
