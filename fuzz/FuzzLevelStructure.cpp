// A level or character template, mutated as a structure (references swapped, transitions and hook
// calls added, objects copied or dropped, positions sent far away, numbers made extreme) and then
// played: written into a copy of the data, booted the way the game boots and stepped a short while.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/common/Boot.h"
#include "engine/core/SafeRead.h"
#include "fuzz/FuzzWorld.h"
#include "game/services/GlobalEventsSystem.h"

#include <nlohmann/json.hpp>

using namespace haunt;
using Json = nlohmann::json;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// --- the mutator -------------------------------------------------------------------------------------

// The nodes of one document that mutations pick from; raw pointers, so it is rebuilt after each change.
struct Nodes {
  std::vector<Json*> refs;         // {"ref": ...}
  std::vector<Json*> calls;        // arrays of {"target", "method"}
  std::vector<Json*> graphs;       // arrays of {"state", "transitions"}
  std::vector<Json*> components;   // arrays of components
  std::vector<Json*> objectLists;  // "children" and "objects" arrays
  std::vector<Json*> vectors;      // arrays of 2 to 4 numbers
  std::vector<Json*> numbers;
  std::vector<Json*> strings;
  std::vector<std::string> ids, methods, triggers, types, hookNames, templates;
};

bool IsCallList(const Json& a) {
  return !a.empty() && a[0].is_object() && a[0].contains("target") && a[0].contains("method");
}

void Collect(Json& j, Nodes& n, const std::string& key) {
  if (j.is_object()) {
    if (auto r = j.find("ref"); r != j.end() && r->is_string()) n.refs.push_back(&j);
    if (auto id = j.find("id"); id != j.end() && id->is_string()) n.ids.push_back(*id);
    if (auto m = j.find("method"); m != j.end() && m->is_string()) n.methods.push_back(*m);
    if (auto t = j.find("trigger"); t != j.end() && t->is_string()) n.triggers.push_back(*t);
    if (auto t = j.find("type"); t != j.end() && t->is_string() && key == "components") n.types.push_back(*t);
    if (auto t = j.find("template"); t != j.end() && t->is_string()) n.templates.push_back(*t);
    for (auto& [k, v] : j.items()) Collect(v, n, k);
    return;
  }
  if (j.is_array()) {
    if (IsCallList(j)) {
      n.calls.push_back(&j);
      n.hookNames.push_back(key);
    }
    if (!j.empty() && j[0].is_object() && j[0].contains("transitions")) n.graphs.push_back(&j);
    if (key == "components") n.components.push_back(&j);
    if (key == "children" || key == "objects") n.objectLists.push_back(&j);
    if (j.size() >= 2 && j.size() <= 4 &&
        std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); }))
      n.vectors.push_back(&j);
    for (auto& e : j) Collect(e, n, key);
    return;
  }
  if (j.is_number()) n.numbers.push_back(&j);
  if (j.is_string()) n.strings.push_back(&j);
}

const double kFar[] = {1e6, -1e6, 1e9, -1e9, 3.0e38, -3.0e38, 1e300, -1e300};
const double kExtreme[] = {0,   -1,   -0.0,   1e-30,   2147483648.0, -2147483649.0, 4294967296.0, 9.3e18,
                           1e6, -1e6, 3.0e38, -3.0e38, 1e300,        -1e300,        1e-300};
const char* const kMethods[] = {"Play", "Show", "Hide", "Destruct", "SetActive", "Enable", "Disable", "Stop"};

template <class T>
const T& Pick(std::mt19937& r, const std::vector<T>& v) {
  return v[r() % v.size()];
}
template <class T, size_t N>
const T& Pick(std::mt19937& r, const T (&v)[N]) {
  return v[r() % N];
}

Json RefTo(std::mt19937& r, const Nodes& n, bool withComponent) {
  Json ref = {{"ref", n.ids.empty() ? std::string("missing") : Pick(r, n.ids)}};
  if (withComponent && !n.types.empty()) ref["component"] = Pick(r, n.types);
  return ref;
}

Json Call(std::mt19937& r, const Nodes& n) {
  const std::string method =
      !n.methods.empty() && r() % 3 ? Pick(r, n.methods) : std::string(Pick(r, kMethods));
  return {{"target", RefTo(r, n, r() % 2 == 0)}, {"method", method}};
}

// One element of `list`, when it is an object.
Json* AnyObject(std::mt19937& r, Json& list) {
  if (!list.is_array() || list.empty()) return nullptr;
  Json& e = list[r() % list.size()];
  return e.is_object() ? &e : nullptr;
}

// One structural change; false when the document has nothing it applies to.
bool MutateOnce(Json& doc, std::mt19937& r) {
  Nodes n;
  Collect(doc, n, "");
  switch (r() % 12) {
    case 0:  // swap two references
      if (n.refs.size() < 2) return false;
      std::swap((*Pick(r, n.refs))["ref"], (*Pick(r, n.refs))["ref"]);
      return true;
    case 1:  // point a reference at any id, maybe of another kind
      if (n.refs.empty() || n.ids.empty()) return false;
      (*Pick(r, n.refs))["ref"] = Pick(r, n.ids);
      if (r() % 3 == 0 && !n.types.empty()) (*Pick(r, n.refs))["component"] = Pick(r, n.types);
      return true;
    case 2: {  // a new transition from some state to any id, on any trigger
      if (n.graphs.empty() || n.triggers.empty()) return false;
      Json& states = *Pick(r, n.graphs);
      Json& entry = states[r() % states.size()];
      if (!entry.is_object()) return false;
      Json& ts = entry["transitions"];
      if (!ts.is_array()) ts = Json::array();
      ts.push_back({{"trigger", Pick(r, n.triggers)}, {"state", RefTo(r, n, false)}});
      return true;
    }
    case 3: {  // a new hook call, in a hook list or as a new hook on any component
      if (r() % 2 && !n.calls.empty()) {
        Pick(r, n.calls)->push_back(Call(r, n));
        return true;
      }
      if (n.components.empty() || n.hookNames.empty()) return false;
      Json* c = AnyObject(r, *Pick(r, n.components));
      if (!c) return false;
      Json& hook = (*c)[Pick(r, n.hookNames)];
      if (!hook.is_array()) hook = Json::array();
      hook.push_back(Call(r, n));
      return true;
    }
    case 4: {  // copy an object (ids and all) into any object list
      if (n.objectLists.empty()) return false;
      Json& from = *Pick(r, n.objectLists);
      if (from.empty()) return false;
      Json copy = from[r() % from.size()];
      Pick(r, n.objectLists)->push_back(std::move(copy));
      return true;
    }
    case 5: {  // drop an object or a component
      Json& list = r() % 2 && !n.objectLists.empty() ? *Pick(r, n.objectLists)
                   : !n.components.empty()           ? *Pick(r, n.components)
                                                     : doc;
      if (!list.is_array() || list.empty()) return false;
      list.erase(list.begin() + std::ptrdiff_t(r() % list.size()));
      return true;
    }
    case 6: {  // move a component onto another object
      if (n.components.size() < 2) return false;
      Json& from = *Pick(r, n.components);
      if (from.empty()) return false;
      const size_t k = r() % from.size();
      // Added before it is removed: the list it joins may lie inside it.
      Pick(r, n.components)->push_back(Json(from[k]));
      from.erase(from.begin() + std::ptrdiff_t(k));
      return true;
    }
    case 7: {  // send a position (or any small vector) far away
      if (n.vectors.empty()) return false;
      Json& v = *Pick(r, n.vectors);
      const bool all = r() % 2;
      for (size_t i = 0; i < v.size(); ++i)
        if (all || r() % v.size() == 0) v[i] = Pick(r, kFar);
      return true;
    }
    case 8:  // an extreme number
      if (n.numbers.empty()) return false;
      *Pick(r, n.numbers) = r() % 4 ? Json(Pick(r, kExtreme)) : Json(int64_t(r()) - int64_t(1u << 31));
      return true;
    case 9: {  // a component of another type, keeping its fields
      if (n.components.empty() || n.types.empty()) return false;
      Json* c = AnyObject(r, *Pick(r, n.components));
      if (!c) return false;
      (*c)["type"] = Pick(r, n.types);
      return true;
    }
    case 10: {  // a string swapped for another of the document's strings (ids, methods, templates ...)
      if (n.strings.size() < 2) return false;
      Json* a = Pick(r, n.strings);
      Json* b = Pick(r, n.strings);
      if (r() % 2)
        std::swap(*a, *b);
      else
        *a = *b;
      return true;
    }
    default: {  // an object made an instance of another template
      if (n.objectLists.empty() || n.templates.empty()) return false;
      Json* o = AnyObject(r, *Pick(r, n.objectLists));
      if (!o) return false;
      (*o)["template"] = Pick(r, n.templates);
      return true;
    }
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::mt19937 r(seed);
  Json doc;
  safe_read::ParseError e;
  if (r() % 16 == 0 ||
      !safe_read::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, e))
    return LLVMFuzzerMutate(data, size, maxSize);
  const int changes = 1 + int(r() % 3);
  for (int i = 0, tries = 0; i < changes && tries < 32; ++tries)
    if (MutateOnce(doc, r)) ++i;
  const std::string out = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

// --- the run -----------------------------------------------------------------------------------------

namespace {

// A copy of the shipped data, so the mutant can take a level's or a template's place.
struct Data {
  std::filesystem::path root;
  std::map<std::string, std::string> originals;  // relative path -> shipped bytes
  std::string scene;
};

Data& Shipped() {
  static Data d = [] {
    Data d;
    d.root = fuzz::Scratch() / "data";
    std::filesystem::copy(HAUNT_FUZZ_DATA, d.root, std::filesystem::copy_options::recursive);
    for (const char* folder : {"levels", "templates"})
      for (auto& f : std::filesystem::directory_iterator(d.root / folder)) {
        if (f.path().extension() != ".json") continue;
        std::string bytes, error;
        safe_read::ReadFile(f.path().string(), bytes, error);
        d.originals[std::string(folder) + "/" + f.path().filename().string()] = bytes;
      }
    std::string error;
    if (!FirstScene(d.root.string(), d.scene, error)) std::abort();
    return d;
  }();
  return d;
}

// The level (one-based) that plays a mutant, and the file it replaces: a level takes its own
// place; a template takes its own and plays in the first level that uses it.
int Place(const Data& d, const Json& doc, std::string& file) {
  std::string name;
  if (doc.is_object() && doc.contains("name") && doc["name"].is_string())
    name = doc["name"].get<std::string>();
  if (d.originals.count("templates/" + name + ".json")) {
    file = "templates/" + name + ".json";
    for (int level = 1; level <= 10; ++level) {
      auto it = d.originals.find("levels/Level" + std::to_string(level) + ".json");
      if (it != d.originals.end() && it->second.find("\"templates/" + name + "\"") != std::string::npos)
        return level;
    }
    return 1;
  }
  int level = 1;
  if (name.rfind("Level", 0) == 0 && d.originals.count("levels/" + name + ".json"))
    level = std::max(1, std::atoi(name.c_str() + 5));
  file = "levels/Level" + std::to_string(level) + ".json";
  return level;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Json doc;
  safe_read::ParseError e;
  if (!safe_read::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, e)) return 0;
  Data& d = Shipped();
  std::string file;
  const int level = Place(d, doc, file);
  fuzz::WriteFile(d.root / file, data, size);
  {
    auto world = fuzz::MakeWorld(d.root.string());
    StartAtLevel(*world, level);
    std::string error;
    if (BootScene(*world, d.scene, error)) {
      // Through the loading scenes to the level, then a second of play.
      bool started = false;
      GlobalEventsSystem::OnAnyInvoked().Add(
          &d, [&](GlobalEventType t) { started |= t == GlobalEventType::LevelStart; });
      int after = 0;
      for (int frame = 0; frame < 240 && after < 60; ++frame) {
        world->Step(1.0 / 60);
        after += started;
      }
      GlobalEventsSystem::OnAnyInvoked().Remove(&d);
    }
  }
  const std::string& shipped = d.originals[file];
  fuzz::WriteFile(d.root / file, reinterpret_cast<const uint8_t*>(shipped.data()), shipped.size());
  return 0;
}
