/*
 * Counts virtual update calls in a file-local type that callers reach only through its base.
 */
#include "bench/overhead/PlainTicker.h"

namespace haunt {
namespace {

struct PlainTicker : PlainBase {
  long ticks = 0;
  void OnUpdate() override { ++ticks; }
  long Ticks() const override { return ticks; }
};

}  // namespace

// Each call hands over a separate ticker with its count at zero.
std::unique_ptr<PlainBase> MakePlainTicker() {
  return std::make_unique<PlainTicker>();
}

}  // namespace haunt
