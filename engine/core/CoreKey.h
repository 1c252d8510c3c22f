#pragma once

namespace haunt {

// The pass for the core classes' bookkeeping calls (a world placing, listing and tearing down
// scenes, objects, components and transforms). Only engine/core's .cpp files include this header,
// so those calls stay inside the core while each class keeps its own members to itself.
class CoreKey {
 public:
  explicit CoreKey() = default;
};

}  // namespace haunt
