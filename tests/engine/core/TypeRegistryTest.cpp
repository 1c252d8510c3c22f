/*
 * Checks a reflection layer in which types register fields and methods by name, and generic code
 * then reads them from JSON, clones them, looks them up and calls them. Sample carries one field
 * of each kind under test, while two small contexts stand in for the loader and the cloner: one
 * resolves references by name and collects errors, the other maps originals to copies. Most tests
 * build a World, add a Sample to an object, pass it through the registry and then look at both the
 * fields and the collected messages.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/CallChain.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookList.h"
#include "engine/core/World.h"

namespace haunt {
namespace {

// The gap between 0 and 5 matters: 3 fits the underlying type but names no member, so the range
// test can tell an enum check from a plain integer check.
enum class Mood : int32_t { Calm = 0, Scared = 5 };
HAUNT_ENUM(Mood, {{"Calm", 0}, {"Scared", 5}});

struct Step {
  HAUNT_STRUCT(Step)
  float at = 0;
  std::string what;
};
HAUNT_REGISTER(Step) {
  t.Field("at", &Step::at);
  t.Field("what", &Step::what);
}

// The nonzero defaults of speed and count let a test tell a field that kept its value from one
// that was zeroed. The counter pokes is not registered, so it changes only through Poke and
// PokeFx.
struct Sample : Component {
  HAUNT_TYPE(Sample, Component)
 public:
  float speed = 1.5f;
  int32_t count = 3;
  Mood mood = Mood::Calm;
  glm::vec3 offset{0};
  std::vector<Step> steps;
  Ref<GameObject> target;
  HookList OnPokeFx;
  int pokes = 0;
  void Poke() { ++pokes; }
  void PokeFx() {
    ++pokes;
    OnPokeFx.Invoke();
  }
};
// Registration order is visible in the results: count comes before steps, so its error is listed
// first even though the JSON text in the first test puts count after steps.
HAUNT_REGISTER(Sample) {
  t.Field("speed", &Sample::speed).Exposed("Test/Motion");
  t.Field("count", &Sample::count);
  t.Field("mood", &Sample::mood);
  t.Field("offset", &Sample::offset);
  t.Field("steps", &Sample::steps);
  t.Field("target", &Sample::target);
  t.Field("OnPokeFx", &Sample::OnPokeFx);
  t.Method("Poke", &Sample::Poke);
  t.Method("PokeFx", &Sample::PokeFx);
}

// Resolves {"ref": name} against a table and records errors with their location.
struct TableContext : ReadContext {
  std::map<std::string, Object*> table;
  std::vector<std::string> errors;
  void Error(const std::string& msg) override { errors.push_back(Location() + ": " + msg); }
  // A name that is not in the table still calls assign, with nullptr, and records no error. The
  // hook test relies on this to get a call whose target is missing.
  void ResolveRef(const Json& j, const TypeInfo&, std::function<void(Object*)> assign) override {
    auto it = table.find(j.value("ref", ""));
    assign(it == table.end() ? nullptr : it->second);
  }
};

struct MapClone : CloneContext {
  std::map<Object*, Object*> map;
  // An object without an entry maps to itself, which is what keeps references to objects outside
  // the copied tree.
  Object* Remap(Object* o) override {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

TEST(TypeRegistry, ReadsFieldsAndReportsBadValuesWithTheirLocation) {
  World world;
  auto& go = world.CreateObject("a");
  auto* s = go.AddComponent<Sample>();
  TableContext ctx;
  ctx.table["a"] = &go;
  auto j = nlohmann::json::parse(R"({"speed": 4, "mood": "Scared", "offset": [1, 2, 3],
      "steps": [{"at": 0.5, "what": "boo"}, {"at": "late"}], "target": {"ref": "a"},
      "count": 2.5, "unknown": true})");
  // Bad values are refused one at a time: 2.5 leaves count at 3, and the text in the second step's
  // "at" neither drops that step nor stops the later fields. The unknown key adds no error.
  Sample::StaticType().ReadFields(*s, j, ctx);
  EXPECT_FLOAT_EQ(s->speed, 4);
  EXPECT_EQ(s->mood, Mood::Scared);
  EXPECT_EQ(s->offset, glm::vec3(1, 2, 3));
  ASSERT_EQ(s->steps.size(), 2u);
  EXPECT_EQ(s->steps[0].what, "boo");
  EXPECT_EQ(s->target.Get(), &go);
  EXPECT_EQ(s->count, 3) << "a bad value keeps the default";
  // Errors come in field declaration order.
  EXPECT_EQ(ctx.errors,
            (std::vector<std::string>{"/count: expected an integer", "/steps/1/at: expected a number"}));

  // Cleared so that the count below covers the second read alone.
  ctx.errors.clear();
  Sample::StaticType().ReadFields(*s, nlohmann::json::parse(R"({"mood": "Angry"})"), ctx);
  ASSERT_EQ(ctx.errors.size(), 1u);
  EXPECT_NE(ctx.errors[0].find("unknown Mood member \"Angry\""), std::string::npos);
}

TEST(TypeRegistry, FindsTypesFieldsAndMethodsThroughBases) {
  const TypeInfo* t = TypeRegistry::Find("Sample");
  ASSERT_EQ(t, &Sample::StaticType());
  EXPECT_TRUE(t->IsA(Component::StaticType()));
  const FieldInfo* f = t->FindField("speed");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->flags & kExposed);
  EXPECT_EQ(f->category, "Game Design Panel/Test/Motion");
  EXPECT_EQ(t->FindField("steps")->elementKind, FieldKind::Struct);
  auto derived = TypeRegistry::DerivedFrom(Component::StaticType());
  EXPECT_NE(std::find(derived.begin(), derived.end(), t), derived.end());

  World world;
  auto* c = world.CreateObject("x").AddComponent(*t);
  ASSERT_TRUE(c);
  const TypeInfo* owner = nullptr;
  // FindMethod sets owner to the type that holds the method, and fromObject turns the component
  // into the pointer that call takes. C++17 evaluates the callee before its arguments, so owner is
  // set by the time it is used.
  t->FindMethod("Poke", &owner)->call(owner->fromObject(c));
  EXPECT_EQ(static_cast<Sample*>(c)->pokes, 1);
}

TEST(TypeRegistry, CloneRemapsReferencesIntoTheCopy) {
  World world;
  auto& a = world.CreateObject("a");
  auto& inside = world.CreateObject("inside");
  auto& outside = world.CreateObject("outside");
  auto* src = a.AddComponent<Sample>();
  src->target = Ref<GameObject>(&inside);
  src->steps = {{1, "x"}};
  // The target is left out of the clone map on purpose, unlike inside, so one clone covers both
  // outcomes.
  src->OnPokeFx.calls = {{Ref<Object>(&outside), "SetActive"}};
  auto& b = world.CreateObject("b");
  auto& insideCopy = world.CreateObject("inside copy");
  auto* dst = b.AddComponent<Sample>();
  MapClone ctx;
  ctx.map[&inside] = &insideCopy;
  Sample::StaticType().CloneFields(*dst, *src, ctx);
  EXPECT_EQ(dst->target.Get(), &insideCopy);
  EXPECT_EQ(dst->steps[0].what, "x");
  EXPECT_EQ(dst->OnPokeFx.calls[0].target.Get(), &outside) << "a reference out of the tree stays";
}

TEST(HookList, CallsWiredMethodsThenCodeListenersAndSkipsMissingOnes) {
  World world;
  auto& go = world.CreateObject("a");
  auto* s = go.AddComponent<Sample>();
  auto* other = world.CreateObject("b").AddComponent<Sample>();
  TableContext ctx;
  ctx.table["b"] = other;
  // Of the three wired calls only the first can run. The unknown method and the unresolved target
  // leave one warning each, hence the two counted below.
  auto j = nlohmann::json::parse(
      R"({"OnPokeFx": [{"target": {"ref": "b"}, "method": "Poke"}, {"target": {"ref": "b"}, "method": "Nope"},
                       {"target": {"ref": "gone"}, "method": "Poke"}]})");
  Sample::StaticType().ReadFields(*s, j, ctx);
  EXPECT_TRUE(ctx.errors.empty());
  int code = 0;
  s->OnPokeFx.listeners.Add(&code, [&] { ++code; });
  s->OnPokeFx.Invoke();
  EXPECT_EQ(other->pokes, 1);
  EXPECT_EQ(code, 1);
  int warnings = 0;
  for (auto& l : world.log().Recent()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 2);
}

// A hook that calls itself twice: without a cut the stack overflows, and a cut that only
// returned one level would still make 2^depth calls on the way back.
TEST(HookList, ACycleOfHookCallsIsCutOnceWithOneLocatedErrorAndTheHookWorksAgain) {
  World world;
  auto& parent = world.CreateObject("Level");
  auto& go = world.CreateObject("Button");
  // The parent is there for the error text, which names the object by its path, "Level/Button".
  go.transform().SetParent(&parent.transform());
  auto* s = go.AddComponent<Sample>();
  // PokeFx counts before it invokes the hook, so pokes tells how many calls ran, including the
  // deepest.
  s->OnPokeFx.calls = {{Ref<Object>(s), "PokeFx"}, {Ref<Object>(s), "PokeFx"}};
  s->PokeFx();
  // Each of the two outermost calls goes kMaxDepth deep; below them nothing runs on the way back.
  EXPECT_EQ(s->pokes, 1 + 2 * CallChain::kMaxDepth);
  // Invoking the hook directly skips the single count of an outer PokeFx, so this adds 2 *
  // kMaxDepth and no extra 1.
  s->OnPokeFx.Invoke();
  EXPECT_EQ(s->pokes, 1 + 4 * CallChain::kMaxDepth) << "the next raise starts fresh chains";
  std::vector<std::string> errors;
  for (auto& l : world.log().Recent())
    if (l.level == LogLevel::Error) errors.push_back(l.msg);
  ASSERT_EQ(errors.size(), 1u) << "the same cycle is told once";
  EXPECT_NE(errors[0].find("hook call Sample.PokeFx on \"Level/Button\""), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace haunt

namespace haunt {
namespace {

// Numbers are taken only when the field can hold them: no wrap, no NaN, no stray enum value.
TEST(TypeRegistry, NumbersOutsideTheirFieldAreRefusedAndTheFieldKeepsItsValue) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Several of these would look plausible if wrapped to 32 bits: 18446744073709551615 would become
  // -1, and 4294967301, which is 2^32 + 5, would become Scared. -2147483649 is one below the
  // smallest int32_t, and 1e39 is finite as a double but too large for a float.
  const Case cases[] = {
      {R"({"count": 18446744073709551615})", "/count: integer out of range"},
      {R"({"count": -2147483649})", "/count: integer out of range"},
      {R"({"count": 1e300})", "/count: integer out of range"},
      {R"({"speed": 1e300})", "/speed: number out of range"},
      {R"({"offset": [0, 1e39, 0]})", "/offset: number out of range"},
      {R"({"mood": 3})", "/mood: no Mood member has the value 3"},
      {R"({"mood": 4294967301})", "/mood: no Mood member has the value"},
  };
  World world;
  for (const Case& c : cases) {
    // A fresh component for each case, so a value let through by one case cannot affect the next.
    auto* s = world.CreateObject("a").AddComponent<Sample>();
    TableContext ctx;
    Sample::StaticType().ReadFields(*s, nlohmann::json::parse(c.json), ctx);
    ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
    // rfind from position 0 is a prefix test, so a case may leave off the end of a message.
    EXPECT_EQ(ctx.errors[0].rfind(c.error, 0), 0u) << ctx.errors[0];
    EXPECT_EQ(s->count, 3);
    EXPECT_FLOAT_EQ(s->speed, 1.5f);
    EXPECT_EQ(s->mood, Mood::Calm);
    EXPECT_EQ(s->offset, glm::vec3(0));
  }
  // Binary data can carry what JSON text cannot.
  auto* s = world.CreateObject("b").AddComponent<Sample>();
  TableContext ctx;
  nlohmann::json j = {{"speed", std::numeric_limits<double>::quiet_NaN()},
                      {"offset", {0.0, std::numeric_limits<double>::infinity(), 0.0}}};
  Sample::StaticType().ReadFields(*s, j, ctx);
  EXPECT_EQ(ctx.errors.size(), 2u);
  EXPECT_FLOAT_EQ(s->speed, 1.5f);
  EXPECT_EQ(s->offset, glm::vec3(0));
}

TEST(TypeRegistry, AMisspelledKeyWarnsWithTheNearestFieldName) {
  TableContext ctx;
  Step step;
  // A struct can be read without a world or a component. "att" is close enough to "at" to get a
  // suggestion, "zzzzzz" is not, and the suggestion is not applied: at stays 0.
  Step::StaticType().ReadStruct(&step, nlohmann::json::parse(R"({"att": 2, "what": "x", "zzzzzz": 1})"), ctx);
  EXPECT_FLOAT_EQ(step.at, 0);
  ASSERT_EQ(ctx.warnings.size(), 2u);
  EXPECT_EQ(ctx.warnings[0], "/att: unknown key \"att\" (did you mean \"at\"?)");
  EXPECT_EQ(ctx.warnings[1], "/zzzzzz: unknown key \"zzzzzz\"");
  EXPECT_EQ(NearestName("transitons", {"parameters", "states", "transitions", "defaultState"}),
            "transitions");
}

}  // namespace
}  // namespace haunt
