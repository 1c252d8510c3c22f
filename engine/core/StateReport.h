#pragma once
#include <string>

namespace haunt {

// A component that can say in a few words what it is doing: its state and flags. The simulator's
// --watch lines carry it, so tests, bug reports and designers read the same text.
class StateReport {
 public:
  virtual ~StateReport() = default;
  virtual std::string ReportState() const = 0;
};

}  // namespace haunt
