#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace haunt {

class World;

// haunt-sim's output: one JSON object a line, stamped with game time and frame.
// Nothing from the wall clock goes in, so equal runs give equal bytes.
class Trace {
 public:
  Trace(World& world, std::ostream& out) : world_(world), out_(out) {}
  // `fields` are appended after "t", "frame" and "type".
  void Write(const std::string& type,
             const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

 private:
  World& world_;
  std::ostream& out_;
};

// A hash of every live object's name, active flag and pose, in engine order;
// two runs that diverge anywhere show different values.
uint64_t WorldStateHash(const World& world);

}  // namespace haunt
