#include "engine/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <functional>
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
#include "engine/render/Skinning.h"

namespace haunt {

namespace {

// The lit shader's arrays hold as many point lights as a draw list picks.
static_assert(DrawLights::kMaxPoints == 8);
constexpr float kFontBakeSize = 48.f;

const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vColor = aColor;
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * w;
})";

const char* kLitFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor0;
uniform vec3 uAmbient;
uniform vec3 uDirDir;
uniform vec3 uDirColor;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform float uMaskOffset;
uniform float uEdgeWidth;
uniform vec3 uEdgeColor;
uniform int uUnlit;
uniform vec3 uEye;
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
void main() {
  vec4 uColor = uColor0 * vColor;
  // The dissolve: a higher offset cuts away more of the surface, and the band just
  // above the cut glows; the glow fades in over the first edge width of the cut.
  float edge = 0.0;
  if (uMaskOffset > 0.0) {
    float n = noise(vWorld * 4.0);
    if (n < uMaskOffset) discard;
    if (uEdgeWidth > 0.0)
      edge = (1.0 - smoothstep(uMaskOffset, uMaskOffset + uEdgeWidth, n)) * clamp(uMaskOffset / uEdgeWidth, 0.0, 1.0);
  }
  if (uUnlit == 1) { oColor = uColor; return; }
  vec3 n = normalize(vNormal);
  // Lit from the side the camera sees, whatever the winding (planes show both faces).
  if (dot(n, uEye - vWorld) < 0.0) n = -n;
  vec3 light = uAmbient + uDirColor * max(dot(n, -uDirDir), 0.0);
  for (int i = 0; i < 8; ++i) {
    if (i >= uPointCount) break;
    vec3 d = uPointPosRange[i].xyz - vWorld;
    float dist = length(d);
    float att = clamp(1.0 - dist / max(uPointPosRange[i].w, 1e-3), 0.0, 1.0);
    light += uPointColor[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
  }
  oColor = vec4(mix(uColor.rgb * light, uEdgeColor, edge), mix(uColor.a, 1.0, edge));
})";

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

const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r); })";

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0, cbo = 0;
  bool filled = false;
  GLsizei count = 0;
};

using MeshKey = std::tuple<int, float, float, float, size_t>;

MeshKey KeyOf(const Mesh& m) {
  size_t h = m.points.size();
  for (const auto& p : m.points)
    for (int k = 0; k < 3; ++k) h = h * 31 + std::hash<float>()(p[k]);
  return {int(m.shape), m.size.x, m.size.y, m.size.z, h};
}

}  // namespace

struct GlRenderer::Impl {
  Logger& log;
  GLuint lit = 0, ui = 0, fontTex = 0;
  GLuint uiVao = 0, uiVbo = 0, lineVao = 0, lineVbo = 0;
  FontAtlas font;
  PostStack post;
  bool postReady = false;
  ParticlePass particles;
  bool particlesReady = false;
  std::map<MeshKey, GpuMesh> meshes;
  std::map<const Mesh*, std::pair<GpuMesh, long>> ownMeshes;  // with the frame they were last drawn
  std::map<std::pair<const MeshRenderer*, const Mesh*>, std::pair<Mesh, long>> skinned;
  long frameNumber = 0;
  std::vector<float> quads;  // UI: x, y, u, v, r, g, b, a per vertex

  explicit Impl(Logger& l) : log(l) {}
  ~Impl() {
    for (auto& [k, m] : meshes) Free(m);
    for (auto& [k, m] : ownMeshes) Free(m.first);
    GLuint bufs[] = {uiVbo, lineVbo};
    glDeleteBuffers(2, bufs);
    GLuint vaos[] = {uiVao, lineVao};
    glDeleteVertexArrays(2, vaos);
    if (fontTex) glDeleteTextures(1, &fontTex);
    if (lit) glDeleteProgram(lit);
    if (ui) glDeleteProgram(ui);
  }

  GLint U(GLuint p, const char* name) const { return glGetUniformLocation(p, name); }

  // Uploads the mesh's triangles into `g`, creating its buffers the first time.
  void Upload(GpuMesh& g, const Mesh& mesh, GLenum usage) {
    MeshData d = MeshBuilder::Build(mesh);
    g.count = GLsizei(d.indices.size());
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(float)), d.vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 usage);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // Vertex colours multiply the material colour; without them the attribute reads white.
    if (!d.colors.empty()) {
      if (!g.cbo) glGenBuffers(1, &g.cbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.cbo);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.colors.size() * sizeof(float)), d.colors.data(), usage);
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    } else {
      glDisableVertexAttribArray(2);
    }
    glBindVertexArray(0);
    g.filled = true;
  }

  // Primitives are built once per shape and size. A mesh of its own triangles may change every frame, so it
  // has buffers of its own, refilled at each draw and freed once it is no longer drawn.
  const GpuMesh& MeshFor(const Mesh& mesh) {
    if (mesh.shape == MeshShape::Triangles) {
      auto& [g, frame] = ownMeshes[&mesh];
      if (!mesh.isStatic || !g.filled) Upload(g, mesh, mesh.isStatic ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
      frame = frameNumber;
      return g;
    }
    auto key = KeyOf(mesh);
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    Upload(g, mesh, GL_STATIC_DRAW);
    return meshes.emplace(key, g).first->second;
  }
  void DropUndrawnMeshes() {
    for (auto it = ownMeshes.begin(); it != ownMeshes.end();)
      if (it->second.second != frameNumber) {
        Free(it->second.first);
        it = ownMeshes.erase(it);
      } else {
        ++it;
      }
  }
  // A skinned draw until the GPU skins: the mesh posed on the CPU into a copy of its own per renderer.
  const GpuMesh& SkinnedMeshFor(const MeshDraw& d) {
    auto& [posed, frame] = skinned[{d.renderer, d.mesh}];
    SkinOnCpu(*d.mesh, d.palette, posed);
    frame = frameNumber;
    return MeshFor(posed);
  }
  // Run after DropUndrawnMeshes, which has freed the buffers of the posed copies not drawn this frame.
  void DropUndrawnSkins() {
    std::erase_if(skinned, [&](const auto& e) { return e.second.second != frameNumber; });
  }
  static void Free(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    if (m.cbo) glDeleteBuffers(1, &m.cbo);
  }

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
    if (!posRange.empty()) {
      glUniform4fv(U(lit, "uPointPosRange"), GLsizei(posRange.size()), glm::value_ptr(posRange[0]));
      glUniform3fv(U(lit, "uPointColor"), GLsizei(colors.size()), glm::value_ptr(colors[0]));
    }
  }

  void DrawScene(const DrawList& list) {
    const DrawCamera& cam = list.camera;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // primitives are seen from both sides (planes, open bolts)
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(lit);
    glVertexAttrib4f(2, 1, 1, 1, 1);  // what a vertex without colours (and a bolt's strip) reads
    glUniformMatrix4fv(U(lit, "uViewProj"), 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
    glUniform1i(U(lit, "uUnlit"), 0);
    glUniform3fv(U(lit, "uEye"), 1, glm::value_ptr(cam.eye));
    SetLights(list.lights);

    for (size_t i = 0; i < list.opaqueCount; ++i) DrawMesh(list.meshes[i]);
    DrawStrips(list.strips);
    // See-through surfaces, far to near: each first lays down its own depth, then shows only its
    // nearest surface (a closed shape does not show its far side through itself), blending over
    // everything drawn before it.
    glUniform1i(U(lit, "uUnlit"), 0);
    glDepthFunc(GL_LEQUAL);
    for (size_t i = list.opaqueCount; i < list.meshes.size(); ++i) {
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glDepthMask(GL_TRUE);
      DrawMesh(list.meshes[i]);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthMask(GL_FALSE);
      DrawMesh(list.meshes[i]);
    }
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    if (particlesReady) particles.Draw(list.particles, cam.viewProjection);
    glBindVertexArray(0);
  }

  void DrawMesh(const MeshDraw& d) {
    const GpuMesh& g = d.palette.empty() || !d.mesh->skinned() ? MeshFor(*d.mesh) : SkinnedMeshFor(d);
    if (!g.count) return;
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix4fv(U(lit, "uModel"), 1, GL_FALSE, glm::value_ptr(d.model));
    glUniformMatrix3fv(U(lit, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4fv(U(lit, "uColor0"), 1, glm::value_ptr(d.color));
    glUniform1f(U(lit, "uMaskOffset"), d.maskOffset);
    glUniform1f(U(lit, "uEdgeWidth"), d.edgeWidth);
    glUniform3fv(U(lit, "uEdgeColor"), 1, glm::value_ptr(d.edgeColor));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }

  void DrawStrips(const std::vector<StripDraw>& strips) {
    glUniform1i(U(lit, "uUnlit"), 1);
    glUniform1f(U(lit, "uMaskOffset"), 0.f);
    glUniform1f(U(lit, "uEdgeWidth"), 0.f);
    glUniformMatrix4fv(U(lit, "uModel"), 1, GL_FALSE, glm::value_ptr(glm::mat4(1)));
    glUniformMatrix3fv(U(lit, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(glm::mat3(1)));
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    for (const StripDraw& s : strips) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.triangles.size() * sizeof(glm::vec3)), s.triangles.data(),
                   GL_STREAM_DRAW);
      glUniform4fv(U(lit, "uColor0"), 1, glm::value_ptr(s.color));
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(s.triangles.size()));
    }
  }

  void Quad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 c) {
    // uvLo belongs to the bottom-left corner, uvHi to the top-right.
    const float v[4][4] = {{lo.x, lo.y, uvLo.x, uvLo.y},
                           {hi.x, lo.y, uvHi.x, uvLo.y},
                           {hi.x, hi.y, uvHi.x, uvHi.y},
                           {lo.x, hi.y, uvLo.x, uvHi.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
      quads.insert(quads.end(), {v[i][0], v[i][1], v[i][2], v[i][3], c.r, c.g, c.b, c.a});
  }

  void Label(const UiDraw& t) {
    if (!font.glyphCount()) return;
    const UiRect& r = t.rect;
    const float s = t.pixelSize / font.pixelHeight();
    const float maxWidth = r.size().x;
    // Lines: the text's own breaks, then greedy wrapping at spaces to the rect's width.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= t.text.size()) {
      size_t nl = t.text.find('\n', start);
      std::string para = t.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      std::string line;
      size_t pos = 0;
      while (pos <= para.size()) {
        size_t sp = para.find(' ', pos);
        std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
        std::string tryLine = line.empty() ? word : line + " " + word;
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
    int col = a % 3, row = a / 3;  // UpperLeft..LowerRight
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + total * 0.5f : r.min.y + total;
    const glm::vec4 c = t.color;
    for (size_t i = 0; i < lines.size(); ++i) {
      float w = font.Measure(lines[i]) * s;
      float x = col == 0 ? r.min.x : col == 1 ? r.center().x - w * 0.5f : r.max.x - w;
      float baseline = top - font.ascent() * s - float(i) * lineH;
      for (uint32_t cp : FontAtlas::DecodeUtf8(lines[i])) {
        const FontAtlas::Glyph* g = font.Find(cp);
        if (!g) g = font.Find('?');
        if (!g) continue;
        if (g->max.x > g->min.x)
          Quad({x + g->min.x * s, baseline - g->max.y * s}, {x + g->max.x * s, baseline - g->min.y * s},
               {g->uv0.x, g->uv1.y}, {g->uv1.x, g->uv0.y}, c);
        x += g->advance * s;
      }
    }
  }

  void DrawUi(const DrawList& list) {
    quads.clear();
    for (const UiDraw& d : list.ui) {
      if (d.kind == UiDraw::Kind::Label)
        Label(d);
      else
        Quad(d.rect.min, d.rect.max, font.whiteUv(), font.whiteUv(), d.color);
    }
    if (quads.empty()) return;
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
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(quads.size() / 8));
    glBindVertexArray(0);
  }
};

GlRenderer::GlRenderer(Logger& log) : impl_(std::make_unique<Impl>(log)) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) {
  Impl& m = *impl_;
  m.lit = LinkProgram(kLitVs, kLitFs, error);
  if (!m.lit) return false;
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
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (m.font.width() > 0) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.font.width(), m.font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 m.font.pixels().data());
  } else {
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

  glGenVertexArrays(1, &m.lineVao);
  glGenBuffers(1, &m.lineVbo);
  glBindVertexArray(m.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.lineVbo);
  glEnableVertexAttribArray(0);
  // Strips are bare positions, packed: no normal rides along.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glDisableVertexAttribArray(1);
  glVertexAttrib3f(1, 0.f, 1.f, 0.f);
  glBindVertexArray(0);
  return true;
}

void GlRenderer::Submit(const DrawList& list) {
  Impl& m = *impl_;
  // The image effects apply to the world, not to the UI drawn over it.
  const bool post =
      list.hasCamera && list.post.enabled && m.postReady && m.post.Begin(list.width, list.height);
  glViewport(0, 0, list.width, list.height);
  const glm::vec4 clear = list.clearColor;
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ++m.frameNumber;
  if (list.hasCamera) m.DrawScene(list);
  if (post) {
    m.post.End(list.post);
    glViewport(0, 0, list.width, list.height);
  }
  m.DrawUi(list);
  m.DropUndrawnMeshes();
  m.DropUndrawnSkins();
}

void GlRenderer::Finish() {
  glFinish();
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The window is opaque whatever the blending left in the alpha channel.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  // GL reads bottom row first; images are stored top row first.
  std::vector<uint8_t> row(size_t(width) * 4);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = px.data() + size_t(y) * row.size();
    uint8_t* b = px.data() + size_t(height - 1 - y) * row.size();
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  return px;
}

bool GlRenderer::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace haunt
