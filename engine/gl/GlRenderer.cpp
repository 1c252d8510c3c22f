/*
 * Turns a frame's draw list into OpenGL ES 3 calls. Init links the shader programs and prepares
 * the shared buffers, textures and constant attributes; Submit then runs the frame in a fixed
 * order: instance data, shadow map, world passes, image effects, UI. The world passes read one
 * instance buffer laid out in the list's order, so a batch is just a range of it, and the shadow
 * pass and the lit passes share the same data. Uploaded meshes are cached between frames, with a
 * frame counter deciding which of the changeable ones are refilled or freed. The GL context has to
 * be current for Init, Submit, the read-back and destruction, and much of the code relies on GL
 * state left by the step before it.
 */
#include "engine/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <tuple>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/gl/FontAtlas.h"
#include "engine/gl/GlProgram.h"
#include "engine/gl/MeshBuilder.h"
#include "engine/gl/ParticlePass.h"
#include "engine/gl/PostStack.h"
#include "engine/log/Logger.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"

namespace haunt {

namespace {

// The lit shader's arrays hold as many point lights as a draw list picks.
static_assert(DrawLights::kMaxPoints == 8);
// The scene shader's skin block holds this many joint matrices.
constexpr size_t kMaxPaletteJoints = 64;
// The shader text spells out the 64 by itself, so a change here also needs uPalette in kSceneVs
// changed; otherwise the buffer made in Init and the block it backs differ in size.
static_assert(MeshDraw::kMaxJoints == kMaxPaletteJoints);
// Pixel height handed to the font bake. Label scales from the baked height to the size asked for,
// so with glyphs baked at 48 a 24-pixel text is drawn at a scale of 0.5.
constexpr float kFontBakeSize = 48.f;

// Shared by the lit and the shadow-map programs. Instances carry their model matrix and colour; a single
// draw sets them as constant attributes. Skinned vertices blend up to four palette matrices first.
const char* kSceneVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
uniform int uSkinned;
layout(std140) uniform Skin { mat4 uPalette[64]; };
out vec3 vWorld;
out vec3 vNormal;
out vec3 vNoise;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 p = vec4(aPos, 1.0);
  vec3 n = aNormal;
  if (uSkinned == 1) {
    mat4 s = aWeights.x * uPalette[aJoints.x] + aWeights.y * uPalette[aJoints.y] +
             aWeights.z * uPalette[aJoints.z] + aWeights.w * uPalette[aJoints.w];
    p = s * p;
    n = mat3(s) * n;
  }
  vec4 w = model * p;
  vWorld = w.xyz;
  // The dissolve's noise sticks to the object as it moves (world-oriented, around its origin).
  vNoise = w.xyz - iModel3.xyz;
  vNormal = transpose(inverse(mat3(model))) * n;
  vColor = aColor * iColor;
  gl_Position = uViewProj * w;
})";

// Empty because the shadow pass needs depth alone. It has no dissolve test either, so a partly
// dissolved mesh that casts does so with its whole shape.
const char* kDepthFs = R"(#version 300 es
precision mediump float;
void main() {})";

const char* kLitFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vNoise;
in vec4 vColor;
uniform vec3 uAmbient;
uniform vec3 uDirDir;
uniform vec3 uDirColor;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform float uMaskOffset;
uniform float uEdgeWidth;
uniform vec3 uEdgeColor;
uniform int uMode;  // 0 banded light, 1 the night lawn, 2 unlit
uniform int uReceive;
uniform int uShadowOn;
uniform mat4 uShadowVP;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start and end distance; end <= start: no fog
out vec4 oColor;
float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1) * 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
// Two octaves: blotches with ragged borders, about 0..1.
float fbm(vec3 x) { return noise(x) * 0.68 + noise(x * 2.9 + 7.1) * 0.32; }
// The stylised ramp: light comes in three soft-edged bands instead of a smooth gradient.
float ramp(float x) {
  x = clamp(x, 0.0, 1.0);
  return 0.4 * smoothstep(0.0, 0.06, x) + 0.35 * smoothstep(0.3, 0.38, x) + 0.25 * smoothstep(0.7, 0.78, x);
}
float lit(vec3 n) {
  if (uShadowOn == 0 || uReceive == 0) return 1.0;
  vec4 c = uShadowVP * vec4(vWorld + n * 0.03, 1.0);
  vec3 s = c.xyz / c.w * 0.5 + 0.5;
  if (any(lessThan(s, vec3(0.0))) || any(greaterThan(s, vec3(1.0)))) return 1.0;
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) sum += texture(uShadowMap, vec3(s.xy + vec2(x, y) * uShadowTexel * 1.3, s.z - 0.002));
  return sum / 9.0;
}
void main() {
  // The dissolve: a higher offset cuts away more of the surface in ragged blotches, and the band just
  // above the cut glows; the glow fades in over the first edge width of the cut.
  float edge = 0.0;
  if (uMaskOffset > 0.0) {
    float n = fbm(vNoise * 3.5);
    if (n < uMaskOffset) discard;
    if (uEdgeWidth > 0.0)
      edge = (1.0 - smoothstep(uMaskOffset, uMaskOffset + uEdgeWidth, n)) * clamp(uMaskOffset / uEdgeWidth, 0.0, 1.0);
  }
  if (uMode == 2) { oColor = vColor; return; }
  vec3 n = normalize(vNormal);
  // Lit from the side the camera sees, whatever the winding (planes show both faces).
  if (dot(n, uEye - vWorld) < 0.0) n = -n;
  vec3 base = vColor.rgb;
  if (uMode == 1) {
    // Grass at night: large damp and dry patches, darker clumps, and blades.
    float patches = fbm(vec3(vWorld.xz * 0.28, 0.5));
    float clumps = smoothstep(0.55, 0.75, fbm(vec3(vWorld.xz * 1.1, 3.7)));
    float blades = noise(vec3(vWorld.xz * 7.0, 2.3));
    base *= (0.45 + 0.75 * patches) * (0.8 + 0.35 * blades) * (1.0 - 0.45 * clumps);
  }
  float sun = ramp(max(dot(n, -uDirDir), 0.0)) * mix(1.0, lit(n), uShadowStrength);
  vec3 light = uAmbient + uDirColor * sun;
  for (int i = 0; i < 8; ++i) {
    if (i >= uPointCount) break;
    vec3 d = uPointPosRange[i].xyz - vWorld;
    float dist = length(d);
    // Windowed inverse square: bright near the lamp, nothing at its range.
    float x = dist / max(uPointPosRange[i].w, 1e-3);
    float win = clamp(1.0 - x * x * x * x, 0.0, 1.0);
    float att = win * win / (1.0 + 12.0 * x * x);
    light += uPointColor[i] * att * ramp(max(dot(n, d / max(dist, 1e-4)), 0.0));
  }
  vec3 c = base * light;
  if (uFog.y > uFog.x) c = mix(c, uFogColor, smoothstep(uFog.x, uFog.y, distance(vWorld, uEye)));
  oColor = vec4(mix(c, uEdgeColor, edge), mix(vColor.a, 1.0, edge));
})";

// Soft dark discs on the ground, one instance each: centre and radius, then opacity.
const char* kBlobVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreRadius;
layout(location = 2) in float iOpacity;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vOpacity;
void main() {
  vCorner = aCorner;
  vOpacity = iOpacity;
  vec3 w = iCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCentreRadius.w;
  gl_Position = uViewProj * vec4(w, 1.0);
})";

const char* kBlobFs = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in float vOpacity;
out vec4 oColor;
void main() {
  float r = length(vCorner);
  oColor = vec4(0.0, 0.0, 0.02, vOpacity * (1.0 - smoothstep(0.25, 1.0, r)));
})";

// Takes positions in pixels with the origin at the bottom left and y up. On a screen 800 wide, x =
// 200 becomes 200 / 800 * 2 - 1 = -0.5.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// The atlas has one channel, read as coverage that scales the alpha. Solid shapes sample a white
// texel, so the factor is 1 and one program and one draw serve text and shapes alike.
const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r); })";

// Plain GL names with no destructor: copies refer to the same buffers, and Impl frees them through
// Free. `count` is the number of indices, and a mesh with 0 is skipped when drawn.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

using MeshKey = std::tuple<int, float, float, float, size_t>;

// The cache key of a primitive. The points go in as a hash over their coordinates, so the key
// stays small however many there are.
MeshKey KeyOf(const Mesh& m) {
  size_t h = m.points.size();
  // Multiplying by 31 at each step makes the order of the coordinates count, not just their
  // values.
  for (const auto& p : m.points)
    for (int k = 0; k < 3; ++k) h = h * 31 + std::hash<float>()(p[k]);
  return {int(m.shape), m.size.x, m.size.y, m.size.z, h};
}

}  // namespace

// Sets the size of the depth texture, the viewport it is drawn with and, as 1 / 1024, the sampling
// step handed to the lit shader, so the three stay in agreement.
constexpr GLsizei kShadowMapSize = 1024;
// GLSL ES 3.00 cannot name a binding point in the shader source, so Init ties the Skin block of
// both scene programs to this one.
constexpr GLuint kSkinBinding = 0;
// 16 + 4 floats, 80 bytes, read as five vec4 attributes at locations 5 to 9. UploadInstances
// writes this layout and DrawBatchOf reads it, so both change together.
constexpr int kInstanceFloats = 20;  // a model matrix, then a colour

// Owns the GL objects and the scratch arrays reused from frame to frame. A name of 0 means the
// object has not been made yet.
struct GlRenderer::Impl {
  Logger& log;
  GLuint lit = 0, depth = 0, blob = 0, ui = 0, fontTex = 0;
  GLuint uiVao = 0, uiVbo = 0, lineVao = 0, lineVbo = 0, blobVao = 0, blobQuad = 0, blobVbo = 0;
  GLuint instanceVbo = 0, skinUbo = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  FontAtlas font;
  PostStack post;
  bool postReady = false;
  ParticlePass particles;
  bool particlesReady = false;
  // Grows by one entry per distinct key and is emptied only on destruction, so primitives are not
  // uploaded again when they come back into view.
  std::map<MeshKey, GpuMesh> meshes;
  // Keyed by the mesh's address, which is compared but not followed when entries are dropped, so
  // the mesh itself may already be gone by then.
  std::map<const Mesh*, std::pair<GpuMesh, long>> ownMeshes;  // with the frame they were last drawn
  // Raised at the start of Submit, so the first frame is 1 and a mesh stamped with the current
  // number has been drawn in this frame.
  long frameNumber = 0;
  int drawCalls = 0;
  std::vector<float> quads;      // UI: x, y, u, v, r, g, b, a per vertex
  std::vector<float> instances;  // per entry of the list's order: model matrix, colour
  std::vector<float> blobs;      // centre, radius, opacity per contact shadow

  explicit Impl(Logger& l) : log(l) {}
  // The glDelete calls ignore names that are 0, so this also works after an Init that stopped half
  // way. The font, post and particle members are destroyed after this body has run.
  ~Impl() {
    for (auto& [k, m] : meshes) Free(m);
    for (auto& [k, m] : ownMeshes) Free(m.first);
    GLuint bufs[] = {uiVbo, lineVbo, blobQuad, blobVbo, instanceVbo, skinUbo};
    glDeleteBuffers(6, bufs);
    GLuint vaos[] = {uiVao, lineVao, blobVao};
    glDeleteVertexArrays(3, vaos);
    if (fontTex) glDeleteTextures(1, &fontTex);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    for (GLuint p : {lit, depth, blob, ui})
      if (p) glDeleteProgram(p);
  }

  // Looks the uniform up by name on each call. A name the linked program does not use gives -1,
  // which glUniform calls silently ignore.
  GLint U(GLuint p, const char* name) const { return glGetUniformLocation(p, name); }

  // Uploads the mesh's triangles into `g`, creating its buffers the first time.
  void Upload(GpuMesh& g, const Mesh& mesh, GLenum usage) {
    // A later upload of the same mesh keeps its names and only refills the buffers.
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    // Done after the names exist, since both paths fill the same three objects.
    if (MeshBuilder::IsModel(mesh)) return UploadModel(g, mesh, usage);
    MeshData d = MeshBuilder::Build(mesh);
    g.count = GLsizei(d.indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(float)), d.vertices.data(), usage);
    // The index buffer binding is stored in the vertex array, so it has to be made while g.vao is
    // bound; the draw later binds just the vertex array and finds its indices through it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 usage);
    // Six floats per vertex, position then normal. Locations 2 to 4 stay switched off here, so the
    // shader gets the constants set in Init: white, joint 0 and zero weights.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // Unbound so that a later index buffer binding cannot replace the one recorded in this vertex
    // array.
    glBindVertexArray(0);
  }

  // A model's shared vertices with their normals, colours and skin weights.
  void UploadModel(GpuMesh& g, const Mesh& mesh, GLenum usage) {
    const ModelData d = MeshBuilder::BuildModel(mesh);
    g.count = GLsizei(d.indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(ModelVertex)), d.vertices.data(),
                 usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 usage);
    const GLsizei stride = sizeof(ModelVertex);
    auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, color)));
    glEnableVertexAttribArray(3);
    // The integer form is needed because the shader declares aJoints as uvec4 and uses it to index
    // the palette; the plain call would feed it floats.
    glVertexAttribIPointer(3, 4, GL_UNSIGNED_SHORT, stride, at(offsetof(ModelVertex, joints)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, weights)));
    glBindVertexArray(0);
  }

  // Primitives are built once per shape and size. A mesh of its own triangles may change every frame, so it
  // has buffers of its own, refilled at each draw and freed once it is no longer drawn.
  const GpuMesh& MeshFor(const Mesh& mesh) {
    if (mesh.shape == MeshShape::Triangles) {
      // try_emplace leaves an existing entry alone, so `added` is true just for a mesh with no
      // buffers yet. A static mesh is uploaded then and not again while it keeps being drawn, so
      // later edits to its triangles do not show.
      auto [it, added] = ownMeshes.try_emplace(&mesh);
      auto& [g, frame] = it->second;
      // A static mesh (a model's) is uploaded once; others again each frame they are drawn.
      if (added || (!mesh.isStatic && frame != frameNumber))
        Upload(g, mesh, mesh.isStatic ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
      // The stamp stops a second upload when the mesh is drawn again in this frame, for the shadow
      // map and then the scene for example, and keeps DropUndrawnMeshes from freeing it.
      frame = frameNumber;
      return g;
    }
    // Stretchable shapes share one unit mesh; the instance's matrix stretches it.
    Mesh unit;
    // The same test decides in UploadInstances whether the size goes into the matrix. Both must
    // agree, or a shape would be stretched twice or not at all.
    const bool stretch = StretchesFromUnit(mesh);
    if (stretch) {
      unit.shape = mesh.shape;
      // With the size fixed at 1, such shapes of different sizes give the same key and so share
      // one upload.
      unit.size = glm::vec3(1);
    }
    const Mesh& built = stretch ? unit : mesh;
    auto key = KeyOf(built);
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    Upload(g, built, GL_STATIC_DRAW);
    // The reference handed out stays valid as more meshes are added, because std::map does not
    // move its entries.
    return meshes.emplace(key, g).first->second;
  }
  // Runs once the frame is drawn. A mesh drawn in frame 7 but not in frame 8 is freed at the end
  // of frame 8, and a static one is then uploaded afresh if it returns.
  void DropUndrawnMeshes() {
    for (auto it = ownMeshes.begin(); it != ownMeshes.end();)
      if (it->second.second != frameNumber) {
        Free(it->second.first);
        // erase hands back the next entry; the erased iterator can no longer be advanced.
        it = ownMeshes.erase(it);
      } else {
        ++it;
      }
  }
  // Leaves the old names in `m`, so the entry must be dropped afterwards, as the callers do.
  static void Free(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  // The lit program must be current, since glUniform calls write to whichever program is in use.
  // The range travels in the fourth component of the position.
  void SetLights(const DrawLights& l) {
    std::vector<glm::vec4> posRange;
    std::vector<glm::vec3> colors;
    for (const PointLightDraw& p : l.points) {
      posRange.emplace_back(p.position, p.range);
      colors.push_back(p.color);
    }
    glUniform3fv(U(lit, "uAmbient"), 1, glm::value_ptr(l.ambient));
    glUniform3fv(U(lit, "uDirDir"), 1, glm::value_ptr(l.sunDirection));
    glUniform3fv(U(lit, "uDirColor"), 1, glm::value_ptr(l.sunColor));
    glUniform1i(U(lit, "uPointCount"), GLint(posRange.size()));
    // With no lights there is no first element to point at. The shader's loop stops at a count of
    // 0, so values left in the arrays from an earlier frame are not read.
    if (!posRange.empty()) {
      glUniform4fv(U(lit, "uPointPosRange"), GLsizei(posRange.size()), glm::value_ptr(posRange[0]));
      glUniform3fv(U(lit, "uPointColor"), GLsizei(colors.size()), glm::value_ptr(colors[0]));
    }
  }

  // Every mesh's model matrix and colour, in the list's order, in one buffer the batches index into.
  void UploadInstances(const DrawList& list) {
    // Three entries take 60 floats. The vector keeps its memory, so a frame no larger than earlier
    // ones does not allocate.
    instances.resize(list.order.size() * kInstanceFloats);
    float* out = instances.data();
    // Slot k holds the mesh named by order[k], not mesh k. That is what lets DrawBatchOf use
    // b.first directly as a slot number.
    for (uint32_t i : list.order) {
      const MeshDraw& d = list.meshes[i];
      const glm::mat4 model =
          StretchesFromUnit(*d.mesh) ? glm::scale(d.model, UnitStretch(*d.mesh)) : d.model;
      std::memcpy(out, glm::value_ptr(model), 16 * sizeof(float));
      std::memcpy(out + 16, glm::value_ptr(d.color), 4 * sizeof(float));
      out += kInstanceFloats;
    }
    // Both the depth pass and the lit passes read this buffer, so it is filled before either of
    // them runs.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(float)), instances.data(),
                 GL_STREAM_DRAW);
  }

  // The mesh's vertices with the batch's instances (from order[first]) on top.
  void DrawBatchOf(const DrawList& list, const DrawBatch& b, bool colour) {
    // The batch's first mesh speaks for the whole batch: geometry, dissolve, shading and shadow
    // settings come from it, and the others add only their matrix and colour.
    const MeshDraw& d = list.meshes[list.order[b.first]];
    // Must come before the vertex array is bound below, because an upload in here changes the
    // buffer bindings and ends with vertex array 0.
    const GpuMesh& g = MeshFor(*d.mesh);
    if (!g.count) return;
    const GLuint prog = colour ? lit : depth;
    // These uniforms exist in the lit program alone. They keep their values between draws, so they
    // are set anew for each batch.
    if (colour) {
      glUniform1f(U(lit, "uMaskOffset"), d.maskOffset);
      glUniform1f(U(lit, "uEdgeWidth"), d.edgeWidth);
      glUniform3fv(U(lit, "uEdgeColor"), 1, glm::value_ptr(d.edgeColor));
      glUniform1i(U(lit, "uMode"), d.shading == MeshShading::Garden ? 1 : 0);
      glUniform1i(U(lit, "uReceive"), d.receivesShadow ? 1 : 0);
    }
    // Only a batch of one carries a skin (a skinned mesh is drawn alone).
    const bool skinned = !d.palette.empty() && d.mesh->skinned();
    if (skinned) {
      // The buffer has room for 64 matrices; a longer palette is cut here, as GL rejects a write
      // past the end.
      const size_t joints = std::min(d.palette.size(), kMaxPaletteJoints);
      glBindBuffer(GL_UNIFORM_BUFFER, skinUbo);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(joints * sizeof(glm::mat4)), d.palette.data());
    }
    glUniform1i(U(prog, "uSkinned"), skinned ? 1 : 0);
    glBindVertexArray(g.vao);
    // glVertexAttribPointer records whichever array buffer is bound at the call, so this binding
    // has to precede the loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // GLES 3.0 has no draw call that starts at a given instance, so the batch's start goes into
    // the pointers. For first = 3 and a = 2 the offset is 3 * 80 + 2 * 16 = 272 bytes.
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(5 + a);
      glVertexAttribPointer(5 + a, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(size_t(b.first) * stride + a * 4 * sizeof(float)));
      // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
      glVertexAttribDivisor(5 + a, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
    ++drawCalls;
  }

  // The casters from the key light into the depth map; false when the map cannot be made.
  bool DrawShadowMap(const DrawList& list) {
    // Made on first use and kept. After a failure the names are back at 0, so the next frame that
    // wants shadows tries again.
    if (!shadowFbo) {
      glGenTextures(1, &shadowTex);
      glBindTexture(GL_TEXTURE_2D, shadowTex);
      // 16 bits cover a house's depth to well under a millimetre, at half the memory of 24.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // Makes a texture read return the result of a depth comparison, which sampler2DShadow
      // requires. With LEQUAL, 1 means nothing nearer to the light was recorded, so the point is
      // lit.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glGenFramebuffers(1, &shadowFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log.Error("shadow map: framebuffer incomplete; shadows are off");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
        // Zeroed so that neither the destructor nor the next attempt takes the deleted names for
        // live ones.
        shadowFbo = shadowTex = 0;
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // glClear obeys the depth mask, so writing has to be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the casters slightly away from the light, more so on steep slopes, so that lit
    // surfaces do not shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.f);
    glUseProgram(depth);
    glUniformMatrix4fv(U(depth, "uViewProj"), 1, GL_FALSE, glm::value_ptr(list.shadow.lightViewProjection));
    // Only batches before opaqueBatchCount are considered, so see-through meshes cast nothing into
    // the map.
    for (size_t i = 0; i < list.opaqueBatchCount; ++i)
      if (list.batches[i].castsShadow) DrawBatchOf(list, list.batches[i], false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }

  // Uses its own program and puts the lit one back at the end. Five floats are written per disc,
  // matching the stride set up in Init.
  void DrawContactShadows(const DrawList& list) {
    if (list.contactShadows.empty()) return;
    blobs.clear();
    for (const ContactShadowDraw& c : list.contactShadows)
      blobs.insert(blobs.end(), {c.position.x, c.position.y, c.position.z, c.radius, c.opacity});
    glUseProgram(blob);
    glUniformMatrix4fv(U(blob, "uViewProj"), 1, GL_FALSE, glm::value_ptr(list.camera.viewProjection));
    glBindVertexArray(blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(blobs.size() * sizeof(float)), blobs.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(list.contactShadows.size()));
    ++drawCalls;
    // The passes that follow set uniforms of the lit program without selecting it first.
    glUseProgram(lit);
  }

  // Expects the target to be bound and cleared and the viewport set. Uniforms shared by the whole
  // scene are set once here; those that differ between meshes are set in DrawBatchOf.
  void DrawScene(const DrawList& list, bool shadowMap) {
    const DrawCamera& cam = list.camera;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // primitives are seen from both sides (planes, open bolts)
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(lit);
    glUniformMatrix4fv(U(lit, "uViewProj"), 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
    glUniform3fv(U(lit, "uEye"), 1, glm::value_ptr(cam.eye));
    // Fog fades to the clear colour, so distant things melt into the background instead of
    // standing out against it.
    glUniform3fv(U(lit, "uFogColor"), 1, glm::value_ptr(glm::vec3(list.clearColor)));
    glUniform2f(U(lit, "uFog"), cam.fogStart, cam.fogEnd);
    // Written in both cases because a uniform keeps its last value: without the 0, a frame lacking
    // a map would go on sampling the old one.
    glUniform1i(U(lit, "uShadowOn"), shadowMap ? 1 : 0);
    if (shadowMap) {
      // The shadow map sits on unit 1, leaving unit 0 for the UI's atlas. Unit 0 is made active
      // again below so that later texture binds go there.
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, shadowTex);
      glUniform1i(U(lit, "uShadowMap"), 1);
      glUniformMatrix4fv(U(lit, "uShadowVP"), 1, GL_FALSE, glm::value_ptr(list.shadow.lightViewProjection));
      glUniform1f(U(lit, "uShadowStrength"), list.shadow.strength);
      glUniform1f(U(lit, "uShadowTexel"), 1.f / float(kShadowMapSize));
      glActiveTexture(GL_TEXTURE0);
    }
    SetLights(list.lights);

    // Walks the batches after the opaque ones in list order and draws those whose overlay flag
    // matches, so one range serves both the overlay and the transparent pass.
    auto see_through = [&](bool overlays) {
      for (size_t i = list.opaqueBatchCount; i < list.batches.size(); ++i)
        if (list.meshes[list.order[list.batches[i].first]].overlay == overlays)
          DrawSeeThrough(list, list.batches[i]);
    };
    // The list decides which passes run and in what order; each case leaves the depth state as the
    // next one expects it.
    for (DrawPass pass : list.passes) switch (pass) {
        case DrawPass::Shadow:
          break;  // drawn before the frame's target was bound
        case DrawPass::Opaque:
          for (size_t i = 0; i < list.opaqueBatchCount; ++i) DrawBatchOf(list, list.batches[i], true);
          break;
        case DrawPass::ContactShadows:
          DrawOnTop([&] { DrawContactShadows(list); });
          break;
        case DrawPass::Overlays:
          DrawOnTop([&] { see_through(true); });
          break;
        case DrawPass::Strips:
          DrawStrips(list.strips);
          break;
        case DrawPass::Transparent:
          // Far to near: each first lays down its own depth, then shows only its nearest surface (a closed
          // shape does not show its far side through itself), blending over everything drawn before it.
          glDepthFunc(GL_LEQUAL);
          // GL_LEQUAL is needed because the second draw of a mesh lands at exactly the depth its
          // first draw stored, and GL_LESS would reject all of it.
          see_through(false);
          glDepthFunc(GL_LESS);
          // DrawSeeThrough ends with depth writing off, so it is switched on again for whatever
          // follows.
          glDepthMask(GL_TRUE);
          break;
      }
    if (particlesReady) particles.Draw(list.particles, cam.viewProjection);
    glBindVertexArray(0);
  }

  // Flat things on a surface: blended without writing depth, pulled towards the camera so they win
  // against the floor they lie on, and overlapping ones mix instead of striping.
  template <class F>
  void DrawOnTop(F&& draw) {
    // Wraps a draw in its state and restores it afterwards. The negative offset moves depths
    // towards the camera, so coplanar discs and overlays pass the test against the surface
    // beneath.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -4.f);
    draw();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
  }

  void DrawSeeThrough(const DrawList& list, const DrawBatch& b) {
    // Overlays run inside DrawOnTop, which has switched depth writing off. One plain blended draw
    // is enough, and the two-step path would turn writing back on.
    if (list.meshes[list.order[b.first]].overlay) {
      DrawBatchOf(list, b, true);
      return;
    }
    // Depth alone first, then colour. The lit program is used for both draws, so the positions
    // come out equal and fragments the dissolve discards leave no depth behind in the holes.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    DrawBatchOf(list, b, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    DrawBatchOf(list, b, true);
  }

  // Needs the lit program in use. Mode 2 returns the plain colour, and a mask offset of 0 keeps
  // the dissolve left by an earlier mesh from cutting the strips. The next DrawBatchOf sets these
  // uniforms again.
  void DrawStrips(const std::vector<StripDraw>& strips) {
    glUniform1i(U(lit, "uMode"), 2);
    glUniform1i(U(lit, "uSkinned"), 0);
    glUniform1f(U(lit, "uMaskOffset"), 0.f);
    glUniform1f(U(lit, "uEdgeWidth"), 0.f);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    for (const StripDraw& s : strips) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.triangles.size() * sizeof(glm::vec3)), s.triangles.data(),
                   GL_STREAM_DRAW);
      // lineVao has no array at location 9, so this constant colours the whole strip. The matrix
      // columns come the same way from the identity set in Init.
      glVertexAttrib4fv(9, glm::value_ptr(s.color));
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(s.triangles.size()));
      ++drawCalls;
    }
  }

  void Quad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 c) {
    // uvLo belongs to the bottom-left corner, uvHi to the top-right.
    const float v[4][4] = {{lo.x, lo.y, uvLo.x, uvLo.y},
                           {hi.x, lo.y, uvHi.x, uvLo.y},
                           {hi.x, hi.y, uvHi.x, uvHi.y},
                           {lo.x, hi.y, uvLo.x, uvHi.y}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, six vertices of eight floats.
    for (int i : {0, 1, 2, 0, 2, 3})
      quads.insert(quads.end(), {v[i][0], v[i][1], v[i][2], v[i][3], c.r, c.g, c.b, c.a});
  }

  // Colour is held per corner so that Ellipse can fade its rim from opaque to clear.
  struct UiVertex {
    glm::vec2 p;
    glm::vec4 c;
  };
  // The three corners use the same white texel, so the texture leaves the vertex colours as they
  // are.
  void Triangle(UiVertex a, UiVertex b, UiVertex d) {
    const glm::vec2 uv = font.whiteUv();
    for (const UiVertex& v : {a, b, d})
      quads.insert(quads.end(), {v.p.x, v.p.y, uv.x, uv.y, v.c.r, v.c.g, v.c.b, v.c.a});
  }

  // A fan inside the rect, its last pixel fading out: there is no multisampling to smooth the edge.
  void Ellipse(const UiRect& r, glm::vec4 c) {
    // Each side adds one inner triangle and two for the rim, 144 triangles for an ellipse.
    constexpr int kSides = 48;
    const glm::vec2 centre = r.center(), outer = r.size() * 0.5f;
    // A 20 by 10 rect has outer radii of 10 and 5 and inner ones of 9 and 4. The clamp keeps
    // shapes with a radius under one pixel from turning inside out.
    const glm::vec2 inner = glm::max(outer - 1.f, glm::vec2(0.f));
    // Same colour with zero alpha, so the rim fades without drifting towards black.
    const glm::vec4 clear(c.r, c.g, c.b, 0.f);
    for (int i = 0; i < kSides; ++i) {
      const float a0 = glm::two_pi<float>() * float(i) / kSides,
                  a1 = glm::two_pi<float>() * float(i + 1) / kSides;
      const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
      const glm::vec2 in0 = centre + inner * d0, in1 = centre + inner * d1;
      const glm::vec2 out0 = centre + outer * d0, out1 = centre + outer * d1;
      Triangle({centre, c}, {in0, c}, {in1, c});
      Triangle({in0, c}, {out0, clear}, {out1, clear});  // the rim, fading out
      Triangle({in0, c}, {out1, clear}, {in1, c});
    }
  }

  void Label(const UiDraw& t) {
    // Nothing can be drawn without glyphs, and the baked height divided by below is meaningful
    // only after a bake.
    if (!font.glyphCount()) return;
    const UiRect& r = t.rect;
    const float s = t.pixelSize / font.pixelHeight();
    const float maxWidth = r.size().x;
    // Lines: the text's own breaks, then greedy wrapping at spaces to the rect's width.
    std::vector<std::string> lines;
    size_t start = 0;
    // The `<=` lets the position just past the end count as a line: \"a\\n\" gives \"a\" and an
    // empty line, and an empty text gives one empty line.
    while (start <= t.text.size()) {
      size_t nl = t.text.find('\n', start);
      std::string para = t.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      std::string line;
      size_t pos = 0;
      while (pos <= para.size()) {
        size_t sp = para.find(' ', pos);
        std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
        std::string tryLine = line.empty() ? word : line + " " + word;
        // Wraps only when the line already holds something, so a word wider than the rect gets a
        // line of its own and sticks out. If \"one two\" fits but \"one two three\" does not, the
        // lines are \"one two\" and \"three\".
        if (!line.empty() && font.Measure(tryLine) * s > maxWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = tryLine;
        }
        if (sp == std::string::npos) break;
        pos = sp + 1;
      }
      lines.push_back(line);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    const float lineH = font.lineHeight() * s;
    const float total = lineH * float(lines.size());
    int a = int(t.alignment);
    // Alignments count row by row from the upper left: 5 gives col 2 and row 1, the right edge at
    // middle height.
    int col = a % 3, row = a / 3;  // UpperLeft..LowerRight
    // y points up, so text starts at the top edge and goes down. In a rect from y = 0 to 100 with
    // 40 pixels of text, the three rows start at 100, 70 and 40.
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + total * 0.5f : r.min.y + total;
    const glm::vec4 c = t.color;
    for (size_t i = 0; i < lines.size(); ++i) {
      float w = font.Measure(lines[i]) * s;
      float x = col == 0 ? r.min.x : col == 1 ? r.center().x - w * 0.5f : r.max.x - w;
      // The baseline lies one ascent below the top of its line, and later lines step down by the
      // line height.
      float baseline = top - font.ascent() * s - float(i) * lineH;
      for (uint32_t cp : FontAtlas::DecodeUtf8(lines[i])) {
        const FontAtlas::Glyph* g = font.Find(cp);
        // Mirrors Measure, which counts unknown characters as '?', so the aligned width matches
        // what is drawn.
        if (!g) g = font.Find('?');
        if (!g) continue;
        // Glyphs without ink, such as a space, only advance the pen. Glyph boxes have y down and
        // the screen y up, so max.y gives the bottom edge, which is why uv1.y is paired with it.
        if (g->max.x > g->min.x)
          Quad({x + g->min.x * s, baseline - g->max.y * s}, {x + g->max.x * s, baseline - g->min.y * s},
               {g->uv0.x, g->uv1.y}, {g->uv1.x, g->uv0.y}, c);
        x += g->advance * s;
      }
    }
  }

  // Gathers the elements in list order into one vertex array and draws it with a single call, so
  // later elements cover earlier ones.
  void DrawUi(const DrawList& list) {
    quads.clear();
    for (const UiDraw& d : list.ui) {
      if (d.kind == UiDraw::Kind::Label)
        Label(d);
      else if (d.round)
        Ellipse(d.rect, d.color);
      else
        Quad(d.rect.min, d.rect.max, font.whiteUv(), font.whiteUv(), d.color);
    }
    if (quads.empty()) return;
    // The UI lies over the world whatever its depth; DrawScene switches the test on again in the
    // next frame.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui);
    glUniform2f(U(ui, "uScreen"), float(list.width), float(list.height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTex);
    glUniform1i(U(ui, "uTex"), 0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(float)), quads.data(), GL_STREAM_DRAW);
    // Eight floats make one vertex.
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(quads.size() / 8));
    ++drawCalls;
    glBindVertexArray(0);
  }
};

// The constructor makes no GL objects of Impl's own; those come with Init, which must succeed
// before Submit is called.
GlRenderer::GlRenderer(Logger& log) : impl_(std::make_unique<Impl>(log)) {}
// Defined here rather than in the header because unique_ptr needs the complete Impl to delete it.
GlRenderer::~GlRenderer() = default;

// A program that fails to link ends Init with false and the reason in `error`. Post-processing,
// particles and the font are optional: their failures are logged and Init carries on.
bool GlRenderer::Init(std::string& error) {
  Impl& m = *impl_;
  m.lit = LinkProgram(kSceneVs, kLitFs, error);
  if (!m.lit) return false;
  m.depth = LinkProgram(kSceneVs, kDepthFs, error);
  if (!m.depth) return false;
  m.blob = LinkProgram(kBlobVs, kBlobFs, error);
  if (!m.blob) return false;
  m.ui = LinkProgram(kUiVs, kUiFs, error);
  if (!m.ui) return false;
  // Without the post stack the scene is still drawn, only without its image effects.
  std::string postError;
  m.postReady = m.post.Init(postError);
  if (!m.postReady) m.log.Error(postError + "; post-processing is off");
  std::string particleError;
  m.particlesReady = m.particles.Init(particleError);
  if (!m.particlesReady) m.log.Error(particleError + "; particles are not drawn");
  std::string fontError;
  if (!m.font.Bake(FontAtlas::kDefaultFont, kFontBakeSize, fontError))
    m.log.Error(fontError + "; labels are not drawn");
  glGenTextures(1, &m.fontTex);
  glBindTexture(GL_TEXTURE_2D, m.fontTex);
  // Rows of one-byte texels need not be a multiple of four bytes long; with GL's default alignment
  // of 4, other widths would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (m.font.width() > 0) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.font.width(), m.font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 m.font.pixels().data());
  } else {
    // Stands in for the atlas when there is none. Clamped sampling of a single texel returns white
    // for any coordinate, so rects and ellipses still appear.
    const uint8_t white = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));

  // What a vertex or an instance does not carry: white, no joints, the identity (strips are in world space).
  glVertexAttrib4f(2, 1.f, 1.f, 1.f, 1.f);
  // Constant attributes belong to the context, not to a vertex array, so setting them once serves
  // each vertex array that leaves the location switched off. The integer call matches the shader's
  // uvec4.
  glVertexAttribI4ui(3, 0, 0, 0, 0);
  glVertexAttrib4f(4, 0.f, 0.f, 0.f, 0.f);
  // The four columns of the identity go to locations 5 to 8.
  for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(5 + c, glm::value_ptr(glm::mat4(1)[int(c)]));
  glVertexAttrib4f(9, 1.f, 1.f, 1.f, 1.f);

  glGenVertexArrays(1, &m.lineVao);
  glGenBuffers(1, &m.lineVbo);
  glBindVertexArray(m.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.lineVbo);
  glEnableVertexAttribArray(0);
  // Strips are bare positions, packed: no normal rides along.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glDisableVertexAttribArray(1);
  // Gives the shader's normal a usable value; strips are drawn unlit, so it does not affect their
  // colour.
  glVertexAttrib3f(1, 0.f, 1.f, 0.f);

  // Filled by UploadInstances. Its attribute pointers are set per batch, since their offsets
  // depend on where the batch starts.
  glGenBuffers(1, &m.instanceVbo);

  // Contact shadows: one quad, corners -1..1, instanced per disc.
  glGenVertexArrays(1, &m.blobVao);
  glGenBuffers(1, &m.blobQuad);
  glGenBuffers(1, &m.blobVbo);
  glBindVertexArray(m.blobVao);
  // Ordered for a triangle strip: the two corners at -1 on the second axis first, then the two at
  // 1.
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, m.blobQuad);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, m.blobVbo);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);

  // The skin palette's block, bound once for both scene programs.
  glGenBuffers(1, &m.skinUbo);
  glBindBuffer(GL_UNIFORM_BUFFER, m.skinUbo);
  // Reserves 64 matrices, 4096 bytes, without filling them; DrawBatchOf overwrites the front part
  // for each skinned mesh.
  glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(kMaxPaletteJoints * sizeof(glm::mat4)), nullptr,
               GL_DYNAMIC_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, kSkinBinding, m.skinUbo);
  for (GLuint p : {m.lit, m.depth}) {
    const GLuint block = glGetUniformBlockIndex(p, "Skin");
    // The index is invalid when a linked program has no active Skin block, and there is then
    // nothing to bind.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, kSkinBinding);
  }
  return true;
}

// Draws one frame. Without a camera the world, its shadows and the image effects are skipped, and
// just the clear and the UI remain.
void GlRenderer::Submit(const DrawList& list) {
  Impl& m = *impl_;
  m.drawCalls = 0;
  // Raised before any drawing, so that the stamps MeshFor sets can be compared with the same
  // number when undrawn meshes are dropped.
  ++m.frameNumber;
  if (list.hasCamera) m.UploadInstances(list);
  // The shadow map first: it binds a target of its own.
  const bool shadowMap = list.hasCamera && list.shadow.enabled && m.DrawShadowMap(list);
  // The image effects apply to the world, not to the UI drawn over it.
  const bool post =
      list.hasCamera && list.post.enabled && m.postReady && m.post.Begin(list.width, list.height);
  // The shadow pass leaves a 1024 by 1024 viewport behind.
  glViewport(0, 0, list.width, list.height);
  const glm::vec4 clear = list.clearColor;
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  // Depth writing must be on here, or the clear would leave the old depths in place.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (list.hasCamera) m.DrawScene(list, shadowMap);
  if (post) {
    // The effects report how many draws they made, to be added to the frame's count.
    m.drawCalls += m.post.End(list.post);
    glViewport(0, 0, list.width, list.height);
  }
  m.DrawUi(list);
  // Comes last, when the passes have stamped what they drew. A frame without a camera stamps
  // nothing, so it frees all meshes held in ownMeshes.
  m.DropUndrawnMeshes();
}

// The count for the latest Submit, which starts it again from 0.
int GlRenderer::drawCalls() const {
  return impl_->drawCalls;
}

// Blocks until the GL commands issued so far have been carried out.
void GlRenderer::Finish() {
  glFinish();
}

// Reads the framebuffer bound for reading at the time of the call and returns four bytes per
// pixel, width * height * 4 in total.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The window is opaque whatever the blending left in the alpha channel.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  // GL reads bottom row first; images are stored top row first.
  std::vector<uint8_t> row(size_t(width) * 4);
  // Swaps rows from the outside in. With a height of 5, rows 0 and 1 trade places with 4 and 3,
  // and the middle row stays where it is.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = px.data() + size_t(y) * row.size();
    uint8_t* b = px.data() + size_t(height - 1 - y) * row.size();
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  return px;
}

// Expects tightly packed RGBA with the top row first, as ReadPixels returns it. False means the
// image could not be written.
bool GlRenderer::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace haunt
