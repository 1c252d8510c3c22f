/*
 * Reads binary glTF files into plain Model data and caches one Model per resource path. Load
 * checks the path, reads the bytes and calls Parse, where tinygltf decodes the container and a
 * Reader converts the result: skeleton first, then meshes, then clips, as the last two rely on the
 * joint numbering. Geometry and motion are mirrored in x on the way, and the positions, rotations,
 * matrices and triangle winding have to agree on that. Bad data found by the Reader is thrown as
 * ParseFailure and becomes an error string in Parse; failed loads are not cached.
 */
#include "engine/assets/ModelLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/DataPath.h"
#include "engine/core/SafeRead.h"
#include "engine/log/Logger.h"

// The glTF reader stays inside this file: models carry vertex colours, never images.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace haunt {

// Applied to a point from right to left: scale, then rotation, then translation.
glm::mat4 JointPose::Matrix() const {
  return glm::translate(glm::mat4(1), translation) * glm::mat4_cast(rotation) *
         glm::scale(glm::mat4(1), scale);
}

// With duplicate names the first joint in file order is returned.
int Skeleton::Find(const std::string& name) const {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : int(it - names.begin());
}

const AnimationClip* Model::FindClip(const std::string& name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

namespace {

constexpr size_t kMaxJoints = 64;  // what one draw's palette holds

// Thrown through the nested readers to abandon a file at the first problem. Parse catches it, so
// it does not reach callers of the library.
struct ParseFailure {
  std::string what;
};
[[noreturn]] void Fail(std::string what) {
  throw ParseFailure{std::move(what)};
}

// The file is right-handed; the world is left-handed with the same up and forward, so x is mirrored.
glm::vec3 Mirror(glm::vec3 v) {
  return {-v.x, v.y, v.z};
}
// Mirroring x reverses turns about y and z and leaves turns about x alone. A quarter turn about y,
// with w and y both 0.707, comes out with y = -0.707.
glm::quat Mirror(glm::quat q) {
  return glm::quat(q.w, q.x, -q.y, -q.z);
}
// One mirror takes a world-frame point into the file's frame, the other brings the result back.
// The effect is to negate the first row and first column except for their shared corner.
glm::mat4 Mirror(const glm::mat4& m) {
  const glm::mat4 s = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
  return s * m * s;
}

// The standard sRGB curve: a straight line near black and a power above it, so linear 0.5 becomes
// about 0.735. Negative input takes the straight branch and never reaches pow.
float SrgbFromLinear(float c) {
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Reads `count` elements of `components` numbers each from an accessor, as floats (normalized
// integers scaled to 0..1) or as integers, checking every byte it touches lies inside its buffer.
std::vector<double> ReadAccessor(const tinygltf::Model& m, int index, int components, const char* what) {
  if (index < 0 || size_t(index) >= m.accessors.size()) Fail(std::string(what) + ": no such accessor");
  const tinygltf::Accessor& a = m.accessors[size_t(index)];
  if (a.sparse.isSparse) Fail(std::string(what) + ": sparse accessors are not read");
  const int n = tinygltf::GetNumComponentsInType(uint32_t(a.type));
  if (n != components) Fail(std::string(what) + ": expected " + std::to_string(components) + " components");
  // Doubles hold a 32-bit index exactly, while floats would start rounding past 2^24.
  std::vector<double> out(a.count * size_t(n), 0.0);
  if (a.bufferView < 0) return out;  // all zeros, as the format says
  if (size_t(a.bufferView) >= m.bufferViews.size()) Fail(std::string(what) + ": no such buffer view");
  const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
  if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) Fail(std::string(what) + ": no such buffer");
  const auto& data = m.buffers[size_t(v.buffer)].data;
  const int csize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
  if (csize <= 0) Fail(std::string(what) + ": unknown component type");
  const size_t elem = size_t(csize) * size_t(n);
  // A stride of 0 in the file means the elements are packed with no gap.
  const size_t stride = v.byteStride ? v.byteStride : elem;
  const size_t start = v.byteOffset + a.byteOffset;
  // The last element needs only its own bytes, not a full stride: three 12-byte elements at stride
  // 16 take 2 * 16 + 12 = 44 bytes. The range is tested against both the buffer and the view. An
  // empty accessor skips the test, as count - 1 would wrap around.
  if (a.count && (start + stride * (a.count - 1) + elem > data.size() ||
                  a.byteOffset + stride * (a.count - 1) + elem > v.byteLength))
    Fail(std::string(what) + ": accessor runs past its buffer");
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + stride * i;
    for (int c = 0; c < n; ++c) {
      const unsigned char* q = p + size_t(c) * size_t(csize);
      double x = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
          float f;
          // Copied byte by byte because the data need not be aligned for a float. NaN and infinity
          // become 0 so they cannot spread through poses and vertices.
          std::memcpy(&f, q, 4);
          x = std::isfinite(f) ? f : 0.0;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          x = *q;
          if (a.normalized) x /= 255.0;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          x = a.normalized ? s / 65535.0 : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t u;
          std::memcpy(&u, q, 4);
          x = u;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE:
          x = int8_t(*q);
          // The signed range is lopsided: -128 / 127 falls just below -1, hence the clamp.
          if (a.normalized) x = std::max(x / 127.0, -1.0);
          break;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, q, 2);
          x = a.normalized ? std::max(s / 32767.0, -1.0) : s;
          break;
        }
        default:
          Fail(std::string(what) + ": unsupported component type");
      }
      out[i * size_t(n) + size_t(c)] = x;
    }
  }
  return out;
}

// Gives 0 for an index that does not exist, so callers can compare counts before reading the
// accessor.
size_t AccessorCount(const tinygltf::Model& m, int index) {
  return index >= 0 && size_t(index) < m.accessors.size() ? m.accessors[size_t(index)].count : 0;
}

// A node carries either a whole matrix or separate translation, rotation and scale. Separate parts
// that are absent keep the JointPose defaults, which are the identity.
JointPose NodePose(const tinygltf::Node& n) {
  JointPose p;
  if (n.matrix.size() == 16) {
    glm::mat4 m = glm::make_mat4(n.matrix.data());
    p.translation = glm::vec3(m[3]);
    // The column lengths are the scale; dividing them out leaves the pure rotation that quat_cast
    // expects.
    p.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    glm::mat3 r(glm::vec3(m[0]) / p.scale.x, glm::vec3(m[1]) / p.scale.y, glm::vec3(m[2]) / p.scale.z);
    p.rotation = glm::quat_cast(r);
  } else {
    if (n.translation.size() == 3)
      p.translation = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
    // glTF stores a quaternion as x, y, z, w, while the glm constructor takes w first.
    if (n.rotation.size() == 4)
      p.rotation = glm::normalize(
          glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) p.scale = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
  }
  // Scale is left as it is: mirroring both before and after a stretch along the axes cancels out.
  p.translation = Mirror(p.translation);
  p.rotation = Mirror(p.rotation);
  return p;
}

// Converts one decoded document into a Model. It keeps a reference to the tinygltf model, which
// must outlive it, and jointOf_ fills up during Read, so an instance serves a single Read.
class Reader {
 public:
  // glTF lists children, but the transforms need the way up, so this builds the parent table. A
  // child that is out of range, is its own parent or already has a parent is refused, which leaves
  // each node at most one parent.
  explicit Reader(const tinygltf::Model& m) : m_(m), parent_(m.nodes.size(), -1) {
    for (size_t i = 0; i < m.nodes.size(); ++i)
      for (int c : m.nodes[i].children) {
        if (c < 0 || size_t(c) >= m.nodes.size() || parent_[size_t(c)] != -1 || size_t(c) == i)
          Fail("node " + std::to_string(i) + ": bad child " + std::to_string(c));
        parent_[size_t(c)] = int(i);
      }
  }

  void Read(Model& out) {
    // Must come first: primitives check their joint numbers against this skeleton and clips look
    // their targets up in jointOf_.
    if (!m_.skins.empty()) ReadSkeleton(m_.skins.front(), out.skeleton);
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      const tinygltf::Node& n = m_.nodes[i];
      if (n.mesh < 0) continue;
      if (size_t(n.mesh) >= m_.meshes.size()) Fail("node " + std::to_string(i) + ": no such mesh");
      // A skinned mesh is placed by its joints; a rigid one by its node.
      const bool skinned = n.skin >= 0 && !out.skeleton.names.empty();
      for (const tinygltf::Primitive& p : m_.meshes[size_t(n.mesh)].primitives) {
        // A mesh used by two nodes is read once for each, so both copies get their own node name
        // and placement.
        ModelMesh& mesh =
            out.meshes.emplace_back(ReadPrimitive(p, m_.meshes[size_t(n.mesh)].name, skinned, out.skeleton));
        mesh.node = n.name;
        if (!skinned) mesh.place = Global(int(i));
      }
    }
    // A file holding only a skeleton and animations is refused too.
    if (out.meshes.empty()) Fail("has no mesh");
    for (const tinygltf::Animation& a : m_.animations) ReadClip(a, out);
  }

 private:
  // The node's transform in the world frame, with everything above it.
  glm::mat4 Global(int node) const {
    // Climbs to the root, multiplying each parent in from the left: C under B under A gives A * B
    // * C. The step limit ends the walk even if the parents form a loop, which the constructor
    // rules out only for a node that is its own child.
    glm::mat4 g(1);
    for (int n = node, guard = 0; n >= 0 && guard < 1024; n = parent_[size_t(n)], ++guard)
      g = NodePose(m_.nodes[size_t(n)]).Matrix() * g;
    return g;
  }

  void ReadSkeleton(const tinygltf::Skin& skin, Skeleton& s) {
    if (skin.joints.empty()) Fail("skin has no joints");
    if (skin.joints.size() > kMaxJoints) Fail("skin has more than " + std::to_string(kMaxJoints) + " joints");
    // A joint's index is its place in the skin's list, the numbering that JOINTS_0 uses, so vertex
    // data needs no remapping.
    for (int j : skin.joints) {
      if (j < 0 || size_t(j) >= m_.nodes.size()) Fail("skin names a missing joint node");
      jointOf_[j] = int(s.names.size());
      s.names.push_back(m_.nodes[size_t(j)].name);
      s.rest.push_back(NodePose(m_.nodes[size_t(j)]));
    }
    bool rootSeen = false;
    // A second pass, because a joint may be listed before its parent and jointOf_ has to be
    // complete. A node without a parent looks up -1, which is never a key, and so becomes a root.
    for (int j : skin.joints) {
      const int p = parent_[size_t(j)];
      auto it = jointOf_.find(p);
      s.parent.push_back(it == jointOf_.end() ? -1 : it->second);
      // The first root joint that has a node above it supplies rootTransform; without one it stays
      // the identity. The transform is taken from p, not j, because the joint's own part is
      // already in its rest pose and would count twice.
      if (it == jointOf_.end() && !rootSeen && p >= 0) {
        s.rootTransform = Global(p);
        rootSeen = true;
      }
    }
    // Identity is what glTF prescribes when a skin gives no inverse bind matrices.
    s.inverseBind.assign(s.names.size(), glm::mat4(1));
    if (skin.inverseBindMatrices >= 0) {
      if (AccessorCount(m_, skin.inverseBindMatrices) < s.names.size()) Fail("too few inverse bind matrices");
      auto v = ReadAccessor(m_, skin.inverseBindMatrices, 16, "inverse bind matrices");
      for (size_t j = 0; j < s.names.size(); ++j) {
        glm::mat4 m;
        // Both glTF and glm store matrices column by column, so the numbers are copied straight
        // across.
        for (int k = 0; k < 16; ++k) glm::value_ptr(m)[k] = float(v[j * 16 + size_t(k)]);
        s.inverseBind[j] = Mirror(m);
      }
    }
    // Parents before children, whatever order the file lists them in.
    std::vector<int> state(s.names.size(), 0);
    // Visits the parent before adding the joint itself. If joint 0 has parent 1, visit(0) adds 1
    // and then 0, and the later visit(1) returns at once. Marking the joint before the recursion
    // also stops a loop of parents from recursing without end.
    std::function<void(int)> visit = [&](int j) {
      if (state[size_t(j)] == 2) return;
      state[size_t(j)] = 2;
      if (s.parent[size_t(j)] >= 0) visit(s.parent[size_t(j)]);
      s.order.push_back(j);
    };
    for (size_t j = 0; j < s.names.size(); ++j) visit(int(j));
  }

  // Builds one mesh from one primitive, with its vertices and triangles already in the world's
  // frame. Joints and weights are filled only when skinned is set, and ModelMesh::skinned() relies
  // on that.
  ModelMesh ReadPrimitive(const tinygltf::Primitive& p, const std::string& name, bool skinned,
                          const Skeleton& s) {
    // -1 is tinygltf's unset mode, taken as triangles, which is the glTF default.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) Fail(name + ": only triangle lists are read");
    auto attr = [&](const char* key) {
      auto it = p.attributes.find(key);
      return it == p.attributes.end() ? -1 : it->second;
    };
    ModelMesh out;
    out.name = name;
    const int pos = attr("POSITION");
    if (pos < 0) Fail(name + ": no POSITION");
    const size_t count = AccessorCount(m_, pos);
    auto v = ReadAccessor(m_, pos, 3, "POSITION");
    for (size_t i = 0; i < count; ++i)
      out.positions.push_back(Mirror(glm::vec3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2])));
    // The vertex loops below index every attribute by position number, so the counts have to
    // match.
    auto sameCount = [&](int a, const char* key) {
      if (AccessorCount(m_, a) != count) Fail(name + ": " + key + " has another vertex count than POSITION");
    };
    if (int a = attr("NORMAL"); a >= 0) {
      sameCount(a, "NORMAL");
      auto nv = ReadAccessor(m_, a, 3, "NORMAL");
      for (size_t i = 0; i < count; ++i) {
        glm::vec3 n = Mirror(glm::vec3(nv[i * 3], nv[i * 3 + 1], nv[i * 3 + 2]));
        const float len = glm::length(n);
        // A normal of no length points up instead of dividing by zero.
        out.normals.push_back(len > 1e-8f ? n / len : glm::vec3(0, 1, 0));
      }
    }
    // Stays white when the primitive has no material or names one that does not exist.
    glm::vec4 base(1);
    if (p.material >= 0 && size_t(p.material) < m_.materials.size()) {
      const auto& f = m_.materials[size_t(p.material)].pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) base = glm::vec4(f[0], f[1], f[2], f[3]);
    }
    out.colors.assign(count, base);
    if (int a = attr("COLOR_0"); a >= 0) {
      sameCount(a, "COLOR_0");
      const int n = tinygltf::GetNumComponentsInType(uint32_t(m_.accessors[size_t(a)].type));
      // COLOR_0 may be rgb or rgba. Anything other than three components is requested as four, so
      // ReadAccessor refuses the remaining types; rgb gets an alpha of 1.
      auto cv = ReadAccessor(m_, a, n == 3 ? 3 : 4, "COLOR_0");
      for (size_t i = 0; i < count; ++i) {
        glm::vec4 c(float(cv[i * size_t(n)]), float(cv[i * size_t(n) + 1]), float(cv[i * size_t(n) + 2]),
                    n == 4 ? float(cv[i * 4 + 3]) : 1.f);
        out.colors[i] *= c;
      }
    }
    // The file's colours are linear; the game's material colours are written as seen.
    for (glm::vec4& c : out.colors) c = {SrgbFromLinear(c.r), SrgbFromLinear(c.g), SrgbFromLinear(c.b), c.a};
    if (skinned) {
      const int j = attr("JOINTS_0"), w = attr("WEIGHTS_0");
      if (j < 0 || w < 0) Fail(name + ": a skinned mesh needs JOINTS_0 and WEIGHTS_0");
      sameCount(j, "JOINTS_0");
      sameCount(w, "WEIGHTS_0");
      auto jv = ReadAccessor(m_, j, 4, "JOINTS_0");
      auto wv = ReadAccessor(m_, w, 4, "WEIGHTS_0");
      for (size_t i = 0; i < count; ++i) {
        glm::u16vec4 ji;
        glm::vec4 wi;
        for (int k = 0; k < 4; ++k) {
          const double jj = jv[i * 4 + size_t(k)];
          // The skeleton's size is the limit because joint numbers index its palette.
          if (jj < 0 || jj >= double(s.size()))
            Fail(name + ": vertex " + std::to_string(i) + " names joint " + std::to_string(int(jj)) + " of " +
                 std::to_string(s.size()));
          ji[k] = uint16_t(jj);
          wi[k] = std::max(0.f, float(wv[i * 4 + size_t(k)]));
        }
        // Weights are scaled to sum to 1, so (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). A vertex
        // with no weight at all follows its first joint; otherwise skinning would collapse it to a
        // single point.
        const float sum = wi.x + wi.y + wi.z + wi.w;
        out.joints.push_back(ji);
        out.weights.push_back(sum > 1e-6f ? wi / sum : glm::vec4(1, 0, 0, 0));
      }
    }
    if (p.indices >= 0) {
      auto iv = ReadAccessor(m_, p.indices, 1, "indices");
      for (double x : iv) {
        if (x < 0 || x >= double(count))
          Fail(name + ": index " + std::to_string(size_t(x)) + " past the vertices");
        out.indices.push_back(uint32_t(x));
      }
    } else {
      // Without indices the vertices are used in order, three to a triangle.
      for (size_t i = 0; i < count; ++i) out.indices.push_back(uint32_t(i));
    }
    if (out.indices.size() % 3) Fail(name + ": index count is not a multiple of 3");
    // Mirroring turns the winding around: put it back.
    for (size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
    return out;
  }

  // Converts one animation, keeping the channels that move a joint's translation, rotation or
  // scale. Other targets, such as morph weights, are passed over without an error. A clip left
  // with no channels is still added, with duration 0.
  void ReadClip(const tinygltf::Animation& a, Model& out) {
    AnimationClip clip;
    clip.name = a.name;
    for (const tinygltf::AnimationChannel& ch : a.channels) {
      auto joint = jointOf_.find(ch.target_node);
      if (joint == jointOf_.end()) continue;  // only the skeleton moves
      ClipChannel c;
      c.joint = joint->second;
      if (ch.target_path == "translation")
        c.path = ClipChannel::Path::Translation;
      else if (ch.target_path == "rotation")
        c.path = ClipChannel::Path::Rotation;
      else if (ch.target_path == "scale")
        c.path = ClipChannel::Path::Scale;
      else
        continue;
      if (ch.sampler < 0 || size_t(ch.sampler) >= a.samplers.size()) Fail(a.name + ": no such sampler");
      const tinygltf::AnimationSampler& s = a.samplers[size_t(ch.sampler)];
      const int n = c.path == ClipChannel::Path::Rotation ? 4 : 3;
      auto t = ReadAccessor(m_, s.input, 1, "animation times");
      auto v = ReadAccessor(m_, s.output, n, "animation values");
      const bool cubic = s.interpolation == "CUBICSPLINE";
      c.step = s.interpolation == "STEP";
      // A cubic channel stores three values per key, so two rotation keys need 2 * 4 * 3 = 24
      // numbers.
      if (v.size() != t.size() * size_t(n) * (cubic ? 3 : 1))
        Fail(a.name + ": key times and values differ in count");
      for (size_t i = 0; i < t.size(); ++i) {
        // Sampling finds its keys with a binary search, which needs sorted times. Equal neighbours
        // are allowed.
        if (i && t[i] < t[i - 1]) Fail(a.name + ": key times go backwards");
        c.times.push_back(float(t[i]));
        // A cubic key is (in-tangent, value, out-tangent): its value is enough at our key density.
        const size_t at = (cubic ? i * 3 + 1 : i) * size_t(n);
        // In a cubic rotation channel the value of key 1 starts at (1 * 3 + 1) * 4 = 16: past the
        // 12 numbers of key 0 and the 4 of its own in-tangent.
        glm::vec4 x(float(v[at]), float(v[at + 1]), float(v[at + 2]), n == 4 ? float(v[at + 3]) : 0.f);
        // Keys are mirrored just as NodePose mirrors the rest pose, so animated and resting joints
        // share one frame. Scale keys need no change.
        if (c.path == ClipChannel::Path::Rotation) {
          const glm::quat q = Mirror(glm::quat(x.w, x.x, x.y, x.z));
          x = glm::vec4(q.x, q.y, q.z, q.w);
        } else if (c.path == ClipChannel::Path::Translation) {
          x.x = -x.x;
        }
        c.values.push_back(x);
      }
      // The longest channel sets the duration; shorter ones hold their last value until the clip
      // ends or wraps.
      if (!c.times.empty()) clip.duration = std::max(clip.duration, c.times.back());
      clip.channels.push_back(std::move(c));
    }
    out.clips.push_back(std::move(clip));
  }

  const tinygltf::Model& m_;
  // The parent of each node, -1 for one that has none.
  std::vector<int> parent_;
  std::unordered_map<int, int> jointOf_;  // node -> joint index
};

// Stands in for tinygltf's image decoder. Returning false makes the load fail, with this text as
// the reason.
bool NoImages(tinygltf::Image*, const int, std::string* err, std::string*, int, int, const unsigned char*,
              int, void*) {
  if (err) *err = "images are not read (models carry vertex colours)";
  return false;
}

}  // namespace

// Works on bytes alone, with no file access or logging. On failure out may be partly filled, so
// the caller has to discard it.
bool ModelLibrary::Parse(const std::string& bytes, Model& out, std::string& error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(NoImages, nullptr);
  tinygltf::Model m;
  std::string err, warn;
  if (!loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   unsigned(bytes.size()))) {
    // tinygltf ends its messages with line breaks, which are trimmed so the error fits on one log
    // line.
    error = err.empty() ? "not a binary glTF file" : err;
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return false;
  }
  try {
    Reader(m).Read(out);
  } catch (const ParseFailure& f) {
    error = f.what;
    return false;
  }
  return true;
}

void ModelLibrary::Forget(const std::string& path) {
  auto it = cache_.find(path);
  if (it == cache_.end()) return;
  // Set aside rather than destroyed, so a Model pointer handed out earlier does not dangle when
  // its path is read afresh.
  retired_.push_back(std::move(it->second));
  cache_.erase(it);
}

// Returns the cached model or reads the file. Each failure is logged and yields null without being
// remembered, so a repeated call goes through the checks and the disk again.
const Model* ModelLibrary::Load(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second.get();
  Logger& log = world().log();
  if (!data_path::IsValid(path)) {
    log.Warning("Model path refused (must stay inside the data root): \"" + path + "\"");
    return nullptr;
  }
  const std::string& root = world().options().dataRoot;
  const std::string file = root + "/" + path + ".glb";
  std::string bytes, error;
  switch (safe_read::ReadFile(file, bytes, error, root)) {
    case safe_read::FileResult::Ok:
      break;
    case safe_read::FileResult::Missing:
      log.Error(file + ": missing");
      return nullptr;
    case safe_read::FileResult::Refused:
      log.Error(file + ": " + error);
      return nullptr;
  }
  auto model = std::make_unique<Model>();
  model->path = path;
  // The model enters the cache only after a full parse, so a half-read one is dropped here with
  // its unique_ptr.
  if (!Parse(bytes, *model, error)) {
    log.Error(file + ": " + error);
    return nullptr;
  }
  // The returned pointer is to the model itself, not to the map entry, so later insertions do not
  // move it.
  return cache_.emplace(path, std::move(model)).first->second.get();
}

}  // namespace haunt
