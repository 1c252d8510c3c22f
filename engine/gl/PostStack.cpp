/*
 * Renders the scene into a texture and turns it into the final screen image with fullscreen
 * triangles. Init links the three programs, Begin sizes and binds the scene target, the caller
 * draws, and End filters the result onto the default framebuffer. With bloom on, bright areas go
 * from the scene texture into a quarter-size target and are blurred back and forth between two
 * such targets before the composite reads them. The Impl owns the GL objects, so a current context
 * is needed from Init through destruction.
 */
#include "engine/gl/PostStack.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/gl/GlProgram.h"
#include "engine/render/DrawList.h"

namespace haunt {

namespace {

// A triangle covering the screen, from the vertex index alone.
const char* kFullscreenVs = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

// Keeps what lies above the threshold (with a soft knee), in linear light.
const char* kBrightFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uScene;
uniform float uThreshold, uKnee;
void main() {
  vec3 c = pow(texture(uScene, vUv).rgb, vec3(2.2));
  float br = max(c.r, max(c.g, c.b));
  float knee = uThreshold * uKnee + 1e-4;
  float soft = clamp(br - uThreshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee);
  float w = max(soft, br - uThreshold) / max(br, 1e-4);
  oColor = vec4(c * w, 1.0);
})";

// One direction of a nine-tap blur; uStep is the texel step times the radius.
const char* kBlurFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uSrc;
uniform vec2 uStep;
void main() {
  const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
  vec3 c = texture(uSrc, vUv).rgb * w[0];
  for (int i = 1; i < 5; ++i) {
    c += texture(uSrc, vUv + uStep * float(i)).rgb * w[i];
    c += texture(uSrc, vUv - uStep * float(i)).rgb * w[i];
  }
  oColor = vec4(c, 1.0);
})";

const char* kCompositeFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uScene, uBloom;
uniform vec2 uSize;
uniform int uBloomOn, uGradeOn, uVigOn, uGrainOn, uChromaOn, uDitherOn, uGrainColored, uVigRounded;
uniform float uBloomIntensity, uExposure, uContrast, uSaturation;
uniform vec3 uFilter;
uniform mat3 uMixer;
uniform vec3 uVigColor;
uniform vec2 uVigCenter;
uniform float uVigIntensity, uVigSmoothness, uVigRoundness;
uniform float uGrainIntensity, uGrainSize, uGrainLum, uChroma;
uniform float uFrame;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
  vec3 c;
  if (uChromaOn == 1) {
    // Red and blue drift apart towards the edges.
    vec2 off = (vUv - 0.5) * uChroma * 0.03;
    c = vec3(texture(uScene, vUv - off).r, texture(uScene, vUv).g, texture(uScene, vUv + off).b);
  } else {
    c = texture(uScene, vUv).rgb;
  }
  c = pow(c, vec3(2.2));
  if (uBloomOn == 1) c += texture(uBloom, vUv).rgb * uBloomIntensity;
  if (uGradeOn == 1) {
    c *= uExposure;
    c = max(uMixer * c, 0.0) * uFilter;
    // Contrast pivots on middle grey in gamma space; saturation on the luma.
    c = pow(max(c, 0.0), vec3(1.0 / 2.2));
    c = (c - 0.5) * uContrast + 0.5;
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(l), c, uSaturation);
    c = pow(max(c, 0.0), vec3(2.2));
  }
  if (uVigOn == 1) {
    vec2 d = abs(vUv - uVigCenter) * uVigIntensity;
    if (uVigRounded == 1) d.x *= uSize.x / uSize.y;
    d = pow(clamp(d, 0.0, 1.0), vec2((1.0 - uVigRoundness) * 6.0 + uVigRoundness));
    float f = pow(clamp(1.0 - dot(d, d), 0.0, 1.0), uVigSmoothness * 5.0);
    c = mix(pow(uVigColor, vec3(2.2)), c, f);
  }
  c = pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
  if (uGrainOn == 1) {
    vec2 cell = floor(gl_FragCoord.xy / uGrainSize) + uFrame * vec2(17.0, 31.0);
    vec3 n = uGrainColored == 1 ? vec3(hash(cell), hash(cell + 5.3), hash(cell + 9.1)) : vec3(hash(cell));
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    float w = mix(1.0, 1.0 - l, uGrainLum);
    c += (n - 0.5) * uGrainIntensity * 0.5 * w;
  }
  if (uDitherOn == 1) {
    // Triangular noise of one 8-bit step breaks up banding in dark gradients.
    vec2 p = gl_FragCoord.xy + fract(uFrame * 0.61803) * 64.0;
    c += (hash(p) + hash(p + 0.59) - 1.0) / 255.0;
  }
  oColor = vec4(clamp(c, 0.0, 1.0), 1.0);
})";

// A colour texture with the framebuffer that draws into it. It has no destructor, so its owner
// must call Free while the context is current.
struct Target {
  GLuint fbo = 0, tex = 0;
  // The first call creates the names; later calls give the same texture new storage, so handles
  // stay valid across a resize. The framebuffer is left bound on return, which Resize relies on.
  void Make(int w, int h) {
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only level 0; without a
    // plain filter it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Blur taps that fall outside the image repeat the border texel instead of bringing in light
    // from the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  }
  void Free() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    fbo = tex = 0;
  }
};

}  // namespace

struct PostStack::Impl {
  GLuint bright = 0, blur = 0, composite = 0, vao = 0, depth = 0;
  Target scene, bloomA, bloomB;
  int width = 0, height = 0;
  bool ok = false;

  ~Impl() {
    scene.Free();
    bloomA.Free();
    bloomB.Free();
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (GLuint p : {bright, blur, composite})
      if (p) glDeleteProgram(p);
  }

  // An unchanged size returns the stored result, so a size that failed keeps failing without new
  // allocations until the size changes.
  bool Resize(int w, int h) {
    if (w == width && h == height) return ok;
    width = w;
    height = h;
    scene.Make(w, h);
    if (!depth) glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    // Attaches to the framebuffer that scene.Make left bound. This and the status check must come
    // before bloomA.Make, which binds its own.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A 1080 x 1920 view gets 270 x 480 bloom targets. The lower bound matters below four pixels,
    // where the division gives 0.
    bloomA.Make(std::max(1, w / 4), std::max(1, h / 4));
    bloomB.Make(std::max(1, w / 4), std::max(1, h / 4));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
  }

  // Draws one fullscreen triangle from src into the given target, or onto the default framebuffer
  // when it is null. The caller sets the program's other uniforms and binds the vertex array
  // first. The source must not be the target's own texture, since reading a texture while drawing
  // into it is undefined.
  void Pass(GLuint program, const Target* to, int w, int h, GLuint src) {
    glBindFramebuffer(GL_FRAMEBUFFER, to ? to->fbo : 0);
    glViewport(0, 0, w, h);
    glUseProgram(program);
    // End leaves unit 1 active before the composite; without this switch the scene would replace
    // the bloom texture there.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++passes;
  }
  int passes = 0;  // draws of the current End
};

PostStack::PostStack() : impl_(std::make_unique<Impl>()) {}
PostStack::~PostStack() = default;

bool PostStack::Init(std::string& error) {
  Impl& m = *impl_;
  m.bright = LinkProgram(kFullscreenVs, kBrightFs, error);
  // Each link runs only if the one before succeeded, so a non-zero composite means that all three
  // programs exist. Begin depends on that with its single check.
  m.blur = m.bright ? LinkProgram(kFullscreenVs, kBlurFs, error) : 0;
  m.composite = m.blur ? LinkProgram(kFullscreenVs, kCompositeFs, error) : 0;
  if (!m.composite) return false;
  // This array stays empty because the vertex shader builds its corners from gl_VertexID.
  glGenVertexArrays(1, &m.vao);
  return true;
}

// Leaves the scene framebuffer bound on success, but neither clears it nor sets the viewport; both
// are up to the caller.
bool PostStack::Begin(int width, int height) {
  if (!impl_->composite || !impl_->Resize(width, height)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->scene.fbo);
  return true;
}

// Returns 1 without bloom and 6 with it: one bright pass, four blur passes and the composite.
int PostStack::End(const DrawPost& p) {
  impl_->passes = 0;
  Impl& m = *impl_;
  glDisable(GL_DEPTH_TEST);
  // ParticlePass leaves blending on, which would add these passes to the old contents instead of
  // replacing them.
  glDisable(GL_BLEND);
  glBindVertexArray(m.vao);
  // Must match the sizes in Resize, or the passes would cover only part of the bloom targets.
  const int bw = std::max(1, m.width / 4), bh = std::max(1, m.height / 4);
  if (p.bloom) {
    glUseProgram(m.bright);
    glUniform1i(glGetUniformLocation(m.bright, "uScene"), 0);
    glUniform1f(glGetUniformLocation(m.bright, "uThreshold"), p.bloomThreshold);
    glUniform1f(glGetUniformLocation(m.bright, "uKnee"), p.bloomSoftKnee);
    m.Pass(m.bright, &m.bloomA, bw, bh, m.scene.tex);
    glUseProgram(m.blur);
    glUniform1i(glGetUniformLocation(m.blur, "uSrc"), 0);
    const GLint step = glGetUniformLocation(m.blur, "uStep");
    // The step is in quarter-size texels: a radius of 4 gives r = 2, so the fourth tap reaches 8
    // texels, about 32 scene pixels.
    const float r = p.bloomRadius * 0.5f;
    // Each round blurs sideways from A into B, then vertically from B back into A, so the result
    // ends in A, where the composite looks for it.
    for (int i = 0; i < 2; ++i) {
      glUseProgram(m.blur);
      glUniform2f(step, r / float(bw), 0.f);
      m.Pass(m.blur, &m.bloomB, bw, bh, m.bloomA.tex);
      glUseProgram(m.blur);
      glUniform2f(step, 0.f, r / float(bh));
      m.Pass(m.blur, &m.bloomA, bw, bh, m.bloomB.tex);
    }
  }
  const GLuint c = m.composite;
  glUseProgram(c);
  auto U = [c](const char* n) { return glGetUniformLocation(c, n); };
  glUniform1i(U("uScene"), 0);
  glUniform1i(U("uBloom"), 1);
  glUniform2f(U("uSize"), float(m.width), float(m.height));
  glUniform1i(U("uBloomOn"), p.bloom);
  glUniform1i(U("uGradeOn"), p.grading);
  glUniform1i(U("uVigOn"), p.vignette);
  glUniform1i(U("uGrainOn"), p.grain);
  glUniform1i(U("uChromaOn"), p.chromaticAberration);
  glUniform1i(U("uDitherOn"), p.dithering);
  glUniform1i(U("uGrainColored"), p.grainColored);
  glUniform1i(U("uVigRounded"), p.vignetteRounded);
  glUniform1f(U("uBloomIntensity"), p.bloomIntensity);
  glUniform1f(U("uExposure"), p.exposure);
  glUniform1f(U("uContrast"), p.contrast);
  glUniform1f(U("uSaturation"), p.saturation);
  glUniform3fv(U("uFilter"), 1, glm::value_ptr(p.colorFilter));
  glUniformMatrix3fv(U("uMixer"), 1, GL_FALSE, glm::value_ptr(p.channelMixer));
  glUniform3fv(U("uVigColor"), 1, glm::value_ptr(p.vignetteColor));
  glUniform2fv(U("uVigCenter"), 1, glm::value_ptr(p.vignetteCenter));
  glUniform1f(U("uVigIntensity"), p.vignetteIntensity);
  glUniform1f(U("uVigSmoothness"), p.vignetteSmoothness);
  glUniform1f(U("uVigRoundness"), p.vignetteRoundness);
  glUniform1f(U("uGrainIntensity"), p.grainIntensity);
  glUniform1f(U("uGrainSize"), p.grainSize);
  glUniform1f(U("uGrainLum"), p.grainLuminance);
  glUniform1f(U("uChroma"), p.chromaticIntensity);
  // Wrapping keeps the number small enough for the shader's hash to retain its fractional
  // precision; frame 4097 gives 1.
  glUniform1f(U("uFrame"), float(p.frame % 4096u));
  glActiveTexture(GL_TEXTURE1);
  // Bound even with bloom off, when uBloomOn keeps the shader from reading it.
  glBindTexture(GL_TEXTURE_2D, m.bloomA.tex);
  m.Pass(c, nullptr, m.width, m.height, m.scene.tex);
  return m.passes;
  glBindVertexArray(0);
}

}  // namespace haunt
