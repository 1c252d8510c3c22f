/*
 * Streams particle triangles to the GPU and adds their colour onto whatever framebuffer is bound.
 * Init links the shader and records the vertex layout once; Draw then refills one shared buffer
 * per batch and draws it at once. Draw does nothing until Init has succeeded, and setup, drawing
 * and destruction need the GL context current.
 */
#include "engine/gl/ParticlePass.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/gl/GlProgram.h"
#include "engine/render/DrawList.h"

namespace haunt {

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// The dot is cut out of its uv square: uv (0.5, 0.5) gives r = 0 and full alpha, r = 0.725 leaves
// half, and uv (1, 0.5) gives r = 1, which is discarded.
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = vColor.a * (1.0 - smoothstep(0.45, 1.0, r));
  if (a <= 0.004) discard;
  oColor = vec4(vColor.rgb, a);
})";

}  // namespace

ParticlePass::~ParticlePass() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

bool ParticlePass::Init(std::string& error) {
  program_ = LinkProgram(kVs, kFs, error);
  if (!program_) return false;
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  // Each pointer call captures the buffer bound at that moment, so vbo_ must already be bound
  // here.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glBindVertexArray(0);
  return true;
}

void ParticlePass::Draw(const std::vector<ParticleDraw>& batches, const glm::mat4& viewProjection) {
  if (!program_ || batches.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // light added: sparks and motes glow in the dim rooms
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindVertexArray(vao_);
  // Binding the vertex array does not restore this binding, which glBufferData below uploads
  // through.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (const ParticleDraw& b : batches) {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size() * sizeof(ParticleVertex)), b.vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(b.vertices.size()));
  }
  glBindVertexArray(0);
  // Depth clears obey this mask too, so leaving it off would keep the next clear from working.
  glDepthMask(GL_TRUE);
}

}  // namespace haunt
