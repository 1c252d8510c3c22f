/*
 * Finds edits by comparing two snapshots of the folder, each a map from relative path to stamp.
 * Changed takes a new snapshot, compares it with the stored one and then stores it, so a change is
 * reported by one call and not again by the next.
 */
#include "app/desktop/DataWatch.h"

#include <algorithm>

namespace haunt {

namespace fs = std::filesystem;

// Look reads root_, so root_ must stay declared before seen_: members are initialised in
// declaration order.
DataWatch::DataWatch(std::string root) : root_(std::move(root)), seen_(Look()) {}

std::map<std::string, DataWatch::Stamp> DataWatch::Look() const {
  std::map<std::string, Stamp> out;
  std::error_code ec;
  // A file that goes between the listing and its stamp is simply not seen this time.
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    Stamp s{it->last_write_time(fe), 0};
    if (!fe) s.size = it->file_size(fe);
    if (!fe) out[it->path().lexically_relative(root_).generic_string()] = s;
  }
  return out;
}

std::vector<std::string> DataWatch::Changed() {
  std::map<std::string, Stamp> now = Look();
  std::vector<std::string> changed;
  // Any difference counts, so an older copy put back over a file is noticed too.
  for (const auto& [path, stamp] : now)
    if (auto it = seen_.find(path); it == seen_.end() || !(it->second == stamp)) changed.push_back(path);
  // The second pass goes over the old snapshot, as a removed file is found only there.
  for (const auto& [path, stamp] : seen_)
    if (!now.count(path)) changed.push_back(path);
  std::sort(changed.begin(), changed.end());
  seen_ = std::move(now);
  return changed;
}

}  // namespace haunt
