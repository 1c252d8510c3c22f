#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Model.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace haunt {

class Transform;

// Draws a model file (data/models/<name>.glb) with its materials' colour over the model's vertex colours.
// A skinned model is posed each time it is drawn, never in the simulation:
// - while a bone object below (an object named like a joint) has left its rest pose, that is a ragdoll
//   at work: each such joint follows its object, joints without one follow their parent;
// - otherwise the Animator on this object picks the clip named like its current state at the state's
//   clip time (looping as the state loops), blending from the previous pose over `crossFade` seconds;
// - without an animator the model stands in its rest pose.
// The model is loaded on the first draw; a missing one draws nothing (the load logs why).
class ModelRenderer : public MeshRenderer {
  HAUNT_TYPE(ModelRenderer, MeshRenderer)
 public:
  std::string model;  // resource path, "models/CitizenA"
  // When not empty, the model is one of these, picked by the names on the object's path from the scene's root
  // (a stable pick: citizens placed in a level differ, look the same on every run and never draw on the
  // random stream).
  std::vector<std::string> variants;
  float crossFade = 0.15f;
  // When set, only the meshes of the file's node of that name, in the node's own space (a piece of a
  // pre-broken prop drawn on the piece's object).
  std::string node;

  // A mesh to draw and where it sits in this object's space.
  struct Part {
    const Mesh* mesh;
    glm::mat4 place;
  };

  // The path drawn: `model`, or the variant picked.
  std::string ModelPath() const;
  // Loads and poses the model for this frame; false when there is nothing to draw.
  bool Prepare();
  const Model* loaded() const { return loaded_; }
  // Valid after Prepare: the meshes (shared by every renderer of the model) and the palette (empty for
  // a rigid model).
  const std::vector<Part>& parts() const { return parts_; }
  std::span<const glm::mat4> palette() const { return palette_; }

 private:
  void PoseFromBodies(const Skeleton& s);
  void PoseFromAnimator(const Skeleton& s);
  bool BodiesMoved();

  const Model* loaded_ = nullptr;
  std::vector<Part> parts_;
  bool triedLoad_ = false;
  // Bone objects by joint (null where none) and their rest pose relative to this object.
  std::vector<const Transform*> bones_;
  std::vector<glm::mat4> boneRest_;
  std::vector<JointPose> local_, fadeFrom_, blended_;
  std::vector<glm::mat4> modelSpace_, palette_;
  std::string lastState_;
  double fadeStart_ = -1;
};

}  // namespace haunt
