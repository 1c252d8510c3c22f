/*
 * Compares models with what the scene objects using them expect. CheckModelsIn visits the
 * renderers of a scene and passes their models to CheckOne, which looks for the named node, the
 * animator's clips and the ragdoll's bones. Findings go to the world's log with the file and
 * object path; nothing is returned.
 */
#include "app/sim/ModelCheck.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ModelLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ModelRenderer.h"

namespace haunt {

namespace {

// A clip may end up to a frame off its state's length (30 frames a second) before events drift.
constexpr float kLengthSlack = 1.f / 30.f + 1e-3f;

// Climbs from the object to its root, putting each name in front, which gives a path such as
// "/Level/Ghost/Body".
std::string PathOf(const GameObject& go) {
  std::string p;
  for (const Transform* t = &go.transform(); t; t = t->parent()) p = "/" + t->gameObject().name() + p;
  return p;
}

std::string Seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g s", double(s));
  return buf;
}

void CheckOne(World& world, const ModelRenderer& r, const std::string& modelPath, const std::string& where) {
  Logger& log = world.log();
  // A model that does not load ends the check here, since the tests below all read from it.
  const Model* m = world.GetSystem<ModelLibrary>().Load(modelPath);
  if (!m) {
    log.Error(where + ": model \"" + modelPath + "\" does not load");
    return;
  }
  const std::string model = "model " + modelPath;
  // An empty node name asks for no particular node, so there is nothing to look for.
  if (!r.node.empty()) {
    bool found = false;
    for (const ModelMesh& mesh : m->meshes) found = found || mesh.node == r.node;
    if (!found) log.Error(where + ": " + model + " has no node \"" + r.node + "\"");
  }
  const GameObject& go = r.gameObject();
  if (const Animator* anim = go.GetComponent<Animator>(); anim && !anim->controller.empty()) {
    const auto* c = world.GetSystem<AssetDatabase>().Load<AnimatorController>(anim->controller);
    if (c && !m->skeleton.size()) log.Error(where + ": " + model + " has no skeleton for its animator");
    if (c && m->skeleton.size())
      for (const AnimatorState& s : c->states) {
        // A state finds its clip by sharing its name. A length of 0 or less skips the comparison.
        // The slack is about 0.034 s, so for a 1 s state a clip of 1.03 s passes and one of 1.04 s
        // is reported.
        const AnimationClip* clip = m->FindClip(s.name);
        if (!clip)
          log.Error(where + ": " + model + " lacks the clip \"" + s.name + "\" that " + anim->controller +
                    " plays");
        else if (s.length > 0 && std::abs(clip->duration - s.length) > kLengthSlack)
          log.Error(where + ": " + model + " clip \"" + s.name + "\" lasts " + Seconds(clip->duration) +
                    ", the " + anim->controller + " state " + Seconds(s.length) +
                    " (its events would miss their frames)");
      }
  }
  bool ragdoll = false;
  // Recognised by type name. The body on the object itself is left out below, as it need not match
  // a bone; those further down must carry a bone's name.
  for (const auto& comp : go.components()) ragdoll = ragdoll || comp->Type().name() == "Ragdoll";
  if (ragdoll)
    for (const Rigidbody* bone : go.GetComponentsInChildren<Rigidbody>(true))
      if (&bone->gameObject() != &go && m->skeleton.Find(bone->gameObject().name()) < 0)
        log.Error(where + ": " + model + " lacks the bone \"" + bone->gameObject().name() +
                  "\" the ragdoll moves");
}

}  // namespace

// The result is dropped, so this adds no message of its own to whatever the load logs.
void CheckModelFile(World& world, const std::string& path) {
  world.GetSystem<ModelLibrary>().Load(path);
}

void CheckModelsIn(World& world, const Scene& scene, const std::string& file) {
  for (const GameObject* go : scene.Objects())
    for (const ModelRenderer* r : go->GetComponents<ModelRenderer>()) {
      const std::string where = file + ": " + PathOf(*go);
      // When variants are given they are checked in place of the model field, which is then not
      // looked at.
      if (r->variants.empty())
        CheckOne(world, *r, r->model, where);
      else
        for (const std::string& v : r->variants) CheckOne(world, *r, v, where);
    }
}

}  // namespace haunt
