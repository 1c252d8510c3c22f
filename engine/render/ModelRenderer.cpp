/*
 * Prepares a model for drawing: the model is loaded once, its meshes are listed as parts, and a
 * palette of joint matrices is rebuilt on each later call. Prepare drives it all and must run
 * before parts() or palette() are read. It poses from the bone objects when one of them has left
 * its rest, otherwise from the animator's clip. The draw meshes live in a per-world cache, so
 * renderers of one model point at the same lists.
 */
#include "engine/render/ModelRenderer.h"

#include <functional>
#include <map>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonPose.h"
#include "engine/assets/ModelLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace haunt {

HAUNT_REGISTER(ModelRenderer) {
  t.Field("model", &ModelRenderer::model);
  t.Field("variants", &ModelRenderer::variants);
  t.Field("crossFade", &ModelRenderer::crossFade);
  t.Field("node", &ModelRenderer::node);
}

namespace {

// The draw meshes of each loaded model, shared by all its renderers (and so by their GPU buffers).
class ModelMeshes : public WorldSystem {
 public:
  explicit ModelMeshes(World& world) : WorldSystem(world) {}
  const std::vector<Mesh>& For(const Model& m) {
    // The model's address is the key. A null slot means not built yet, so a model without meshes
    // is still built only once. The list never grows afterwards, which keeps the Mesh pointers
    // held in parts_ valid.
    auto& slot = meshes_[&m];
    if (!slot) {
      slot = std::make_unique<std::vector<Mesh>>();
      // One draw mesh per source mesh, in the same order: Prepare pairs the two lists by index.
      for (const ModelMesh& src : m.meshes) {
        Mesh& d = slot->emplace_back();
        d.name = src.name;
        d.shape = MeshShape::Triangles;
        d.vertices = src.positions;
        d.normals = src.normals;
        d.colors = src.colors;
        d.joints = src.joints;
        d.weights = src.weights;
        d.triangles.assign(src.indices.begin(), src.indices.end());
        d.isStatic = true;
      }
    }
    return *slot;
  }

 private:
  std::map<const Model*, std::unique_ptr<std::vector<Mesh>>> meshes_;
};

// Depth first, and the first match wins; `t` itself is not tested. Null when nothing below has the
// name.
const Transform* FindBelow(const Transform& t, const std::string& name) {
  for (const Transform* c : t.children()) {
    if (c->gameObject().name() == name) return c;
    if (const Transform* f = FindBelow(*c, name)) return f;
  }
  return nullptr;
}

bool Near(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c)
    if (glm::any(glm::greaterThan(glm::abs(a[c] - b[c]), glm::vec4(1e-4f)))) return false;
  return true;
}

}  // namespace

std::string ModelRenderer::ModelPath() const {
  if (variants.empty()) return model;
  // The names from the scene's root down: each placed character's own name is in it.
  std::string path;
  for (const Transform* t = &transform(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  // The unsigned cast keeps the remainder in range: a hash of 7 with three variants picks index 1.
  // Reordering or resizing the list changes the picks, as does renaming or reparenting an object
  // on the path.
  return variants[uint32_t(Animator::StringToHash(path)) % variants.size()];
}

bool ModelRenderer::Prepare() {
  // Set before loading, so a failed load is not retried on every draw; changing `model`,
  // `variants` or `node` after this has no effect on what is drawn.
  if (!triedLoad_) {
    triedLoad_ = true;
    const std::string path = ModelPath();
    if (!path.empty()) loaded_ = world().GetSystem<ModelLibrary>().Load(path);
    if (loaded_) {
      const std::vector<Mesh>& meshes = world().GetSystem<ModelMeshes>().For(*loaded_);
      for (size_t i = 0; i < meshes.size(); ++i) {
        const ModelMesh& src = loaded_->meshes[i];
        if (node.empty())
          parts_.push_back({&meshes[i], src.place});
        else if (src.node == node)
          parts_.push_back({&meshes[i], glm::mat4(1)});
      }
      if (!node.empty() && parts_.empty())
        world().log().Warning("ModelRenderer: " + path + " has no node \"" + node + "\" (check the name)");
    }
    if (loaded_ && loaded_->skeleton.size()) {
      const Skeleton& s = loaded_->skeleton;
      // The rest pose is whatever the bone objects hold on this first call, taken relative to this
      // object.
      const glm::mat4 toLocal = glm::inverse(transform().localToWorld());
      bones_.assign(s.size(), nullptr);
      boneRest_.assign(s.size(), glm::mat4(1));
      for (size_t j = 0; j < s.size(); ++j)
        if ((bones_[j] = FindBelow(transform(), s.names[j])))
          boneRest_[j] = toLocal * bones_[j]->localToWorld();
      RestPose(s, local_);
    }
  }
  if (!loaded_) return false;
  const Skeleton& s = loaded_->skeleton;
  if (!s.size()) {
    palette_.clear();
    return true;
  }
  if (BodiesMoved())
    PoseFromBodies(s);
  else
    PoseFromAnimator(s);
  return true;
}

// Compares in this object's space, so walking or turning the whole character does not count; a
// single moved bone is enough.
bool ModelRenderer::BodiesMoved() {
  const glm::mat4 toLocal = glm::inverse(transform().localToWorld());
  for (size_t j = 0; j < bones_.size(); ++j)
    if (bones_[j] && !Near(toLocal * bones_[j]->localToWorld(), boneRest_[j])) return true;
  return false;
}

void ModelRenderer::PoseFromBodies(const Skeleton& s) {
  // A joint on a body moves as the body has moved from its rest; one without follows its parent.
  const glm::mat4 toLocal = glm::inverse(transform().localToWorld());
  palette_.assign(s.size(), glm::mat4(1));
  // Relies on `order` listing parents before children, since a joint without a body copies its
  // parent's finished matrix. A bone resting at height 1 and now at 1.5 gives a shift of 0.5, so a
  // vertex at 1.2 lands at 1.7.
  for (int j : s.order) {
    const size_t u = size_t(j);
    if (bones_[u])
      palette_[u] = toLocal * bones_[u]->localToWorld() * glm::inverse(boneRest_[u]);
    else if (s.parent[u] >= 0)
      palette_[u] = palette_[size_t(s.parent[u])];
  }
  lastState_.clear();  // the animation starts fresh once the body hands back
}

void ModelRenderer::PoseFromAnimator(const Skeleton& s) {
  // Starts from rest because local_ still holds the last call's sample; a state with no clip of
  // its name stays in this pose.
  RestPose(s, local_);
  const Animator* anim = GetComponent<Animator>();
  const double now = world().time().time;
  if (anim && anim->controllerAsset()) {
    const std::string& state = anim->currentStateName();
    const AnimatorController& c = *anim->controllerAsset();
    const int si = c.FindState(state);
    const bool loop = si >= 0 && c.states[size_t(si)].loop;
    if (const AnimationClip* clip = loaded_->FindClip(state))
      SampleClip(*clip, anim->stateTime(), loop, local_);
    if (state != lastState_) {
      if (!lastState_.empty() && crossFade > 0) {
        // blended_ is still the pose of the previous call here, so a state change in the middle of
        // a fade continues from what was last shown.
        fadeFrom_ = blended_;
        fadeStart_ = now;
      }
      lastState_ = state;
    }
  }
  // With crossFade 0.15, 0.06 s after the change gives t = 0.4. No fade, or a zero crossFade,
  // gives 1 and avoids the division.
  const float t = fadeStart_ >= 0 && crossFade > 0 ? float((now - fadeStart_) / crossFade) : 1.f;
  if (t < 1.f && fadeFrom_.size() == local_.size())
    BlendPoses(fadeFrom_, local_, t, blended_);
  else
    blended_ = local_;
  LocalToModel(s, blended_, modelSpace_);
  SkinPalette(s, modelSpace_, palette_);
}

}  // namespace haunt
