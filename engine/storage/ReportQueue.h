#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace haunt {

class Logger;

// A durable local queue of reports waiting for an uploader (analytics), in SQLite beside the
// preference store. Append commits before it returns, so a report survives a crash right after.
// A damaged file is moved aside (one warning) and a fresh one used, when found at open and when a
// write finds it; a file that cannot be used at all is logged once and the queue runs in memory.
// Main thread only.
// It keeps the newest `capacity` reports: with no uploader draining it, a queue that only grew
// would take memory and storage without end (a long soak showed the heap creeping by it).
class ReportQueue {
 public:
  struct Entry {
    int64_t id = 0;  // the queue's own order
    std::string payload;
    std::string uid;  // unique across queues and sessions, for a collector to drop repeats
  };

  // The queue file that goes with a preference store at `prefsPath`: the same folder,
  // "reports.sqlite3"; ":memory:" stays in memory.
  static std::string PathBeside(const std::string& prefsPath);

  static constexpr size_t kCapacity = 1000;

  ReportQueue(Logger& log, const std::string& path, size_t capacity = kCapacity);
  ~ReportQueue();
  ReportQueue(const ReportQueue&) = delete;

  void Append(const std::string& payload);
  // The oldest `max` reports still queued, oldest first.
  std::vector<Entry> Pending(size_t max = 100) const;
  // Drops the reports up to and including `id` (an uploader sent them).
  void Acknowledge(int64_t id);
  size_t size() const;
  bool persistent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
