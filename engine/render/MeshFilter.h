#pragma once
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace haunt {

// Which shape the object's renderer draws.
class MeshFilter : public Component {
  HAUNT_TYPE(MeshFilter, Component)
 public:
  Mesh mesh;
};

}  // namespace haunt
