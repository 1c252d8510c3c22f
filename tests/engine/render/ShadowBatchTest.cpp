/*
 * Checks how RenderSystem sorts meshes into shadow casters, draw batches and passes. The fixture
 * sets up a camera and a directional light with shadows, each test adds objects, and Build returns
 * a new DrawList to inspect. In that list the batches are ranges over order, and order holds
 * indices into meshes, so getting from a batch to its mesh takes two lookups. The tests find a
 * particular object's draw by comparing the renderer pointer stored in it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/DissolveEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderSystem.h"

namespace haunt::test {
namespace {

// A room seen from above: a floor, furniture, a see-through fan on the floor and a moon.
struct ShadowBatchTest : ::testing::Test {
  World world;
  Light* moon = nullptr;

  ShadowBatchTest() {
    GameObject& cam = world.CreateObject("camera");
    cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 12, -8});
    cam.transform().LookAt({0, 0, 0});
    moon = world.CreateObject("moon").AddComponent<Light>();
    moon->type = LightType::Directional;
    moon->transform().SetEulerAngles({55, 25, 0});
    // Makes the moon the key light. Without this flag the frame has no shadow map, as one test
    // shows by clearing it.
    moon->shadows = true;
  }
  DrawList Build() {
    DrawList list;
    world.GetSystem<RenderSystem>().Build(list, 540, 960);
    return list;
  }
  MeshRenderer* Add(const std::string& name, MeshShape shape, glm::vec3 size, glm::vec3 at, float alpha = 1) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(at);
    auto* f = go.AddComponent<MeshFilter>();
    f->mesh.shape = shape;
    f->mesh.size = size;
    auto* r = go.AddComponent<MeshRenderer>();
    // An alpha below 1 is what makes a mesh see-through here, and with that no caster and part of
    // the transparent batches.
    r->material().color = {0.5f, 0.5f, 0.5f, alpha};
    return r;
  }
  // The renderer must have a draw in the list. The result refers into that list, so the caller has
  // to keep the list in a variable for as long as it uses the draw.
  static const MeshDraw& Of(const DrawList& l, const MeshRenderer* r) {
    return *std::find_if(l.meshes.begin(), l.meshes.end(),
                         [&](const MeshDraw& d) { return d.renderer == r; });
  }
};

TEST_F(ShadowBatchTest, TheKeyLightsMapComesFirstAndHoldsEveryCasterAndNothingElse) {
  // The box is 0.1 thick and centred at -0.05, so its top lies exactly at y = 0, where the
  // furniture stands.
  MeshRenderer* floor = Add("floor", MeshShape::Box, {16, 0.1f, 12}, {0, -0.05f, 0});
  MeshRenderer* wall = Add("wall", MeshShape::Box, {16, 2.5f, 0.4f}, {0, 1.25f, 6});
  MeshRenderer* wardrobe = Add("wardrobe", MeshShape::Box, {1, 2, 0.6f}, {-7, 1, -5});
  MeshRenderer* glass = Add("glass", MeshShape::Sphere, {1, 1, 1}, {2, 1, 0}, 0.5f);
  MeshRenderer* ghost = Add("ghost", MeshShape::Capsule, {0.8f, 1.3f, 0.8f}, {3, 1, 1});
  // Merely having the effect with its mask offset set, even to 0, is enough to keep an otherwise
  // opaque capsule out of the shadow map.
  ghost->gameObject().AddComponent<DissolveEffect>()->SetFloat(DissolveEffect::kMaskOffset, 0.f);
  MeshRenderer* lampshade = Add("lampshade", MeshShape::Sphere, {0.3f, 0.3f, 0.3f}, {5, 2, 0});
  // The explicit opt-out: its shape and material would let it cast.
  lampshade->castShadows = false;

  DrawList list = Build();
  ASSERT_TRUE(list.shadow.enabled);
  // The whole sequence is compared, so a pass that is added or moved has to be entered here as
  // well. Shadow comes first because the passes after it can only sample a map that is already
  // drawn.
  EXPECT_EQ(list.passes,
            (std::vector<DrawPass>{DrawPass::Shadow, DrawPass::Opaque, DrawPass::ContactShadows,
                                   DrawPass::Overlays, DrawPass::Strips, DrawPass::Transparent}));
  EXPECT_FLOAT_EQ(list.shadow.strength, 0.8f);
  for (auto [r, casts] : std::vector<std::pair<MeshRenderer*, bool>>{{floor, false},
                                                                     {wall, true},
                                                                     {wardrobe, true},
                                                                     {glass, false},
                                                                     {ghost, false},
                                                                     {lampshade, false}})
    EXPECT_EQ(Of(list, r).castsShadow, casts) << r->name();

  // Every caster's corners land inside the map's box, and the box is no bigger than it needs to be.
  float reach = 0;
  for (const MeshDraw& d : list.meshes) {
    if (!d.castsShadow) continue;
    const glm::vec3 h = d.mesh->HalfExtents();
    // The three bits of c choose the sign on each axis: c = 5 is binary 101 and gives the corner
    // +x, -y, +z.
    for (int c = 0; c < 8; ++c) {
      const glm::vec4 p = list.shadow.lightViewProjection * d.model *
                          glm::vec4(c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z, 1);
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(std::abs(p[k] / p.w), 1.f) << d.renderer->name() << " corner " << c;
        // Depth is left out, since only x and y say how much of the map's area the casters use.
        if (k < 2) reach = std::max(reach, std::abs(p[k] / p.w));
      }
    }
  }
  // The counterpart of the bound above: a box that is far too large would pass that check and
  // waste the map's resolution.
  EXPECT_GT(reach, 0.8f) << "the casters fill the map";

  // The map moves in whole texels as a caster moves inside it.
  const glm::mat4 before = list.shadow.lightViewProjection;
  // A shift of 0.001 is meant to stay below one texel, so the matrix must be exactly equal, not
  // just close. Otherwise shadow edges would shimmer while things move.
  wardrobe->transform().SetPosition({-7.001f, 1, -5});
  EXPECT_EQ(Build().shadow.lightViewProjection, before);
}

TEST_F(ShadowBatchTest, NoShadowPassWithoutAKeyLightOrACaster) {
  Add("floor", MeshShape::Box, {16, 0.1f, 12}, {0, -0.05f, 0});
  EXPECT_FALSE(Build().shadow.enabled) << "a floor alone casts nothing";
  MeshRenderer* crate = Add("crate", MeshShape::Box, {1, 1, 1}, {0, 0.5f, 0});
  EXPECT_TRUE(Build().shadow.enabled);
  moon->shadows = false;
  DrawList list = Build();
  EXPECT_FALSE(list.shadow.enabled);
  EXPECT_EQ(list.passes.front(), DrawPass::Opaque);
  // Whether a mesh casts is decided for the mesh itself and does not depend on a light being there
  // to use it.
  EXPECT_TRUE(Of(list, crate).castsShadow) << "a caster without a key light simply is not drawn into a map";
}

TEST_F(ShadowBatchTest, OpaqueMeshesOfOneShapeShareADrawCallAndEveryMeshIsDrawnOnce) {
  std::vector<MeshRenderer*> chairs;
  for (int i = 0; i < 4; ++i)
    chairs.push_back(Add("chair", MeshShape::Box, {0.5f, 1, 0.5f}, {float(i), 0.5f, 0}));
  MeshRenderer* table =
      Add("table", MeshShape::Box, {2, 0.8f, 1}, {0, 0.4f, 2});  // a box stretched otherwise
  MeshRenderer* sack = Add("sack", MeshShape::Capsule, {0.5f, 1, 0.5f}, {0, 0.5f, 4});
  MeshRenderer* pole = Add("pole", MeshShape::Capsule, {0.2f, 2, 0.2f}, {0, 1, 5});  // caps do not stretch
  MeshRenderer* stool = Add("stool", MeshShape::Box, {0.5f, 1, 0.5f}, {5, 0.5f, 0});
  stool->castShadows = false;  // same shape, other shadow role: a batch of its own
  MeshRenderer* ghost = Add("ghost", MeshShape::Box, {0.5f, 1, 0.5f}, {3, 1, 3});
  // Its size equals the chairs', so the dissolve effect alone is what keeps it out of their batch.
  ghost->gameObject().AddComponent<DissolveEffect>()->SetFloat(DissolveEffect::kMaskOffset, 0.4f);
  MeshRenderer* fan = Add("fan", MeshShape::Triangles, {1, 1, 1}, {0, 0.12f, 0}, 0.12f);
  // The triangle's points all have y = 0. Being flat as well as see-through is what sets it apart
  // from the glass box at the end of this test.
  fan->gameObject().GetComponent<MeshFilter>()->mesh.vertices = {{0, 0, 0}, {1, 0, 2}, {-1, 0, 2}};
  MeshRenderer* glass = Add("glass", MeshShape::Box, {0.5f, 1, 0.5f}, {0, 1, 1}, 0.5f);

  DrawList list = Build();
  ASSERT_EQ(list.order.size(), list.meshes.size());
  // Sorted as a copy, because the batches index into list.order and need it as it was built. If
  // the sorted values are 0, 1, 2 and so on, no mesh is missing or drawn twice.
  std::vector<uint32_t> seen = list.order;
  std::sort(seen.begin(), seen.end());
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i) << "each mesh exactly once";

  // Returns a pointer into list.batches, so two meshes share a draw call exactly when their
  // pointers are equal, and null means that no batch holds the mesh.
  auto batchOf = [&](const MeshRenderer* r) {
    for (const DrawBatch& b : list.batches)
      for (uint32_t k = b.first; k < b.first + b.count; ++k)
        if (list.meshes[list.order[k]].renderer == r) return &b;
    return static_cast<const DrawBatch*>(nullptr);
  };
  const DrawBatch* chairBatch = batchOf(chairs[0]);
  ASSERT_NE(chairBatch, nullptr);
  // The four chairs and the table.
  EXPECT_EQ(chairBatch->count, 5u);
  EXPECT_TRUE(chairBatch->castsShadow);
  for (MeshRenderer* c : chairs) EXPECT_EQ(batchOf(c), chairBatch);
  EXPECT_EQ(batchOf(table), chairBatch);
  for (MeshRenderer* alone : {sack, pole, stool, ghost, fan, glass})
    EXPECT_EQ(batchOf(alone)->count, 1u) << alone->name();
  EXPECT_EQ(list.opaqueBatchCount, 5u) << "boxes, sack, pole, stool, ghost";
  // The five opaque ones plus the fan and the glass.
  EXPECT_EQ(list.batches.size(), 7u);
  // The opaque batches fill the front of the list and the see-through ones the rest. Looking at
  // the first mesh of a batch is enough to tell its kind.
  for (size_t i = 0; i < list.batches.size(); ++i)
    EXPECT_EQ(list.meshes[list.order[list.batches[i].first]].transparent, i >= list.opaqueBatchCount);

  // The flat see-through fan is an overlay; a see-through box is not.
  EXPECT_TRUE(Of(list, fan).overlay);
  EXPECT_FALSE(Of(list, glass).overlay);
}

TEST_F(ShadowBatchTest, AContactShadowLiesOnItsGroundAndFadesAsItsObjectRises) {
  auto* shadow = world.CreateObject("citizen").AddComponent<ContactShadow>();
  shadow->ground = 0.1f;
  shadow->fadeHeight = 2.f;
  struct Case {
    float y;
    float opacity;
    float radius;
  };
  // At y = 1.1 the object is 1.0 above the ground, half of the fade height: the opacity halves
  // from 0.55 to 0.275 and the radius shrinks by a fifth from 0.45 to 0.36. At y = 0 it is below
  // the ground, and the height counts as zero instead of making the shadow stronger.
  for (const Case& c : {Case{0.1f, 0.55f, 0.45f}, Case{1.1f, 0.275f, 0.36f}, Case{0.f, 0.55f, 0.45f}}) {
    shadow->transform().SetPosition({2, c.y, 3});
    DrawList list = Build();
    ASSERT_EQ(list.contactShadows.size(), 1u) << c.y;
    EXPECT_EQ(list.contactShadows[0].position, glm::vec3(2, 0.1f, 3));
    EXPECT_NEAR(list.contactShadows[0].opacity, c.opacity, 1e-5) << c.y;
    EXPECT_NEAR(list.contactShadows[0].radius, c.radius, 1e-5) << c.y;
  }
  shadow->transform().SetPosition({2, 2.1f, 3});
  EXPECT_TRUE(Build().contactShadows.empty()) << "gone at its fade height";
  // Back on the ground, where the shadow would be at full strength, so the empty list that follows
  // can only come from disabling the component.
  shadow->transform().SetPosition({2, 0.1f, 3});
  shadow->SetEnabled(false);
  EXPECT_TRUE(Build().contactShadows.empty());
}

// Two citizens of one model share its skinned mesh but not their poses: each is a draw of its own with its
// own palette, both in the shadow map; two chairs of one rigid model are one draw.
TEST_F(ShadowBatchTest, SkinnedDrawsKeepTheirOwnPaletteWhileRigidModelsShareABatch) {
  std::vector<ModelRenderer*> people, chairs;
  for (int i = 0; i < 2; ++i) {
    GameObject& c = world.CreateObject("Citizen " + std::to_string(i + 1));
    c.transform().SetPosition({float(i) * 2, 0, 0});
    people.push_back(c.AddComponent<ModelRenderer>());
    people.back()->model = "models/CitizenA";
    GameObject& chair = world.CreateObject("Chair");
    chair.transform().SetPosition({float(i) * 2, 0, 3});
    chairs.push_back(chair.AddComponent<ModelRenderer>());
    chairs.back()->model = "models/Chair";
  }
  DrawList list = Build();
  ASSERT_TRUE(list.shadow.enabled);
  std::vector<const MeshDraw*> skinned;
  for (const MeshDraw& d : list.meshes)
    if (!d.palette.empty()) skinned.push_back(&d);
  ASSERT_EQ(skinned.size(), 2u);
  EXPECT_EQ(skinned[0]->mesh, skinned[1]->mesh) << "one model, one mesh";
  // The addresses are compared, not the matrices: two citizens in the same pose may well hold
  // equal values, but each needs its own storage.
  EXPECT_NE(skinned[0]->palette.data(), skinned[1]->palette.data());
  EXPECT_LE(skinned[0]->palette.size(), MeshDraw::kMaxJoints);
  size_t chairBatches = 0;
  for (const DrawBatch& b : list.batches) {
    const MeshDraw& first = list.meshes[list.order[b.first]];
    if (!first.palette.empty()) {
      EXPECT_EQ(b.count, 1u) << "a skinned draw is alone";
      EXPECT_TRUE(b.castsShadow);
    }
    // A model may be split over several batches, so each batch that starts with a chair has to
    // hold both.
    if (first.renderer == chairs[0] || first.renderer == chairs[1]) {
      ++chairBatches;
      EXPECT_EQ(b.count, 2u) << "both chairs";
    }
  }
  // Without this the test would also pass if the loop had met no chair.
  EXPECT_GT(chairBatches, 0u);
}

}  // namespace
}  // namespace haunt::test
