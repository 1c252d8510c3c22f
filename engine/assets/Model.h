#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_precision.hpp>
#include <string>
#include <vector>

namespace haunt {

// A model read from a binary glTF file, in the world's frame (left-handed: the file's x is mirrored),
// as plain data: what the renderer draws and what the animation samples. Nothing here knows the file format.

// Triangles of one primitive, in its node's space (`place` puts them in the model's; a skinned mesh is
// placed by its joints and has none). Colours are the vertex colours times the material's base colour (white
// when the file has neither); a skinned mesh has four joints (indices into Skeleton::joints) and
// weights per vertex.
struct ModelMesh {
  std::string name;
  std::string node;  // the file's node that holds it: a designer can draw one node alone (a vase's piece)
  glm::mat4 place{1};
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colors;
  std::vector<glm::u16vec4> joints;
  std::vector<glm::vec4> weights;
  std::vector<uint32_t> indices;
  bool skinned() const { return !joints.empty(); }
};

struct JointPose {
  glm::vec3 translation{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
  glm::mat4 Matrix() const;
};

// The skin's joints in file order. `parent` is an index into the same list (-1 for a root); `order`
// lists every joint after its parent, the order in which local poses become model-space ones.
// `rootTransform` is what the file puts above the roots (the armature's own node).
struct Skeleton {
  std::vector<std::string> names;
  std::vector<int> parent;
  std::vector<JointPose> rest;
  std::vector<glm::mat4> inverseBind;
  std::vector<int> order;
  glm::mat4 rootTransform{1};
  size_t size() const { return names.size(); }
  // The joint's index, -1 when there is none of that name.
  int Find(const std::string& name) const;
};

// One animated property of one joint: key times in seconds and a value per key (xyz for translation
// and scale, xyzw for rotation), linear between keys (step when `step`).
struct ClipChannel {
  enum class Path { Translation, Rotation, Scale };
  int joint = -1;
  Path path = Path::Rotation;
  bool step = false;
  std::vector<float> times;
  std::vector<glm::vec4> values;
};

struct AnimationClip {
  std::string name;
  float duration = 0;  // the last key's time
  std::vector<ClipChannel> channels;
};

struct Model {
  std::string path;  // the resource path it was loaded from
  std::vector<ModelMesh> meshes;
  Skeleton skeleton;  // empty for a rigid model
  std::vector<AnimationClip> clips;
  // The clip of that name, null when there is none.
  const AnimationClip* FindClip(const std::string& name) const;
};

}  // namespace haunt
