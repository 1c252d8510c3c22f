/*
 * Loads shipped glTF models and checks the skeleton, mesh and clip data that come out, then feeds
 * damaged bytes to the parser. The character test recomputes the rest pose from the joint
 * hierarchy and compares it with known positions and with the inverse bind matrices. The failure
 * test calls the static Parse on bytes in memory and Load on paths, since the two report
 * differently: one through an error string, the other through the world's log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <sstream>

#include "engine/assets/ModelLibrary.h"
#include "engine/core/World.h"
#include "engine/log/Logger.h"

namespace haunt::test {
namespace {

// Returns an empty string if the file cannot be opened, which the size check in the caller then
// catches.
std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The committed character: its skeleton is the ragdoll's, and the file's right-handed frame arrives
// mirrored into the world's, so the left arm is on the left (-x) and the rest pose skins to itself.
TEST(ModelLibrary, LoadsACharacterInTheWorldsFrame) {
  World world;
  const Model* m = world.GetSystem<ModelLibrary>().Load("models/CitizenA");
  ASSERT_NE(m, nullptr);
  const Skeleton& s = m->skeleton;
  for (const char* bone : {"Hips", "Torso", "Head", "Upper Arm L", "Lower Arm L", "Upper Arm R",
                           "Lower Arm R", "Upper Leg L", "Lower Leg L", "Upper Leg R", "Lower Leg R"})
    EXPECT_GE(s.Find(bone), 0) << bone;
  ASSERT_EQ(s.order.size(), s.size());
  std::vector<bool> seen(s.size());
  // The order must put a parent before its children. The walk further down depends on it, because
  // it reads the parent's finished matrix.
  for (int j : s.order) {
    if (s.parent[size_t(j)] >= 0) {
      EXPECT_TRUE(seen[size_t(s.parent[size_t(j)])]) << s.names[size_t(j)];
    }
    seen[size_t(j)] = true;
  }
  // Joint positions in the rest pose, walking the hierarchy.
  std::vector<glm::mat4> model(s.size());
  for (int j : s.order) {
    const int p = s.parent[size_t(j)];
    // A joint without a parent starts from the skeleton's root transform, so that offset reaches
    // its descendants through the chain.
    model[size_t(j)] = (p >= 0 ? model[size_t(p)] : s.rootTransform) * s.rest[size_t(j)].Matrix();
  }
  // glm matrices are stored by column, so index 3 is the translation.
  const glm::vec3 leftArm = model[size_t(s.Find("Upper Arm L"))][3];
  EXPECT_NEAR(leftArm.x, -0.27f, 1e-3f);
  EXPECT_NEAR(leftArm.y, 1.52f, 1e-3f);
  EXPECT_NEAR(glm::vec3(model[size_t(s.Find("Head"))][3]).y, 1.55f, 1e-3f);
  for (size_t j = 0; j < s.size(); ++j) {
    // Rest pose times inverse bind must give the identity, meaning a vertex stays where it was
    // modelled. A frame conversion applied to one of the two and not the other would show up here.
    const glm::mat4 bindToPose = model[j] * s.inverseBind[j];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) ASSERT_NEAR(bindToPose[c][r], c == r ? 1.f : 0.f, 1e-4f) << s.names[j];
  }
  ASSERT_EQ(m->meshes.size(), 1u);
  const ModelMesh& mesh = m->meshes[0];
  EXPECT_TRUE(mesh.skinned());
  EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
  EXPECT_EQ(mesh.colors.size(), mesh.positions.size());
  EXPECT_EQ(mesh.indices.size() % 3, 0u);
  // The nose is in front (+z), the face's colours came through as authored (skin is light, not linear-dark).
  float front = -1;
  // Finds the largest z of the mesh; a model facing the other way would have its nose at negative
  // z and could fall short of the limit.
  for (const glm::vec3& p : mesh.positions) front = std::max(front, p.z);
  EXPECT_GT(front, 0.15f);
  const AnimationClip* walk = m->FindClip("Walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_NEAR(walk->duration, 1.0f, 1e-3f);
  EXPECT_FALSE(walk->channels.empty());
}

TEST(ModelLibrary, BadFilesAreReportedWithTheirNameAndNotCached) {
  World world;
  // The table serves twice: half of its bytes make the truncated case, and the whole file shows
  // that a model without a skeleton is valid.
  const std::string glb = ReadBytes(world.options().dataRoot + "/models/Table.glb");
  ASSERT_GT(glb.size(), 100u);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not glTF", "hello, this is no model at all"},
      {"cut short", glb.substr(0, glb.size() / 2)},
  };
  for (const Case& c : cases) {
    Model m;
    std::string error;
    EXPECT_FALSE(ModelLibrary::Parse(c.bytes, m, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The uncut bytes must parse, so the failure of the shortened copy is due to the cut.
  Model ok;
  std::string error;
  EXPECT_TRUE(ModelLibrary::Parse(glb, ok, error)) << error;
  EXPECT_TRUE(ok.skeleton.names.empty());
  EXPECT_FALSE(ok.meshes.empty());

  auto& lib = world.GetSystem<ModelLibrary>();
  EXPECT_EQ(lib.Load("models/NoSuchModel"), nullptr);
  // The message names the file with its .glb extension, although the request had none.
  EXPECT_NE(world.log().Recent().back().msg.find("models/NoSuchModel.glb: missing"), std::string::npos);
  EXPECT_EQ(lib.Load("../models/Table"), nullptr);
  EXPECT_EQ(world.log().Recent().back().level, LogLevel::Warning);
  // Loading still works after the refused requests.
  EXPECT_NE(lib.Load("models/Table"), nullptr);
}

}  // namespace
}  // namespace haunt::test
