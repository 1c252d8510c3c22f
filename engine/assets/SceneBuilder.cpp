/*
 * Turns scene and template JSON into game objects that stay unplaced until the whole build has
 * succeeded. Objects are built depth first while their ids go into one shared map and their
 * references into a queue per file; the queue is resolved once that file's objects exist. A
 * template instance runs through the same object code with its own file scope and id prefix, and
 * the holding file's values are then laid over it. Mistakes are collected instead of stopping at
 * the first, and one is enough to log the list and destroy the build's roots. After a successful
 * build, PlaceAll must be called to put the objects into the world.
 */
#include "engine/assets/SceneBuilder.h"

#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/DataPath.h"
#include "engine/core/World.h"

namespace haunt {

namespace {

// Parsed template files of one world: an instance is built from the JSON again
// each time, the file is read once.
struct TemplateCache {
  // Keyed by the path as written in the JSON. The shared pointer lets a build keep reading a
  // document even if its entry is erased meanwhile.
  std::unordered_map<std::string, std::shared_ptr<const Json>> files;
};

// A pending {"ref": ...} waiting for the whole file to be built.
struct PendingRef {
  // For id "door" inside instance "c1" this is "c1/door", the form used in the id map.
  std::string key;        // id with the file's prefix
  std::string id;         // as written, for messages
  std::string component;  // optional component type name
  const TypeInfo* want;
  // Called with the found object; not called at all when the lookup fails.
  std::function<void(Object*)> assign;
  // Copied when the reference is read, because the scope's path has moved on by the time it is
  // resolved.
  std::string location;
};

struct Builder;

// One file being read: where its messages point and how its ids are prefixed
// (ids of a template instance "c1" are "c1/<id>" in the file that holds it).
class FileScope : public ReadContext {
  Builder& b_;

 public:
  FileScope(Builder& b, std::string file, std::string prefix)
      : b_(b), file(std::move(file)), prefix(std::move(prefix)) {}
  void Error(const std::string& msg) override;
  void Warning(const std::string& msg) override;
  void ResolveRef(const Json& j, const TypeInfo& want, std::function<void(Object*)> assign) override;
  // Runs `fn` with `key` pushed onto the location.
  template <class F>
  void At(const std::string& key, F&& fn) {
    // The path is a stack of keys used for error locations. A return inside fn leaves only the
    // lambda, so the pop still runs and the next sibling starts from the right place.
    path.push_back(key);
    fn();
    path.pop_back();
  }

  std::string file;
  std::string prefix;
  std::vector<PendingRef> pending;
  FileScope* outer = nullptr;  // the file holding this template's instance, if any
  bool named = true;           // false for the stand-in file of a template built by path
};

}  // namespace

struct SceneBuilder::Impl {
  World& world;
  Scene& scene;
  std::vector<std::string> errors;
  // Finish destroys these on failure and PlaceAll places them on success. Children are not listed.
  std::vector<GameObject*> built;  // top-level objects of this build, in file order
  // Holds both game objects and components under their prefixed ids, so the two kinds share one
  // set of names.
  std::unordered_map<std::string, Object*> ids;
  std::vector<std::string> templateStack;  // for nesting loops
  int anonymous = 0;
  int depth = 0;           // objects above the one being built, across template files
  size_t objectCount = 0;  // objects built so far: templates that include each other blow up
  // Once set, BuildObject returns at once, so the limit is reported a single time instead of for
  // each further object.
  bool overBudget = false;

  Impl(World& w, Scene& s) : world(w), scene(s) {}
};

namespace {

// A scene deeper or larger than this is a data mistake (or a template blow-up), not a level.
constexpr int kMaxObjectDepth = 64;
// The count is raised before the test, so object 100000 is still built and object 100001 is
// refused.
constexpr size_t kMaxObjects = 100000;

const std::vector<std::string>& ObjectKeys() {
  static const std::vector<std::string> keys = {"id",       "name",     "active",   "layer",
                                                "position", "rotation", "scale",    "components",
                                                "children", "template", "overrides"};
  return keys;
}

struct Builder {
  SceneBuilder::Impl& s;

  void Fail(const std::string& msg) { s.errors.push_back(msg); }

  void Register(FileScope& f, const std::string& id, Object* obj) {
    // emplace leaves an existing entry alone, so after a duplicate the id still means the first
    // object.
    if (!s.ids.emplace(f.prefix + id, obj).second) f.Error("duplicate id \"" + id + "\"");
  }

  // name, active, layer and the local pose; absent keys keep what the object has.
  void ApplyObjectProps(GameObject& go, const Json& o, FileScope& f) {
    if (auto it = o.find("name"); it != o.end())
      f.At("name", [&] {
        std::string n;
        json_ops::ReadString(n, *it, f);
        // A value of the wrong type must not rename the object to the empty string n started with.
        if (it->is_string()) go.SetName(n);
      });
    if (auto it = o.find("active"); it != o.end())
      f.At("active", [&] {
        bool on = true;
        json_ops::ReadBool(on, *it, f);
        go.SetActive(on);
      });
    if (auto it = o.find("layer"); it != o.end())
      f.At("layer", [&] {
        int32_t layer = go.layer();
        json_ops::ReadInt(layer, *it, f);
        // An out-of-range number such as 32 is an error and leaves the object's layer as it was.
        if (layer < 0 || layer > 31)
          f.Error("layer must be 0..31");
        else
          go.SetLayer(layer);
      });
    Transform& t = go.transform();
    if (auto it = o.find("position"); it != o.end())
      f.At("position", [&] {
        glm::vec3 p = t.localPosition();
        json_ops::ReadFloats(glm::value_ptr(p), 3, *it, f);
        t.SetLocalPosition(p);
      });
    if (auto it = o.find("rotation"); it != o.end())
      f.At("rotation", [&] {
        glm::quat q = t.localRotation();
        json_ops::ReadQuat(q, *it, f);
        t.SetLocalRotation(q);
      });
    if (auto it = o.find("scale"); it != o.end())
      f.At("scale", [&] {
        glm::vec3 sc = t.localScale();
        json_ops::ReadFloats(glm::value_ptr(sc), 3, *it, f);
        t.SetLocalScale(sc);
      });
  }

  // Goes through SetEnabled, which is why callers list "enabled" among the keys ReadFields is to
  // treat as handled.
  void ReadEnabled(Component& c, const Json& j, FileScope& f) {
    if (auto it = j.find("enabled"); it != j.end())
      f.At("enabled", [&] {
        bool on = true;
        json_ops::ReadBool(on, *it, f);
        c.SetEnabled(on);
      });
  }

  // Also used to add extra components to a finished template instance. A bad entry is reported and
  // skipped, and the remaining entries are still read.
  void BuildComponents(GameObject& go, const Json& o, FileScope& f) {
    auto it = o.find("components");
    if (it == o.end()) return;
    f.At("components", [&] {
      if (!it->is_array()) return f.Error("expected an array");
      for (size_t i = 0; i < it->size(); ++i)
        f.At(std::to_string(i), [&] {
          const Json& cj = (*it)[i];
          if (!cj.is_object()) return f.Error("expected an object");
          auto tj = cj.find("type");
          if (tj == cj.end() || !tj->is_string())
            return f.At("type", [&] { f.Error("expected a type name"); });
          const TypeInfo* type = TypeRegistry::Find(tj->get<std::string>());
          Component* c = type ? go.AddComponent(*type) : nullptr;
          if (!c)
            return f.At("type",
                        [&] { f.Error("unknown component type \"" + tj->get<std::string>() + "\""); });
          if (auto id = cj.find("id"); id != cj.end())
            f.At("id", [&] {
              id->is_string() ? Register(f, id->get<std::string>(), c) : f.Error("expected a string");
            });
          ReadEnabled(*c, cj, f);
          data_path::ReadFields(*type, *c, cj, {"type", "id", "enabled"}, f);
        });
    });
  }

  void BuildChildren(GameObject& go, const Json& o, FileScope& f) {
    auto it = o.find("children");
    if (it == o.end()) return;
    f.At("children", [&] {
      if (!it->is_array()) return f.Error("expected an array");
      // The returned pointer can be ignored: a failed child has already recorded its error, which
      // fails the whole build.
      for (size_t i = 0; i < it->size(); ++i)
        f.At(std::to_string(i), [&] { BuildObject((*it)[i], f, &go.transform()); });
    });
  }

  GameObject* Create(const std::string& name, Transform* parent, bool topLevel) {
    GameObject& go = s.world.CreateObjectUnplaced(name, s.scene);
    if (parent) go.transform().SetParent(parent, false);
    // A null parent is not the test for a root: BuildTemplate can build a root under an existing
    // parent.
    if (topLevel) s.built.push_back(&go);
    return &go;
  }

  // `topLevel`: the object is a root of this build (destroyed on failure, placed on success).
  GameObject* BuildObject(const Json& o, FileScope& f, Transform* parent, bool topLevel = false) {
    if (!o.is_object()) {
      f.Error("expected an object");
      return nullptr;
    }
    if (s.overBudget) return nullptr;
    f.WarnUnknownKeys(o, ObjectKeys());
    // Branches off before the depth and count checks, because the template's root comes back
    // through BuildObject and is counted there. Counting here too would charge one object twice.
    if (o.contains("template")) return BuildInstance(o, f, parent, topLevel);
    if (s.depth >= kMaxObjectDepth) {
      f.Error("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return nullptr;
    }
    if (++s.objectCount > kMaxObjects) {
      s.overBudget = true;
      // Blamed where the designer made it big: the outermost file, at the copy it was building.
      FileScope* top = &f;
      while (top->outer && top->outer->named) top = top->outer;
      top->Error("more than " + std::to_string(kMaxObjects) +
                 " objects (too many copies, or templates that include each other?)");
      return nullptr;
    }
    // Depth is undone after the object so siblings start level, while objectCount keeps growing
    // for the whole build.
    ++s.depth;
    GameObject* go = BuildPlain(o, f, parent, topLevel);
    --s.depth;
    return go;
  }

  GameObject* BuildPlain(const Json& o, FileScope& f, Transform* parent, bool topLevel) {
    GameObject* go = Create("GameObject", parent, topLevel);
    ApplyObjectProps(*go, o, f);
    // Registered before components and children, so if one of them repeats this id the object
    // itself keeps it.
    if (auto id = o.find("id"); id != o.end())
      f.At("id",
           [&] { id->is_string() ? Register(f, id->get<std::string>(), go) : f.Error("expected a string"); });
    BuildComponents(*go, o, f);
    BuildChildren(*go, o, f);
    return go;
  }

  std::shared_ptr<const Json> TemplateJson(const std::string& path) {
    auto& cache = s.world.Statics<TemplateCache>().files;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto j = std::make_shared<Json>();
    const std::string file = data_path::FileOf(s.world.options().dataRoot, path);
    if (data_path::ReadJson(file, *j, s.world.log(), s.world.options().dataRoot) != data_path::ReadResult::Ok)
      return nullptr;
    // Reached only after a successful read. A failed file is not remembered and is tried again at
    // the next instance.
    cache[path] = j;
    return j;
  }

  // The template's single root object, with its location in the file.
  const Json* TemplateRoot(const Json& doc, FileScope& f) {
    if (!doc.is_object()) {
      f.Error("expected an object");
      return nullptr;
    }
    auto it = doc.find("objects");
    // Two layouts are accepted: a bare object, or an "objects" array with exactly one entry.
    if (it == doc.end()) return &doc;
    if (!it->is_array() || it->size() != 1) {
      f.At("objects", [&] { f.Error("a template holds exactly one root object"); });
      return nullptr;
    }
    // Set directly instead of through At, because the location has to last after this function
    // returns, while the root is being built.
    f.path = {"objects", "0"};
    return &(*it)[0];
  }

  GameObject* BuildInstance(const Json& o, FileScope& f, Transform* parent, bool topLevel) {
    std::string path;
    // The const operator[] requires the key to exist. BuildObject checks for it and BuildTemplate
    // writes it.
    const Json& tj = o["template"];
    if (!tj.is_string()) {
      f.At("template", [&] { f.Error("expected a template path"); });
      return nullptr;
    }
    path = tj.get<std::string>();
    if (!data_path::IsValid(path)) {
      f.At("template", [&] { f.Error("bad template path \"" + path + "\""); });
      return nullptr;
    }
    // Only templates now being expanded are on the stack, so A holding B holding A is refused,
    // while two copies of A side by side are fine.
    for (auto& p : s.templateStack)
      if (p == path) {
        f.At("template", [&] { f.Error("template \"" + path + "\" includes itself"); });
        return nullptr;
      }
    auto doc = TemplateJson(path);
    if (!doc) {
      f.At("template", [&] { f.Error("template \"" + path + "\" is missing or unreadable"); });
      return nullptr;
    }

    std::string id;
    if (auto it = o.find("id"); it != o.end()) {
      if (it->is_string())
        id = it->get<std::string>();
      else
        f.At("id", [&] { f.Error("expected a string"); });
    }
    // A repeated id is one mistake in this file: said here, and the copy's own ids get a scope of
    // their own, so they do not collide with the first copy's as if the template were wrong.
    const bool repeated = !id.empty() && s.ids.count(f.prefix + id);
    if (repeated) f.At("id", [&] { f.Error("duplicate id \"" + id + "\""); });
    // Id "c1" gives the prefix "c1/"; an instance without an id gets "#1/", "#2/" and so on. The
    // counter is shared by the whole build, so unnamed copies do not collide.
    const std::string instanceKey = id.empty() || repeated ? "#" + std::to_string(++s.anonymous) : id;
    FileScope inner(*this, data_path::FileOf(s.world.options().dataRoot, path), f.prefix + instanceKey + "/");
    inner.outer = &f;
    const Json* rootJson = TemplateRoot(*doc, inner);
    if (!rootJson) return nullptr;
    s.templateStack.push_back(path);
    GameObject* root = BuildObject(*rootJson, inner, parent, topLevel);
    // Popped before this file's own children are built, so an instance may hold another copy of
    // the same template as an added child.
    s.templateStack.pop_back();
    if (!root) return nullptr;
    // The template's own references point inside it; wire them before any
    // override of this file rewrites the fields that hold them.
    Resolve(inner);
    // The root answers to the instance's id in the holding file, as well as to any id the template
    // gave it.
    if (!id.empty() && !repeated) Register(f, id, root);

    // Applied after the template's values, so a key written on the instance wins and a missing one
    // leaves the template's value.
    ApplyObjectProps(*root, o, f);
    // Keys are ids relative to the template. With instance "c1", the key "lamp/bulb" finds
    // "c1/lamp/bulb", which reaches into a nested instance. References in the new values are
    // queued in the holding file, so they use its ids.
    if (auto it = o.find("overrides"); it != o.end())
      f.At("overrides", [&] {
        if (!it->is_object()) return f.Error("expected an object");
        for (auto entry = it->begin(); entry != it->end(); ++entry) {
          const std::string& key = entry.key();
          f.At(key, [&] { Override(inner.prefix + key, key, entry.value(), f); });
        }
      });
    // Read in the holding file's scope, so ids of added components and children get its prefix,
    // not the instance's.
    BuildComponents(*root, o, f);
    BuildChildren(*root, o, f);
    return root;
  }

  void Override(const std::string& fullKey, const std::string& key, const Json& v, FileScope& f) {
    auto it = s.ids.find(fullKey);
    if (it == s.ids.end()) return f.Error("no id \"" + key + "\" in the template");
    if (!v.is_object()) return f.Error("expected an object");
    if (auto* go = dynamic_cast<GameObject*>(it->second)) {
      static const std::vector<std::string> props = {"name",     "active",   "layer",
                                                     "position", "rotation", "scale"};
      f.WarnUnknownKeys(v, props);
      return ApplyObjectProps(*go, v, f);
    }
    // The map holds only game objects and components, so whatever fails the cast above is a
    // component.
    auto* c = static_cast<Component*>(it->second);
    ReadEnabled(*c, v, f);
    data_path::ReadFields(c->Type(), *c, v, {"enabled"}, f);
  }

  // Finds the object a reference means and fits it to the field's type, or returns null with the
  // error filled in.
  Object* Lookup(const PendingRef& r, std::string& error) {
    auto it = s.ids.find(r.key);
    if (it == s.ids.end()) {
      error = "unknown id \"" + r.id + "\"";
      return nullptr;
    }
    Object* obj = it->second;
    const TypeInfo* want = r.want;
    if (!r.component.empty()) {
      const TypeInfo* named = TypeRegistry::Find(r.component);
      if (!named || !named->IsA(Component::StaticType())) {
        error = "unknown component type \"" + r.component + "\"";
        return nullptr;
      }
      // The named type may be narrower or wider than the field's type, but the two must be
      // related.
      if (!named->IsA(*want) && !want->IsA(*named)) {
        error = r.component + " is not a " + want->name();
        return nullptr;
      }
      // Keeps the narrower of the two: a field of type Component with a named subclass searches
      // for that subclass.
      if (named->IsA(*want)) want = named;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
      if (GameObject::StaticType().IsA(*want)) return go;
      // With several matches, the first in component order is taken.
      for (auto& c : go->components())
        if (c->Type().IsA(*want)) return c.get();
      error = "\"" + r.id + "\" has no " + want->name();
      return nullptr;
    }
    if (obj->Type().IsA(*want)) return obj;
    // A component's id used where a game object is wanted gives the object that owns it.
    if (GameObject::StaticType().IsA(*want)) return &static_cast<Component*>(obj)->gameObject();
    error = "\"" + r.id + "\" is a " + obj->Type().name() + ", not a " + want->name();
    return nullptr;
  }

  void Resolve(FileScope& f) {
    // Taken out of the scope first, so the loop does not walk a list that others can add to.
    auto pending = std::move(f.pending);
    f.pending.clear();
    for (auto& r : pending) {
      std::string error;
      Object* target = Lookup(r, error);
      if (!target) {
        // Uses the stored location, then carries on so that the other bad references are reported
        // in the same run.
        Fail(f.file + ": " + r.location + ": " + error);
        continue;
      }
      r.assign(target);
    }
  }
};

void FileScope::Error(const std::string& msg) {
  // Only recorded here; Finish logs it. A single entry makes the build fail.
  b_.Fail(file + ": " + Location() + ": " + msg);
}

void FileScope::Warning(const std::string& msg) {
  // Logged at once and not recorded, so a warning does not fail the build.
  b_.s.world.log().Warning(file + ": " + Location() + ": " + msg);
}

void FileScope::ResolveRef(const Json& j, const TypeInfo& want, std::function<void(Object*)> assign) {
  if (j.is_null()) return assign(nullptr);
  // Assets are loaded and assigned right away, since they do not depend on ids from the file.
  if (j.is_string() && want.IsA(Asset::StaticType())) {
    Asset* a = b_.s.world.GetSystem<AssetDatabase>().Load(j.get<std::string>(), &want);
    if (!a) return Error("asset \"" + j.get<std::string>() + "\" could not be loaded");
    return assign(a);
  }
  auto id = j.is_object() ? j.find("ref") : j.end();
  if (!j.is_object() || id == j.end() || !id->is_string()) {
    if (want.IsA(Asset::StaticType())) return Error("expected an asset path");
    return Error("expected {\"ref\": \"<id>\"}");
  }
  // The pointer to the wanted type is kept until Resolve runs, so the TypeInfo must live at least
  // that long.
  PendingRef r{
      prefix + id->get<std::string>(), id->get<std::string>(), {}, &want, std::move(assign), Location()};
  if (auto c = j.find("component"); c != j.end()) {
    if (!c->is_string()) return Error("expected a component type name");
    r.component = c->get<std::string>();
  }
  pending.push_back(std::move(r));
}

}  // namespace

void SceneBuilder::ForgetTemplate(World& world, const std::string& path) {
  // Affects later builds only; objects already made from the template are not touched.
  world.Statics<TemplateCache>().files.erase(path);
}

// The world and scene are held by reference and must outlive the builder.
SceneBuilder::SceneBuilder(World& world, Scene& scene) : impl_(std::make_unique<Impl>(world, scene)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
SceneBuilder::~SceneBuilder() = default;

namespace {
bool Finish(SceneBuilder::Impl& s) {
  if (s.errors.empty()) return true;
  for (auto& e : s.errors) s.world.log().Error(e);
  // Nothing was placed, so destroying runs no hooks.
  for (auto* go : s.built) s.world.DestroyNow(go);
  // Cleared so that a later PlaceAll does not touch destroyed objects.
  s.built.clear();
  s.ids.clear();
  return false;
}
}  // namespace

bool SceneBuilder::BuildScene(const Json& doc, const std::string& file) {
  Builder b{*impl_};
  FileScope f(b, file, "");
  if (!doc.is_object()) {
    f.Error("expected an object");
  } else if (auto it = doc.find("objects"); it == doc.end() || !it->is_array()) {
    f.At("objects", [&] { f.Error("expected an array"); });
  } else {
    f.WarnUnknownKeys(doc, {"objects"});
    f.At("objects", [&] {
      for (size_t i = 0; i < it->size(); ++i)
        f.At(std::to_string(i), [&] { b.BuildObject((*it)[i], f, nullptr, true); });
    });
    // Runs after the last object is built, so a reference may point to an object further down the
    // file.
    b.Resolve(f);
  }
  return Finish(*impl_);
}

GameObject* SceneBuilder::BuildTemplate(const std::string& path, Transform* parent) {
  Builder b{*impl_};
  FileScope f(b, "Instantiate", "");
  f.named = false;
  // Wraps the path in a one-key instance to share the nested-template code. The wrapper holds no
  // references, so f needs no Resolve of its own.
  GameObject* root = b.BuildInstance(Json{{"template", path}}, f, parent, true);
  // The root can be non-null even when something inside it failed; Finish has then destroyed it,
  // so it must not be returned.
  if (!Finish(*impl_)) return nullptr;
  return root;
}

void SceneBuilder::PlaceAll() {
  // The list is emptied before placing starts, so a second call does not place the same objects
  // again.
  auto built = std::move(impl_->built);
  impl_->built.clear();
  for (auto* go : built)
    if (!go->destroyed()) impl_->world.Place(*go);
}

}  // namespace haunt
