#pragma once
#include <cstddef>

namespace haunt {

// Asks for the cache lines of an object's first `bytes` ahead of reading them: loops over objects
// that lie all over the heap ask a few iterations early. A hint only (nothing on the web build).
[[gnu::always_inline]] inline void Prefetch(const void* p, size_t bytes) {
  auto* at = static_cast<const char*>(p);
  for (size_t n = 0; n < bytes; n += 64) __builtin_prefetch(at + n);
}

}  // namespace haunt
