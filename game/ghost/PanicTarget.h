#pragma once

namespace haunt {

// What the ghost's scare needs of a character that can be frightened: whether it can panic now, and
// the call that frightens it. The AI graph kit's panic trigger is one.
class PanicTarget {
 public:
  virtual ~PanicTarget() = default;
  virtual bool IsCanPanic() const = 0;
  virtual void TryPanic() = 0;
};

}  // namespace haunt
