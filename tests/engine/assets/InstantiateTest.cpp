// Copies of live trees and instances of template files.
#include "engine/assets/Instantiate.h"

#include "tests/engine/assets/AssetsFixture.h"
#include "tests/engine/assets/TestComponents.h"

namespace haunt::test {

using InstantiateTest = AssetsFixture;

// Builds a three-level tree whose references point inside the tree, outside it and nowhere, then
// checks that a copy redirects just the inside ones.
TEST_F(InstantiateTest, CopyOfLiveTreeRemapsInsideReferencesAndKeepsOutsideOnes) {
  GameObject& outside = world->CreateObject("Outside");
  auto* outsideProbe = outside.AddComponent<Probe>();

  // The tree is put together unplaced and placed as a whole by Place below, once all its
  // references are set.
  GameObject& root = world->CreateObjectUnplaced("Root", *world->activeScene());
  GameObject& child = world->CreateObjectUnplaced("Child", *world->activeScene());
  GameObject& off = world->CreateObjectUnplaced("Off", *world->activeScene());
  child.transform().SetParent(&root.transform(), false);
  off.transform().SetParent(&child.transform(), false);
  child.SetLayer(5);
  child.transform().SetLocalPosition({0, 1, 0});
  off.SetActive(false);
  root.transform().SetLocalPosition({3, 0, 0});
  auto* rp = root.AddComponent<Probe>();
  auto* cp = child.AddComponent<Probe>();
  auto* mover = child.AddComponent<Mover>();
  rp->value = 4;
  rp->other = cp;
  rp->target = &outside;
  // Mixes all three kinds in one list, so the elements must be treated one by one and keep their
  // order.
  rp->list = {cp, outsideProbe, nullptr};
  cp->other = outsideProbe;
  cp->target = &child;
  mover->speed = 6;
  // Points from a child up to its parent's component, so references cannot be remapped in one
  // downward pass that knows only the objects copied so far.
  mover->probe = rp;
  mover->SetEnabled(false);
  world->Place(root);
  // Drops what building the original logged, so that the later comparison sees the copy's hooks
  // alone.
  HookLog::Of(*world).clear();

  GameObject* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &root);
  EXPECT_EQ(copy->scene(), root.scene());
  EXPECT_EQ(copy->transform().position(), glm::vec3(3, 0, 0));
  ASSERT_EQ(copy->transform().childCount(), 1u);
  GameObject& copyChild = copy->transform().child(0)->gameObject();
  EXPECT_EQ(copyChild.layer(), 5);
  EXPECT_EQ(copyChild.transform().localPosition(), glm::vec3(0, 1, 0));
  ASSERT_EQ(copyChild.transform().childCount(), 1u);
  // Off was inactive in the original, and the copy must keep that flag although the objects above
  // it are active.
  EXPECT_FALSE(copyChild.transform().child(0)->gameObject().activeSelf());

  auto* crp = copy->GetComponent<Probe>();
  auto* ccp = copyChild.GetComponent<Probe>();
  auto* cm = copyChild.GetComponent<Mover>();
  EXPECT_EQ(crp->value, 4);
  EXPECT_EQ(crp->other.Get(), ccp);
  EXPECT_EQ(crp->target.Get(), &outside);
  EXPECT_EQ(crp->list, (std::vector<Ref<Probe>>{ccp, outsideProbe, nullptr}));
  EXPECT_EQ(ccp->other.Get(), outsideProbe);
  EXPECT_EQ(ccp->target.Get(), &copyChild);
  EXPECT_FLOAT_EQ(cm->speed, 6);
  EXPECT_EQ(cm->probe.Get(), crp);
  EXPECT_FALSE(cm->enabled());
  // The copy's hooks ran with its references already remapped; the original is untouched.
  EXPECT_EQ(HookLog::Of(*world), (std::vector<std::string>{"create Root other=Child target=Outside",
                                                           "create Child other=Outside target=Child"}));
  EXPECT_EQ(rp->other.Get(), cp);
  EXPECT_EQ(mover->probe.Get(), rp);

  // Under a new parent the local pose is kept; with a pose the world pose is set.
  GameObject* under = Instantiate(child, &outside.transform());
  EXPECT_EQ(under->transform().parent(), &outside.transform());
  EXPECT_EQ(under->transform().localPosition(), glm::vec3(0, 1, 0));
  // Child is the root of this copy, so its reference to itself must become one to the new object.
  EXPECT_EQ(under->GetComponent<Probe>()->target.Get(), under);
  // glm::quat takes w first, so this is the identity rotation. The given position replaces the
  // child's own (0, 1, 0).
  GameObject* posed = Instantiate(child, {7, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(posed->transform().position(), glm::vec3(7, 0, 0));
}

TEST_F(InstantiateTest, CopyingIntoItsOwnSubtreeTerminates) {
  GameObject& root = world->CreateObject("Root");
  GameObject& child = world->CreateObject("Child");
  child.transform().SetParent(&root.transform());
  // The new parent is part of the tree being copied. A copy that followed the live child lists
  // while adding to them would meet itself and never finish.
  GameObject* copy = Instantiate(root, &child.transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().parent(), &child.transform());
  EXPECT_EQ(copy->transform().childCount(), 1u);
  // The copied Child is empty: the copy holds the tree as it was before the copy was attached.
  EXPECT_EQ(copy->transform().child(0)->childCount(), 0u);
}

TEST_F(InstantiateTest, TemplateInstancesAreIndependentAndPlacedWhereAsked) {
  Write("templates/Citizen", R"({"name": "Citizen", "position": [0, 0, 1],
      "components": [{"type": "Probe", "id": "p", "target": {"ref": "eyes"}}],
      "children": [{"id": "eyes", "name": "Eyes"}]})");
  GameObject& parent = world->CreateObject("Parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  // The file's position is local to the parent: (0, 0, 1) under a parent at (10, 0, 0) gives (10,
  // 0, 1) in the world. The call after it passes a pose, which replaces the file's position.
  GameObject* a = Instantiate("templates/Citizen", &parent.transform());
  GameObject* b = Instantiate("templates/Citizen", {0, 0, 5}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->transform().parent(), &parent.transform());
  EXPECT_EQ(a->transform().position(), glm::vec3(10, 0, 1));
  EXPECT_EQ(b->transform().position(), glm::vec3(0, 0, 5));
  // Both instances come from the same "eyes" id, so the id must be resolved within each instance,
  // not once for the template.
  EXPECT_EQ(a->GetComponent<Probe>()->target.Get(), &a->transform().child(0)->gameObject());
  EXPECT_EQ(b->GetComponent<Probe>()->target.Get(), &b->transform().child(0)->gameObject());
  EXPECT_TRUE(a->activeInHierarchy());
  // One entry for the single Probe in each instance.
  EXPECT_EQ(HookLog::Of(*world).size(), 2u);
  EXPECT_TRUE(errors.empty());

  // A missing or broken template adds nothing, not even unplaced leftovers.
  Write("templates/Broken",
        R"({"name": "Broken", "children": [{"components": [{"type": "Probe", "value": "x"}]}]})");
  // Counted with the flag set to true so that inactive objects are included.
  const size_t before = world->AllObjects(true).size();
  EXPECT_EQ(Instantiate("templates/Nobody"), nullptr);
  // The bad value sits in a child, so the failure comes from below the template's root, and
  // nothing of the tree may stay behind.
  EXPECT_EQ(Instantiate("templates/Broken", &parent.transform()), nullptr);
  EXPECT_EQ(world->AllObjects(true).size(), before);
  // Only the first instance, placed there earlier, is left under the parent.
  EXPECT_EQ(parent.transform().childCount(), 1u);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("templates/Nobody"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Broken.json: /children/0/components/0/value"), std::string::npos) << errors[1];
}

}  // namespace haunt::test
