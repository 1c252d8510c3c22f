#pragma once
#include <memory>

namespace haunt {

// The plain side of the indirect-call hook row. Its one override lives in PlainTicker.cpp, out of
// the bench's sight, so the compiler can neither devirtualise the call nor guess its target.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void OnUpdate() = 0;
  virtual long Ticks() const = 0;
};

std::unique_ptr<PlainBase> MakePlainTicker();

}  // namespace haunt
