// Scene and template files: building, references, nested templates with overrides,
// and files that must leave the world as it was.
#include <glm/gtc/epsilon.hpp>

#include "engine/assets/SceneManager.h"
#include "tests/engine/assets/AssetsFixture.h"
#include "tests/engine/assets/TestComponents.h"

namespace haunt::test {

// Each test writes its JSON with Write, loads it through the world's own SceneManager and then
// inspects the built objects by name. Write, errors and world are inherited from AssetsFixture.
class SceneFileTest : public AssetsFixture {
 protected:
  SceneManager& scenes() { return world->GetSystem<SceneManager>(); }
  // Scans the world's objects and returns the first whose name matches, so a name looked up here
  // must be unique in the test's scene. Use a transform lookup where names repeat, as with the two
  // "Legs" below.
  GameObject& Find(const std::string& name) {
    // The true argument brings inactive objects into the scan; without it the inactive "A child"
    // would not be found.
    for (auto* go : world->AllObjects(true))
      if (go->name() == name) return *go;
    ADD_FAILURE() << "no object " << name;
    static GameObject* none = nullptr;
    return *none;
  }
  std::vector<std::string>& hooks() { return HookLog::Of(*world); }
};

TEST_F(SceneFileTest, BuildsObjectsAndWiresReferencesBeforeHooksRun) {
  // Object "a" points at "pb" and "b", which the file declares later, so references can be
  // resolved only once the objects of the whole file exist.
  Write("scenes/Room", R"({"objects": [
    {"id": "a", "name": "A", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "Probe", "id": "pa", "value": 7,
                     "other": {"ref": "pb"}, "target": {"ref": "b"}, "list": [{"ref": "b"}, {"ref": "pa"}]}],
     "children": [{"name": "A child", "active": false,
                   "components": [{"type": "Mover", "enabled": false, "speed": 4,
                                   "probe": {"ref": "b", "component": "Probe"}}]}]},
    {"id": "b", "name": "B", "components": [{"type": "Probe", "id": "pb", "other": {"ref": "a"}}]}
  ]})");
  ASSERT_TRUE(scenes().LoadScene("Room"));
  // The streamed text is evaluated only when the check fails, so errors[0] is not read while the
  // list is empty.
  EXPECT_TRUE(errors.empty()) << errors[0];
  ASSERT_EQ(scenes().activeScene()->name(), "Room");

  GameObject& a = Find("A");
  GameObject& b = Find("B");
  auto* pa = a.GetComponent<Probe>();
  auto* pb = b.GetComponent<Probe>();
  EXPECT_EQ(a.layer(), 3);
  EXPECT_EQ(a.transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(a.transform().localScale(), glm::vec3(2));
  // A turn of 90 degrees about y carries the rest direction +z to +x. The tolerance absorbs the
  // tiny remainder that sine and cosine leave in the other two axes.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a.transform().forward(), glm::vec3(1, 0, 0), 1e-5f)));
  EXPECT_EQ(pa->value, 7);
  EXPECT_EQ(pa->other.Get(), pb);   // forward reference to a component id
  EXPECT_EQ(pa->target.Get(), &b);  // object reference
  EXPECT_EQ(pb->other.Get(), pa);   // an object id where a component is wanted: its first Probe
  ASSERT_EQ(pa->list.size(), 2u);
  EXPECT_EQ(pa->list[0].Get(), pb);
  EXPECT_EQ(pa->list[1].Get(), pa);

  GameObject& child = Find("A child");
  EXPECT_EQ(child.transform().parent(), &a.transform());
  EXPECT_FALSE(child.activeSelf());
  // The child carries a Mover but no Probe, and only Probe writes to the hook log, so the log
  // compared last has one line for A and one for B.
  auto* mover = child.GetComponent<Mover>();
  EXPECT_FALSE(mover->enabled());
  EXPECT_FLOAT_EQ(mover->speed, 4);
  // This reference names the object "b" and the component type separately, and gives the same
  // Probe that the id "pb" gives.
  EXPECT_EQ(mover->probe.Get(), pb);
  // Creation hooks ran after the wiring, in file order.
  EXPECT_EQ(hooks(), (std::vector<std::string>{"create A other=B target=B", "create B other=A target=-"}));
}

// Shape has fields called "type" and "id", which the format also uses as keys of a component
// entry. The entry's own keys win, and the nested "fields" object is the way to reach the members.
TEST_F(SceneFileTest, FieldsNamedLikeFormatKeysGoInANestedFieldsObject) {
  Write("templates/Box", R"({"name": "Box", "components": [{"type": "Shape", "id": "s"}]})");
  Write("scenes/Shapes", R"({"objects": [
    {"name": "Plain", "components": [{"type": "Shape", "id": "a"}]},
    {"name": "Set", "components": [{"type": "Shape", "id": "b", "fields": {"type": 2, "id": "inner"}}]},
    {"template": "templates/Box", "overrides": {"s": {"type": 3}}}
  ]})");
  ASSERT_TRUE(scenes().LoadScene("Shapes"));
  ASSERT_TRUE(errors.empty()) << errors[0];
  auto* plain = Find("Plain").GetComponent<Shape>();
  auto* set = Find("Set").GetComponent<Shape>();
  EXPECT_EQ(plain->type, 0);
  // The "id": "a" in the file labels the component for references and does not leak into the
  // member of that name, which keeps its default.
  EXPECT_EQ(plain->id, "");
  EXPECT_EQ(set->type, 2);
  EXPECT_EQ(set->id, "inner");
  EXPECT_EQ(Find("Box").GetComponent<Shape>()->type, 3);  // overrides have no "type" key of their own
}

// Values are layered from the inside out: the template's own, then the overrides of the file that
// includes it, then those of the file around that. The left probe goes from 1 to 2 in Pair, the
// right one from 1 to 9 in the scene.
TEST_F(SceneFileTest, NestedTemplatesWithOverridesAndReferencesIntoInstances) {
  // A citizen: its mover refers to its own probe.
  Write("templates/Citizen", R"({"objects": [{"id": "root", "name": "Citizen",
      "components": [{"type": "Probe", "id": "p", "value": 1}],
      "children": [{"id": "legs", "name": "Legs",
                    "components": [{"type": "Mover", "id": "m", "probe": {"ref": "p"}}]}]}]})");
  // A pair of citizens; the pair's file overrides one of them.
  Write("templates/Pair", R"({"name": "Pair", "components": [{"type": "Probe", "id": "lead",
                                                             "other": {"ref": "left/p"}}],
      "children": [
        {"template": "templates/Citizen", "id": "left", "name": "Left",
         "overrides": {"p": {"value": 2}, "m": {"speed": 3}}},
        {"template": "templates/Citizen", "id": "right", "name": "Right", "position": [5, 0, 0]}]})");
  // Override keys are paths inside the instance, such as "right/p". References in the override
  // values are read from the scene that writes them, hence "tower" and the longer "pair/right/p".
  Write("scenes/Town", R"({"objects": [
    {"template": "templates/Pair", "id": "pair",
     "overrides": {"right/p": {"value": 9, "target": {"ref": "tower"}},
                   "left/legs": {"active": false},
                   "left/m": {"probe": {"ref": "pair/right/p"}}}},
    {"id": "tower", "name": "Tower", "components": [{"type": "Probe", "other": {"ref": "pair/left/p"}}]}
  ]})");
  ASSERT_TRUE(scenes().LoadScene("Town"));
  ASSERT_TRUE(errors.empty()) << errors[0];

  GameObject& pair = Find("Pair");
  GameObject& left = Find("Left");
  GameObject& right = Find("Right");
  EXPECT_EQ(left.transform().parent(), &pair.transform());
  EXPECT_EQ(right.transform().localPosition(), glm::vec3(5, 0, 0));
  auto* lp = left.GetComponent<Probe>();
  auto* rp = right.GetComponent<Probe>();
  // Both citizens have a child named "Legs", so it is looked up under each parent; a search of the
  // world by name would return the same one twice.
  auto* lm = left.transform().Find("Legs")->gameObject().GetComponent<Mover>();
  auto* rm = right.transform().Find("Legs")->gameObject().GetComponent<Mover>();
  EXPECT_EQ(lp->value, 2);  // the pair's override
  EXPECT_EQ(rp->value, 9);  // the scene's override, two levels down
  EXPECT_FLOAT_EQ(lm->speed, 3);
  // Neither Pair nor the scene overrides this speed, so the Mover's default of 1 shows that the
  // left instance's override did not spill over.
  EXPECT_FLOAT_EQ(rm->speed, 1);
  EXPECT_EQ(rm->probe.Get(), rp);  // each instance's own reference stays inside it
  EXPECT_EQ(lm->probe.Get(), rp);  // ...unless an outer file rewires it
  EXPECT_FALSE(left.transform().Find("Legs")->gameObject().activeSelf());
  // "left/p" was written in the Pair file, so it is resolved relative to the pair and needs no
  // "pair/" prefix, unlike the tower's reference to the same probe.
  EXPECT_EQ(pair.GetComponent<Probe>()->other.Get(), lp);
  EXPECT_EQ(rp->target.Get(), &Find("Tower"));
  EXPECT_EQ(Find("Tower").GetComponent<Probe>()->other.Get(), lp);
}

// A load that fails must report what is wrong and where, run no hooks, and leave the earlier scene
// loaded and active.
TEST_F(SceneFileTest, BrokenFileLeavesTheWorldUntouched) {
  Write("scenes/Good", R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe"}]}]})");
  Write("templates/Loop", R"({"name": "Loop", "children": [{"template": "templates/Loop"}]})");
  Write("templates/Two", R"({"objects": [{"name": "x"}, {"name": "y"}]})");
  Write("templates/One", R"({"name": "One", "components": [{"type": "Probe", "id": "p"}]})");
  struct Case {
    // The JSON placed after "objects" in the scene file. It need not be an array: the last case
    // passes an object to test that very check.
    const char* objects;
    // A fragment that must occur somewhere in the logged errors; most begin with the JSON path of
    // the bad value.
    const char* message;
  } cases[] = {
      {R"([{"name": "X", "components": [{"type": "Nope"}]}])",
       "/objects/0/components/0/type: unknown component type"},
      {R"([{"components": [{"type": "Probe", "other": {"ref": "ghost"}}]}])",
       "/objects/0/components/0/other: unknown id \"ghost\""},
      {R"([{"id": "g"}, {"components": [{"type": "Probe", "other": {"ref": "g"}}]}])", "\"g\" has no Probe"},
      {R"([{"id": "g", "components": [{"type": "Mover"}]},
           {"components": [{"type": "Probe", "other": {"ref": "g", "component": "Mover"}}]}])",
       "Mover is not a Probe"},
      {R"([{"name": "X", "children": [{"components": [{"type": "Probe", "value": "high"}]}]}])",
       "/objects/0/children/0/components/0/value: expected an integer"},
      {R"([{"id": "d"}, {"id": "d"}])", "/objects/1/id: duplicate id \"d\""},
      {R"([{"template": "templates/Missing"}])",
       "/objects/0/template: template \"templates/Missing\" is missing"},
      {R"([{"template": "../outside"}])", "/objects/0/template: bad template path"},
      {R"([{"template": ""}])", "/objects/0/template: bad template path"},
      {R"([{"template": 3}])", "/objects/0/template: expected a template path"},
      {R"([{"template": "templates/Loop"}])", "includes itself"},
      {R"([{"template": "templates/Two"}])", "exactly one root object"},
      {R"([{"template": "templates/One", "overrides": {"q": {"value": 1}}}])",
       "/objects/0/overrides/q: no id \"q\" in the template"},
      {R"([{"template": "templates/One", "overrides": {"p": {"value": []}}}])",
       "/objects/0/overrides/p/value: expected an integer"},
      {R"([{"position": [1, 2]}])", "/objects/0/position: expected an array of 3 numbers"},
      {R"({"a": 1})", "/objects: expected an array"},
  };
  ASSERT_TRUE(scenes().LoadScene("Good"));
  Scene* good = scenes().activeScene();
  // The count includes inactive objects, so a leftover from a half-built scene shows up even if it
  // was never activated.
  const size_t objects = world->AllObjects(true).size();
  for (auto& c : cases) {
    // Every case overwrites the same file, so the loop depends on LoadScene reading the file
    // afresh each time.
    Write("scenes/Bad", std::string(R"({"objects": )") + c.objects + "}");
    // Both logs are emptied before the load, otherwise messages or hooks from the previous case
    // could satisfy or spoil the checks.
    errors.clear();
    hooks().clear();
    EXPECT_FALSE(scenes().LoadScene("Bad")) << c.objects;
    // An empty log rules out two things at once: a Probe of the bad scene being created, and the
    // Keeper's Probe being destroyed to make room.
    EXPECT_TRUE(hooks().empty()) << c.objects;
    EXPECT_EQ(scenes().sceneCount(), 1u);
    EXPECT_EQ(scenes().activeScene(), good);
    EXPECT_EQ(world->AllObjects(true).size(), objects) << c.objects;
    ASSERT_FALSE(errors.empty()) << c.objects;
    // The errors are joined before searching, so a case may log several messages in whatever
    // order.
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
    // The file name must be followed by a JSON path, so that a reader of the log can find the spot
    // in the file.
    EXPECT_NE(all.find(".json: /"), std::string::npos) << all;
  }
  // Counting again after a frame catches objects that would be added or removed late rather than
  // during the load.
  world->Step(0.02);
  EXPECT_EQ(world->AllObjects(true).size(), objects);
  EXPECT_TRUE(Find("Keeper").activeInHierarchy());
}

}  // namespace haunt::test
