#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace haunt {

struct ParticleDraw;

// Draws the draw list's particle batches: one buffer upload and one draw per emitter, soft
// round dots added onto the scene, depth-tested against it but writing no depth.
class ParticlePass {
 public:
  ParticlePass() = default;
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  bool Init(std::string& error);
  void Draw(const std::vector<ParticleDraw>& batches, const glm::mat4& viewProjection);

 private:
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  int viewProj_ = -1;
};

}  // namespace haunt
