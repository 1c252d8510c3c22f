/*
 * Creates a live object tree either from a template file, through SceneBuilder, or by copying an
 * existing tree, through TreeCopy. Both routes build the tree unplaced in the target scene, fill
 * its fields and references, set the requested world pose and place it last, so the hooks that
 * follow placement see a finished object. The public overloads only choose the route and pass null
 * pointers when no pose was given.
 */
#include "engine/assets/Instantiate.h"

#include <unordered_map>

#include "engine/assets/SceneBuilder.h"
#include "engine/core/World.h"

namespace haunt {

namespace {

// A parent's scene comes first, so that the new tree shares a scene with the object it hangs from;
// a new scene is made only when there is neither that nor an active one.
Scene& TargetScene(World& world, Transform* parent) {
  if (parent && parent->gameObject().scene()) return *parent->gameObject().scene();
  if (Scene* s = world.activeScene()) return *s;
  return world.CreateScene("Untitled");
}

void SetWorldPose(GameObject& go, const glm::vec3* position, const glm::quat* rotation) {
  // Both pointers are null or both are set, so testing one is enough.
  if (position) go.transform().SetPositionAndRotation(*position, *rotation);
}

GameObject* FromTemplate(const std::string& path, Transform* parent, const glm::vec3* position,
                         const glm::quat* rotation) {
  World& world = World::Current();
  SceneBuilder builder(world, TargetScene(world, parent));
  GameObject* root = builder.BuildTemplate(path, parent);
  if (!root) return nullptr;
  SetWorldPose(*root, position, rotation);
  builder.PlaceAll();
  return root;
}

// Originals to copies, for references between parts of the copied tree.
class TreeCopy : public CloneContext {
 public:
  TreeCopy(World& world, Scene& scene) : world_(world), scene_(scene) {}
  Object* Remap(Object* original) override {
    auto it = copies_.find(original);
    return it == copies_.end() ? original : it->second;
  }

  GameObject& CopyObject(const GameObject& src) {
    GameObject& dst = world_.CreateObjectUnplaced(src.name(), scene_);
    copies_[const_cast<GameObject*>(&src)] = &dst;
    dst.SetActive(src.activeSelf());
    dst.SetLayer(src.layer());
    Transform& t = dst.transform();
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    for (auto& c : src.components()) {
      if (c->destroyed()) continue;
      Component* copy = dst.AddComponent(c->Type());
      if (!copy) {
        world_.log().Warning("Instantiate: " + c->Type().name() + " on " + src.name() +
                             " cannot be created and is left out of the copy");
        continue;
      }
      copy->SetEnabled(c->enabled());
      copies_[c.get()] = copy;
      fieldCopies_.emplace_back(copy, c.get());
    }
    for (auto* child : src.transform().children()) {
      if (child->gameObject().destroyed()) continue;
      // Passing false keeps the local pose the child was just given; the recursion returns the
      // child with its own subtree already attached.
      CopyObject(child->gameObject()).transform().SetParent(&t, false);
    }
    return dst;
  }

  // Fields go after the whole tree exists, so every reference into it has its copy.
  void CopyFields() {
    for (auto& [dst, src] : fieldCopies_) src->Type().CloneFields(*dst, *src, *this);
  }

 private:
  World& world_;
  Scene& scene_;
  std::unordered_map<Object*, Object*> copies_;
  std::vector<std::pair<Component*, const Component*>> fieldCopies_;
};

GameObject* FromOriginal(GameObject& original, Transform* parent, const glm::vec3* position,
                         const glm::quat* rotation) {
  if (original.destroyed()) return nullptr;
  World& world = original.world();
  TreeCopy copy(world, TargetScene(world, parent));
  // Built detached: a parent inside the original would otherwise be copied into itself.
  GameObject& root = copy.CopyObject(original);
  copy.CopyFields();
  if (parent) {
    root.transform().SetParent(parent, false);
  } else {
    // The copy has no parent here, so its local pose is its world pose. An original at local
    // (1,0,0) under an unrotated, unscaled parent at (10,0,0) gives a copy at (11,0,0).
    root.transform().SetLocalPosition(original.transform().position());
    root.transform().SetLocalRotation(original.transform().rotation());
  }
  // An explicit pose is applied after parenting, since attaching with the local values kept would
  // move the copy away from it.
  SetWorldPose(root, position, rotation);
  world.Place(root);
  return &root;
}

}  // namespace

GameObject* Instantiate(const std::string& templatePath, Transform* parent) {
  return FromTemplate(templatePath, parent, nullptr, nullptr);
}

GameObject* Instantiate(const std::string& templatePath, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  return FromTemplate(templatePath, parent, &position, &rotation);
}

GameObject* Instantiate(GameObject& original, Transform* parent) {
  return FromOriginal(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  return FromOriginal(original, parent, &position, &rotation);
}

}  // namespace haunt
