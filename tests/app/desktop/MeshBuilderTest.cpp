/*
 * Builds meshes from small descriptions and checks the numbers that come out: vertex and index
 * counts, extents, normals and index ranges. Build returns a flat float array with six values a
 * vertex, position then normal. BuildModel returns vertex records that also carry joints, weights
 * and a colour. IsModel tells the two kinds of mesh apart, and turns true here once skin and
 * colours are added to bare triangles.
 */
#include "engine/gl/MeshBuilder.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace haunt {
namespace {

Mesh Shape(MeshShape shape, glm::vec3 size, std::vector<glm::vec3> points = {}) {
  Mesh m;
  m.shape = shape;
  m.size = size;
  m.points = std::move(points);
  return m;
}

// The expected counts are written in terms of these two, so a finer or coarser tessellation needs
// no change to the table.
constexpr int S = MeshBuilder::kSegments, R = MeshBuilder::kRings;

TEST(MeshBuilder, CountsAndExtentsPerShape) {
  struct Case {
    MeshShape shape;
    glm::vec3 size;
    size_t vertices, indices;
  };
  // A box has four vertices for each of its six faces, 24 in all, so that every face keeps its own
  // normal at the corners. The round shapes have S + 1 columns for S segments, the extra one
  // closing the seam. A capsule has one row more than a sphere, and each cylinder cap takes S + 2
  // vertices for S triangles.
  const Case cases[] = {
      {MeshShape::Box, {2, 4, 6}, 24, 36},
      {MeshShape::Plane, {4, 1, 6}, 4, 6},
      {MeshShape::Sphere, {1, 1, 1}, size_t((R + 1) * (S + 1)), size_t(R * S * 6)},
      {MeshShape::Capsule, {1, 3, 1}, size_t((R + 2) * (S + 1)), size_t((R + 1) * S * 6)},
      {MeshShape::Cylinder, {1, 2, 1}, size_t(2 * (S + 1) + 2 * (S + 2)), size_t(S * 6 + 2 * S * 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.shape));
    MeshData d = MeshBuilder::Build(Shape(c.shape, c.size));
    EXPECT_EQ(d.vertexCount(), c.vertices);
    EXPECT_EQ(d.indices.size(), c.indices);
    // The bounds start inside out, so the first vertex replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i < d.vertices.size(); i += 6) {
      glm::vec3 p(d.vertices[i], d.vertices[i + 1], d.vertices[i + 2]);
      glm::vec3 n(d.vertices[i + 3], d.vertices[i + 4], d.vertices[i + 5]);
      lo = glm::min(lo, p), hi = glm::max(hi, p);
      EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
    }
    // A plane has no thickness, so its size.y of 1 must not count: {4, 1, 6} reaches {2, 0, 3}
    // from the centre.
    glm::vec3 half = c.shape == MeshShape::Plane ? glm::vec3(c.size.x, 0, c.size.z) * 0.5f : c.size * 0.5f;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(hi[k], half[k], 1e-4f) << "axis " << k;
      EXPECT_NEAR(lo[k], -half[k], 1e-4f) << "axis " << k;
    }
    for (uint32_t i : d.indices) ASSERT_LT(i, d.vertexCount());
  }
}

TEST(MeshBuilder, PointsDrawAsTheBoxAroundThem) {
  MeshData d = MeshBuilder::Build(Shape(MeshShape::Points, {}, {{1, 2, -3}, {-2, 0, 1}}));
  ASSERT_EQ(d.vertexCount(), 24u);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (size_t i = 0; i < d.vertices.size(); i += 6) {
    glm::vec3 p(d.vertices[i], d.vertices[i + 1], d.vertices[i + 2]);
    lo = glm::min(lo, p), hi = glm::max(hi, p);
  }
  // The bounds are taken axis by axis: the low corner has x and y from the second point and z from
  // the first.
  EXPECT_EQ(lo, glm::vec3(-2, 0, -3));
  EXPECT_EQ(hi, glm::vec3(1, 2, 1));
  // With no points there is nothing to enclose, and no triangles may come out.
  EXPECT_TRUE(MeshBuilder::Build(Shape(MeshShape::Points, {})).indices.empty());
}

// A model keeps its shared vertices: smooth normals where it brings none, its joints, weights and
// colours per vertex, and no triangle that points past its vertices.
TEST(MeshBuilder, AModelKeepsItsOwnVerticesWithTheirSkinAndColours) {
  Mesh m;
  m.shape = MeshShape::Triangles;
  // Two faces folded along the x axis: the shared edge's normal lies between theirs.
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  // The third triangle names vertex 9 of a mesh that has four, so it must be dropped whole,
  // leaving six indices.
  m.triangles = {0, 2, 1, 0, 1, 3, 0, 1, 9};
  EXPECT_FALSE(MeshBuilder::IsModel(m)) << "bare triangles keep the flat faces of Build";
  m.joints = {{0, 1, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 2, 1, 0}};
  m.weights = {{0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}};
  m.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
  ASSERT_TRUE(MeshBuilder::IsModel(m));

  const ModelData d = MeshBuilder::BuildModel(m);
  ASSERT_EQ(d.vertices.size(), 4u);
  EXPECT_EQ(d.indices, (std::vector<uint32_t>{0, 2, 1, 0, 1, 3}));
  const auto normal = [&](size_t i) {
    return glm::vec3(d.vertices[i].normal[0], d.vertices[i].normal[1], d.vertices[i].normal[2]);
  };
  // Face 0, 2, 1 points along +y and face 0, 1, 3 along +z. Vertex 0 lies in both and gets their
  // normalised sum, while vertices 2 and 3 lie in one face each and keep its normal.
  EXPECT_NEAR(glm::distance(normal(0), glm::normalize(glm::vec3(0, 1, 1))), 0, 1e-5);
  EXPECT_NEAR(glm::distance(normal(2), glm::vec3(0, 1, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(normal(3), glm::vec3(0, 0, 1)), 0, 1e-5);
  // This vertex has four different joints, so a changed order would show.
  const ModelVertex& last = d.vertices[3];
  EXPECT_EQ(std::vector<uint16_t>(last.joints, last.joints + 4), (std::vector<uint16_t>{3, 2, 1, 0}));
  EXPECT_EQ(std::vector<float>(last.weights, last.weights + 4),
            (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(std::vector<float>(last.color, last.color + 4), (std::vector<float>{1, 1, 1, 0.5f}));

  // Normals of its own win; without colours a vertex is white.
  m.normals.assign(4, glm::vec3(1, 0, 0));
  m.colors.clear();
  const ModelData e = MeshBuilder::BuildModel(m);
  EXPECT_EQ(e.vertices[0].normal[0], 1.f);
  EXPECT_EQ(std::vector<float>(e.vertices[2].color, e.vertices[2].color + 4),
            (std::vector<float>{1, 1, 1, 1}));
}

}  // namespace
}  // namespace haunt
