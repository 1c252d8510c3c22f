/*
 * Finds mistakes in level data at two depths. CheckWiring works on the JSON alone: it indexes ids
 * and components, then follows hook calls and graph transitions between them. CheckLevels walks
 * the level list and hands each entry that passes its path, file, repeat and shape tests to
 * CheckLevel, which places the level in a separate world. There MapWritten ties live objects back
 * to the JSON that wrote them, so that LevelRules can report a place the designer can open. The
 * index and the map hold raw pointers, so the document and the world must outlive them.
 */
#include "app/sim/LevelCheck.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/assets/DataPath.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/ai_graph/AiGraph.h"
#include "game/ai_graph/AiStatePanic.h"
#include "game/ai_graph/PanicTrigger.h"
#include "game/ghost/Invis.h"
#include "game/ghost/PlayerInstance.h"
#include "game/level/LevelsList.h"
#include "game/townsfolk/Citizen.h"
#include "game/townsfolk/CitizenSavePoint.h"
#include "game/townsfolk/EndGameGhostMode.h"

namespace haunt {

using Json = nlohmann::json;

namespace {

// The empty JSON pointer means the whole document; it is shown as "/" so that the message still
// has a visible location.
std::string At(const std::string& pointer) {
  return pointer.empty() ? "/" : pointer;
}

// --- wiring as written ------------------------------------------------------------------------------

struct WrittenComponent {
  // Borrowed from the parsed document, which must stay alive and unchanged while the index is in
  // use.
  const Json* json;
  std::string pointer, type, objectPointer;
};

// The ids of one file and the components it writes.
struct FileIndex {
  // An id keeps its entry even when its type is null, so a reference to it still resolves; code
  // that reads the type has to allow for null.
  std::map<std::string, const TypeInfo*> idType;
  std::map<std::string, std::string> idObject;  // id -> pointer of the object it is or sits on
  std::vector<WrittenComponent> components;

  // Walks an object and its children depth first, extending the pointer on the way: the second
  // component of the first child of "/objects/0" becomes "/objects/0/children/0/components/1". An
  // id written twice keeps its last type and object. Malformed parts are skipped without a
  // message.
  void Add(const Json& obj, const std::string& pointer) {
    if (!obj.is_object()) return;
    if (auto id = obj.find("id"); id != obj.end() && id->is_string()) {
      idType[id->get<std::string>()] = &GameObject::StaticType();
      idObject[id->get<std::string>()] = pointer;
    }
    if (auto cs = obj.find("components"); cs != obj.end() && cs->is_array())
      for (size_t k = 0; k < cs->size(); ++k) {
        const Json& c = (*cs)[k];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const std::string cp = pointer + "/components/" + std::to_string(k);
        components.push_back({&c, cp, c["type"].get<std::string>(), pointer});
        // A component's id maps to the pointer of the object it sits on, not to its own, so that
        // two components can be tested for sharing an object.
        if (auto id = c.find("id"); id != c.end() && id->is_string()) {
          idType[id->get<std::string>()] = TypeRegistry::Find(c["type"].get<std::string>());
          idObject[id->get<std::string>()] = pointer;
        }
      }
    if (auto ch = obj.find("children"); ch != obj.end() && ch->is_array())
      for (size_t i = 0; i < ch->size(); ++i) Add((*ch)[i], pointer + "/children/" + std::to_string(i));
  }

  // The id a {"ref": id} names in this file, or "" when it names none here.
  std::string RefId(const Json& ref) const {
    // The result is either empty or a key of idType, which is why callers can use at() on it once
    // they have ruled out the empty string.
    if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_string()) return {};
    std::string id = ref["ref"].get<std::string>();
    return idType.count(id) ? id : std::string();
  }
};

// Goes from the type up through its bases, so inherited hooks are included after the type's own. A
// null type gives an empty list.
std::vector<std::string> HookFields(const TypeInfo* t) {
  std::vector<std::string> out;
  for (; t; t = t->base())
    for (const FieldInfo& f : t->fields)
      if (f.kind == FieldKind::Hook) out.push_back(f.name);
  return out;
}

// Supplies the candidates for the "did you mean" hint, inherited methods included.
std::vector<std::string> MethodNames(const TypeInfo* t) {
  std::vector<std::string> out;
  for (; t; t = t->base())
    for (const MethodInfo& m : t->methods) out.push_back(m.name);
  return out;
}

// A call written in a hook: where, on what, which method.
struct WrittenCall {
  // The pointer leads to the call's entry in the hook array, and targetId is known to the file's
  // index. The type below may be null.
  std::string pointer, targetId, method;
  const TypeInfo* targetType;
};

// Flattens a component's hooks into one list: calls of one hook keep their written order, and
// hooks follow the order of HookFields. An unknown component type has no hook fields and so gives
// no calls.
std::vector<WrittenCall> CallsOf(const WrittenComponent& c, const FileIndex& ix) {
  std::vector<WrittenCall> out;
  for (const std::string& hook : HookFields(TypeRegistry::Find(c.type))) {
    auto h = c.json->find(hook);
    if (h == c.json->end() || !h->is_array()) continue;
    for (size_t i = 0; i < h->size(); ++i) {
      const Json& call = (*h)[i];
      if (!call.is_object() || !call.contains("method") || !call["method"].is_string() ||
          !call.contains("target"))
        continue;  // the loader reports the shape
      const std::string id = ix.RefId(call["target"]);
      if (id.empty()) continue;  // names something outside this file, or nothing: the loader tells
      out.push_back({c.pointer + "/" + hook + "/" + std::to_string(i), id, call["method"].get<std::string>(),
                     ix.idType.at(id)});
    }
  }
  return out;
}

// Accepts null, so the result of a type lookup can be passed straight in.
bool IsA(const TypeInfo* t, const TypeInfo& base) {
  return t && t->IsA(base);
}

// Methods that run the target's own hooks again: following them can lead back.
bool Refires(const WrittenCall& call) {
  // Calls of other methods make no edge in the cycle search, so a loop that passes through one of
  // them is not followed.
  return call.method == "Click" && call.targetType && call.targetType->name() == "UiButton";
}

void CheckHookCycles(Logger& log, const std::string& file, const FileIndex& ix) {
  // Keyed by component id; a component without an id cannot be the target of a reference, so it
  // cannot be part of a loop and is left out.
  std::map<std::string, std::vector<WrittenCall>> edges;  // component id -> calls that refire
  for (const WrittenComponent& c : ix.components) {
    auto id = c.json->find("id");
    if (id == c.json->end() || !id->is_string()) continue;
    for (const WrittenCall& call : CallsOf(c, ix))
      if (Refires(call)) edges[id->get<std::string>()].push_back(call);
  }
  std::set<std::string> told;
  for (const auto& entry : edges) {
    // The search below indexes edges with [], which may insert an empty entry while this loop
    // runs. That is fine for std::map, where insertion leaves iterators and references valid; a
    // hash map or a vector would not allow it.
    const std::string& start = entry.first;  // not a binding: clang 14 lambdas cannot capture one
    // Depth-first from `start` back to it; each cycle is told at its first id.
    std::vector<std::string> trail{start};
    // Returns true to end the whole search from this start, and false when the branch led nowhere
    // and the caller should try its next call.
    std::function<bool(const std::string&)> visit = [&](const std::string& at) -> bool {
      for (const WrittenCall& call : edges[at]) {
        if (call.targetId == start) {
          // With a calling b and b calling a, the search from a has the trail a, b and reports,
          // since a is the smallest id. The search from b has the trail b, a and stays silent, so
          // the loop is told once.
          if (*std::min_element(trail.begin(), trail.end()) != start || !told.insert(start).second)
            return true;
          std::string loop;
          for (auto& t : trail) loop += t + " -> ";
          log.Error(file + ": " + edges[start][0].pointer + ": hook calls lead back here (" + loop + start +
                    "); the game cuts such a chain, so remove one of the calls");
          return true;
        }
        // Skipping ids already on the trail ends the recursion in loops that do not contain the
        // start: from a, with a -> b -> c -> b, the step back to b is dropped.
        if (std::find(trail.begin(), trail.end(), call.targetId) != trail.end()) continue;
        trail.push_back(call.targetId);
        if (visit(call.targetId)) return true;
        // Undoes the step so that the trail again holds just the path to the current id, which the
        // message and the smallest-id test both depend on.
        trail.pop_back();
      }
      return false;
    };
    visit(start);
  }
}

// AiStateExit transitions between states that raise it as soon as they are entered with nobody to
// act on: a cycle of them switches without end.
void CheckGraphCycles(Logger& log, const std::string& file, const FileIndex& ix,
                      const WrittenComponent& graph) {
  // The graph is reduced to one exit per state, and that chain is then followed from each chase
  // state.
  auto nodes = graph.json->find("aiNodes");
  if (nodes == graph.json->end() || !nodes->is_array()) return;
  std::map<std::string, std::pair<std::string, std::string>> exitOf;  // state id -> (next id, pointer)
  for (size_t n = 0; n < nodes->size(); ++n) {
    const Json& node = (*nodes)[n];
    if (!node.is_object() || !node.contains("state") || !node.contains("transitions") ||
        !node["transitions"].is_array())
      continue;
    const std::string from = ix.RefId(node["state"]);
    for (size_t t = 0; t < node["transitions"].size(); ++t) {
      const Json& tr = node["transitions"][t];
      if (!tr.is_object() || !tr.contains("state")) continue;
      const Json trigger = tr.value("trigger", Json());
      // The trigger may be written by name or as the number 4; a missing trigger becomes a null
      // value and matches neither.
      if (trigger != "AiStateExit" && trigger != 4) continue;
      const std::string to = ix.RefId(tr["state"]);
      // The first AiStateExit transition with a resolvable target is kept for a state; later ones
      // for the same state are ignored.
      if (!from.empty() && !to.empty() && !exitOf.count(from))
        exitOf[from] = {
            to, graph.pointer + "/aiNodes/" + std::to_string(n) + "/transitions/" + std::to_string(t)};
    }
  }
  auto raisesAtOnce = [&](const std::string& id) { return ix.idType.at(id)->name() == "AiStateChase"; };
  for (auto& [start, next] : exitOf) {
    if (!raisesAtOnce(start)) continue;
    std::string at = next.first, loop = start;
    // The step count bounds chains that run into a loop not containing the start. For a -> b -> c
    // -> b the walk from a never meets a again and would go on forever; with three exits it stops
    // after four steps. A state that is not a chase also ends the walk, as it does not exit at
    // once.
    for (size_t steps = 0; steps <= exitOf.size() && raisesAtOnce(at); ++steps) {
      loop += " -> " + at;
      if (at == start) {
        log.Error(file + ": " + next.second + ": AiStateExit transitions lead back to \"" + start + "\" (" +
                  loop +
                  "); with nobody to chase they switch without end, so send one of them to another state");
        break;
      }
      // For the loop a -> b -> a, the walk from b stops on reaching a, and the walk from a reports
      // it.
      if (at < start || !exitOf.count(at)) break;  // told from the smallest id, or the chain ends
      at = exitOf[at].first;
    }
  }
}

// A state's hook that disables its own graph and enables it again enters the first state inside
// the state's own hook, and that state may be the same one.
void CheckOwnGraphRestart(Logger& log, const std::string& file, const FileIndex& ix,
                          const WrittenComponent& c) {
  // Applies to components derived from AiState; hooks of other components may restart a graph
  // without a message.
  if (!IsA(TypeRegistry::Find(c.type), AiState::StaticType())) return;
  bool disabled = false;
  for (const WrittenCall& call : CallsOf(c, ix)) {
    // The graph counts as the state's own when both sit on the same object, compared by object
    // pointer. A call to another object's graph is passed over.
    if (!IsA(call.targetType, AiGraph::StaticType()) || ix.idObject.at(call.targetId) != c.objectPointer)
      continue;
    if (call.method == "Disable") disabled = true;
    // Order matters: Enable counts only after a Disable earlier in the list, so an Enable that
    // comes first is not reported. One message per component is enough, hence the return.
    if (call.method == "Enable" && disabled) {
      log.Error(file + ": " + call.pointer +
                ": the state's hook restarts its own graph (Disable, then Enable), " +
                "which enters a state again inside this hook; leave the graph alone here");
      return;
    }
  }
}

// --- levels as placed -------------------------------------------------------------------------------

// Where each placed object was written: the file and pointer of its node, and the template file
// its components came from when it is a template's copy.
struct Written {
  // The pointer is relative to the file beside it. An empty templateFile means the components were
  // written at the node itself.
  std::string file, pointer, templateFile;
};

// A level may be written as a bare object or as an "objects" array holding exactly one. The result
// points into the document, or is null when the document is not an object.
const Json* RootOf(const Json& doc) {
  if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array() && doc["objects"].size() == 1)
    return &doc["objects"][0];
  return doc.is_object() ? &doc : nullptr;
}

// Walks live objects and JSON side by side, matching children by position, since the live objects
// are not asked where they came from. A template's children come first and the node's own follow:
// with two from the template and one from the node, live child 2 is the node's "/children/0". This
// has to match the order in which the level was instantiated.
void MapWritten(World& w, GameObject& go, const Json& node, const std::string& file,
                const std::string& pointer, std::map<const GameObject*, Written>& out, int depth = 0) {
  // The depth limit ends the recursion for templates that contain themselves.
  if (depth > 32 || !node.is_object()) return;
  Written here{file, pointer, ""};
  const auto& live = go.transform().children();
  size_t used = 0;
  if (auto t = node.find("template");
      t != node.end() && t->is_string() && data_path::IsValid(t->get<std::string>())) {
    here.templateFile = data_path::FileOf(w.options().dataRoot, t->get<std::string>());
    // Must stay in this scope until the recursion below is done, because root and kids point into
    // it.
    Json doc;
    if (data_path::ReadJson(here.templateFile, doc, w.log(), w.options().dataRoot) ==
        data_path::ReadResult::Ok)
      if (const Json* root = RootOf(doc);
          root && root->contains("children") && (*root)["children"].is_array()) {
        const Json& kids = (*root)["children"];
        // Counts the live children the template accounts for; it stays 0 when the template cannot
        // be read or has no children. Both sizes bound the loop, so a child that was not created
        // ends the matching instead of reading past the list.
        for (; used < kids.size() && used < live.size(); ++used)
          MapWritten(w, live[used]->gameObject(), kids[used], here.templateFile,
                     "/children/" + std::to_string(used), out, depth + 1);
      }
  }
  out[&go] = here;
  // Children written at the node belong to the node's file, not the template's, so file and
  // pointer continue from the arguments.
  if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
    for (size_t i = 0; i < kids->size() && used + i < live.size(); ++i)
      MapWritten(w, live[used + i]->gameObject(), (*kids)[i], file,
                 pointer + "/children/" + std::to_string(i), out, depth + 1);
}

// Holds what the rules share: the baked mesh, the snap distance and the map of written places.
// Check fills the mesh first, since OnMesh relies on it, and gathers findings in problems for the
// caller to take.
class LevelRules {
 public:
  LevelRules(World& w, std::string file, std::map<const GameObject*, Written> written)
      : w_(w), file_(std::move(file)), written_(std::move(written)) {}

  std::vector<std::string> problems;

  void Check(GameObject& level) {
    NavMeshSystem& nav = w_.GetSystem<NavMeshSystem>();
    std::string error;
    // The geometry comes from the world's scene, so the level must already be instantiated there.
    // A failed bake is one problem, and the checks that need no mesh still run.
    baked_ = mesh_.Bake(nav.CollectSceneGeometry(), nav.settings(), &error);
    snap_ = nav.settings().snapDistance;
    if (!baked_)
      problems.push_back(file_ + ": /: the navigation mesh does not bake (" + error +
                         "); check Settings/Navigation.json and the layers of the level's floor");

    int citizens = 0;
    std::vector<GameObject*> objects;
    Collect(level, objects);
    for (GameObject* go : objects) {
      const bool citizen = go->GetComponent<Citizen>() != nullptr;
      const auto instances = go->GetComponents<CitizenInstance>();
      // Either component makes an object a citizen, and an object with both is counted once here.
      if (!citizen && instances.empty()) continue;
      ++citizens;
      if (instances.size() > 1)
        problems.push_back(
            Components(*go) + ": " + std::to_string(instances.size()) +
            " CitizenInstance components on one character; it counts as that many citizens and "
            "the level cannot be won; keep one");
      NavMeshAgent* agent = go->GetComponent<NavMeshAgent>();
      if (!agent)
        problems.push_back(Components(*go) + ": no NavMeshAgent; the character cannot walk, add one");
      // Asked only of characters that have both a CitizenInstance and an AiGraph, since those are
      // the ones that panic through a trigger.
      if (!instances.empty() && go->GetComponent<AiGraph>() &&
          !go->GetComponentInChildren<PanicTrigger>(true))
        problems.push_back(Components(*go) +
                           ": no PanicTrigger on the character or below it; it can never panic");
      if (auto* panic = go->GetComponent<PanicCitizenState>()) {
        // Written as a negated "greater than" so that NaN fails along with zero and negative
        // speeds.
        if (!(panic->_moveSpeed > 0.f))
          problems.push_back(Components(*go) +
                             ": PanicCitizenState's _moveSpeed is 0; a scared citizen never runs");
        // Must be strictly greater: with both at 0.5 the check fails, as the agent may halt at 0.5
        // without coming nearer. Without an agent there is nothing to compare, and that lack is
        // already reported above.
        if (agent && !(panic->_jumpDistance > agent->stoppingDistance))
          problems.push_back(
              Components(*go) + ": PanicCitizenState's _jumpDistance (" +
              std::to_string(panic->_jumpDistance) + ") is not above the NavMeshAgent's stoppingDistance (" +
              std::to_string(agent->stoppingDistance) + "); the citizen stops before it can leap");
      }
      if (auto* panic = go->GetComponent<AiStatePanic>(); panic && !(panic->_moveSpeed > 0.f))
        problems.push_back(Components(*go) + ": AiStatePanic's _moveSpeed is 0; a scared visitor never runs");
      OnMesh(*go, "the character");
    }
    if (citizens == 0)
      problems.push_back(file_ + ": /: no citizen (Citizen or CitizenInstance); the level can never be won");

    const auto points = w_.FindObjectsOfType<CitizenSavePoint>(true);
    // Silent when there are no citizens, as that problem is already reported and nobody would need
    // the exit.
    if (points.empty() && citizens > 0)
      problems.push_back(file_ + ": /: no CitizenSavePoint; a scared citizen has no exit to run to, add one");
    for (CitizenSavePoint* p : points) {
      if (GameObject* jump = p->_jumpPosition.Get())
        OnMesh(*jump, "the jump position");
      else
        problems.push_back(Components(p->gameObject()) + ": CitizenSavePoint without a _jumpPosition");
    }

    const auto ghosts = w_.FindObjectsOfType<PlayerInstance>(true);
    if (ghosts.empty())
      problems.push_back(file_ + ": /: no ghost (an object with PlayerInstance, such as templates/Ghost)");
    for (PlayerInstance* g : ghosts)
      if (!g->gameObject().GetComponent<Invis>())
        problems.push_back(Components(g->gameObject()) +
                           ": the ghost has no Invis; it can never hide, add one");
  }

 private:
  // Lists the object itself and then its descendants, parents before children, so problems come
  // out in hierarchy order.
  static void Collect(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* t : go.transform().children()) Collect(t->gameObject(), out);
  }

  // An object MapWritten did not match falls back to the level file with an empty pointer, so its
  // message still names a file.
  Written Of(const GameObject& go) const {
    auto it = written_.find(&go);
    return it == written_.end() ? Written{file_, "", ""} : it->second;
  }
  // The components come from the template when the object is a template's copy.
  std::string Components(const GameObject& go) const {
    // For a template's copy the fix belongs in the template, whose components sit at its root; the
    // node's pointer would lead to a place without them.
    const Written w = Of(go);
    return w.templateFile.empty() ? w.file + ": " + w.pointer + "/components"
                                  : w.templateFile + ": /components";
  }

  void OnMesh(const GameObject& go, const std::string& what) {
    // Without a mesh each position would fail, burying the one bake problem under a message per
    // character.
    if (!baked_) return;
    glm::vec3 nearest;
    const glm::vec3 p = go.transform().position();
    // A jump position may sit in a doorway, just off the walkable area; farther is a mistake.
    if (mesh_.SamplePosition(p, snap_ + 1.f, nearest)) return;
    // Position is reported at the node, even for a template's copy, because the placement is
    // written there and not in the template.
    const Written w = Of(go);
    problems.push_back(w.file + ": " + At(w.pointer) + "/position: " + what + " \"" + go.name() +
                       "\" is not on the navigation mesh (on the floor within " +
                       std::to_string(snap_ + 1.f) + " m of walkable ground); move it there");
  }

  World& w_;
  std::string file_;
  std::map<const GameObject*, Written> written_;
  NavMesh mesh_;
  bool baked_ = false;
  // Stands until Check reads the navigation settings. With 0.5 m, OnMesh accepts points up to 1.5
  // m from walkable ground.
  float snap_ = 0.5f;
};

// Returns quietly when the file cannot be read or has no root object. Otherwise it builds the
// level in a world of its own, copies out what was logged and found, and reports to the outer log
// once that world is gone.
void CheckLevel(World& outer, const std::string& path) {
  const std::string root = outer.options().dataRoot;
  const std::string file = data_path::FileOf(root, path);
  Json doc;
  if (data_path::ReadJson(file, doc, outer.log(), root) != data_path::ReadResult::Ok) return;
  const Json* top = RootOf(doc);
  if (!top) return;

  // Declared before the inner block because the sink writes here for as long as the inner world
  // lives, its teardown included.
  std::vector<std::pair<LogLevel, std::string>> logged;
  std::vector<std::string> problems;
  {
    WorldOptions wo = outer.options();
    // Keeps the check's preferences in memory, apart from those of the outer world.
    wo.prefsPath = ":memory:";
    World w(wo);
    w.log().AddSink([&](LogLevel level, std::string_view msg) {
      if (level != LogLevel::Info) logged.emplace_back(level, std::string(msg));
    });
    // Instantiate takes no scene, so an active one has to be in place before it is called.
    w.SetActiveScene(&w.CreateScene("check:" + path));
    if (GameObject* level = Instantiate(path)) {
      // Keyed by live object addresses, so it is meaningful only inside this block; the problems
      // moved out below are plain strings.
      std::map<const GameObject*, Written> written;
      MapWritten(w, *level, *top, file, "", written);
      LevelRules rules(w, file, std::move(written));
      rules.Check(*level);
      problems = std::move(rules.problems);
    }
  }
  // What the level's own files say; not what a bare world without the gameplay scene's services says.
  for (auto& [level, msg] : logged)
    if (msg.find(file) != std::string::npos || msg.find(root + "/templates/") != std::string::npos)
      outer.log().Write(level, msg);
  for (auto& p : problems) outer.log().Error(p);
}

}  // namespace

void CheckWiring(World& world, const std::string& file, const Json& doc) {
  // The whole document is indexed before any check, because a hook may refer to an id written
  // further down.
  FileIndex ix;
  if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array()) {
    for (size_t i = 0; i < doc["objects"].size(); ++i)
      ix.Add(doc["objects"][i], "/objects/" + std::to_string(i));
  } else {
    ix.Add(doc, "");
  }
  Logger& log = world.log();
  for (const WrittenComponent& c : ix.components) {
    for (const WrittenCall& call : CallsOf(c, ix)) {
      // A target of unknown type has no method list to compare with, so it is skipped here.
      if (!call.targetType || call.targetType->FindMethod(call.method)) continue;
      const std::string hint = NearestName(call.method, MethodNames(call.targetType));
      log.Error(file + ": " + call.pointer + "/method: " + call.targetType->name() + " has no method \"" +
                call.method + "\"" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    }
    if (c.type == "AiGraph") CheckGraphCycles(log, file, ix, c);
    CheckOwnGraphRestart(log, file, ix, c);
  }
  // Runs once per file, after the loop, since a chain of hook calls can pass through several
  // components.
  CheckHookCycles(log, file, ix);
}

void CheckLevels(World& world) {
  const std::string root = world.options().dataRoot;
  const std::string file = data_path::FileOf(root, "Settings/LevelsList");
  Json doc;
  if (data_path::ReadJson(file, doc, world.log(), root) != data_path::ReadResult::Ok) return;
  // A document that is not an object gives the same end iterator as a missing "levels" key, so one
  // test below covers both.
  auto levels = doc.is_object() ? doc.find("levels") : doc.end();
  if (levels == doc.end() || !levels->is_array()) return;  // the asset loader reports the shape

  // The list's own designer checks, each told at the entry it is about.
  std::vector<std::string> asserts;
  {
    // A separate world lets the list's errors be caught in asserts and retold with an entry's
    // location, instead of reaching the outer log bare.
    WorldOptions wo = world.options();
    wo.prefsPath = ":memory:";
    World w(wo);
    w.log().AddSink([&](LogLevel level, std::string_view msg) {
      if (level == LogLevel::Error) asserts.emplace_back(msg);
    });
    if (LevelsList* list = LevelsList::Instance()) {
      asserts.clear();  // loading problems are the asset check's to tell
      list->CheckAsserts();
    }
  }
  // Finds the first caught message that begins with the given text, or returns an empty string.
  // The Russian texts passed in must match the start of the messages from CheckAsserts; if the
  // wording differs, the empty-list and empty-entry errors are not logged.
  auto told = [&](const std::string& start) {
    for (auto& a : asserts)
      if (a.rfind(start, 0) == 0) return a;
    return std::string();
  };
  if (std::string a = told("Не указан ни один уровень"); !a.empty())
    world.log().Error(file + ": /levels: " + a + " (the list is empty; name at least one level template)");

  // Path to the index where it first appeared. Entries enter after the path and file tests, so a
  // missing file is reported as missing at each of its entries.
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < levels->size(); ++i) {
    const std::string at = file + ": /levels/" + std::to_string(i);
    const Json& e = (*levels)[i];
    if (!e.is_string() || e.get<std::string>().empty()) {
      if (std::string a = told("Не указан один из уровней"); !a.empty())
        world.log().Error(at + ": " + a + " (an empty entry; name a level template or remove it)");
      continue;
    }
    const std::string path = e.get<std::string>();
    if (!data_path::IsValid(path)) {
      world.log().Error(at + ": \"" + path +
                        "\" is not a path under the data root (no \"..\", no leading \"/\"); write it as "
                        "levels/Name");
      continue;
    }
    const std::string levelFile = data_path::FileOf(root, path);
    if (!std::filesystem::is_regular_file(levelFile)) {
      world.log().Error(at + ": no level \"" + path + "\" (" + levelFile + " does not exist)");
      continue;
    }
    // emplace leaves an existing entry alone, so it->second is still the first index: with the
    // same path at 1 and 4, the error at /levels/4 names /levels/1. Paths are compared as text. If
    // the list gave no such message, a plain wording is used.
    if (auto [it, fresh] = seen.emplace(path, i); !fresh) {
      const std::string a = told("Повторяющиеся уровни");
      world.log().Error(at + ": " + (a.empty() ? "a repeated level" : a) + " (\"" + path +
                        "\" is also /levels/" + std::to_string(it->second) + "; remove one)");
      continue;
    }
    Json level;
    if (data_path::ReadJson(levelFile, level, world.log(), root) != data_path::ReadResult::Ok) continue;
    // A document without "objects" passes as a bare root object; with it, the array must hold
    // exactly one, the shape RootOf unwraps.
    if (level.is_object() && level.contains("objects") &&
        !(level["objects"].is_array() && level["objects"].size() == 1)) {
      world.log().Error(at + ": \"" + path +
                        "\" is a scene, not a level template (a level is one root object)");
      continue;
    }
    CheckLevel(world, path);
  }
}

}  // namespace haunt
