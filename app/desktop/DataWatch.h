#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace haunt {

// Every file under a folder by modification time and size, compared on demand: a poll costs one
// walk of the folder, needs no notification service and works wherever the folder does.
class DataWatch {
 public:
  explicit DataWatch(std::string root);  // the first look: nothing counts as changed yet
  // Files added, changed or removed since the last look, relative to the root
  // ("levels/Level1.json"), sorted.
  std::vector<std::string> Changed();

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::map<std::string, Stamp> Look() const;

  std::string root_;
  std::map<std::string, Stamp> seen_;
};

}  // namespace haunt
