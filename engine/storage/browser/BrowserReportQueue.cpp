// The report queue of the browser build, in localStorage: "<path>/<id>" holds a report as
// "<uid>\n<payload>", "<path>#next" the next id. A report is stored before Append returns.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <random>

#include "engine/log/Logger.h"
#include "engine/storage/ReportQueue.h"
#include "engine/storage/browser/LocalStorage.h"

namespace haunt {

namespace ls = browser;

namespace {

// Accepts only a whole positive decimal: an empty text, "12x", "0", "-3" or a number too big for
// int64_t all give nullopt. Load relies on this to pass over the "#next" counter, which sits under
// the same prefix as the reports.
std::optional<int64_t> ParseId(const std::string& text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v <= 0) return std::nullopt;
  return v;
}

}  // namespace

struct ReportQueue::Impl {
  Logger& log;
  std::string prefix;
  bool persistent = false;
  int64_t next = 1;
  // Ordered by id, so begin() is the oldest report; trimming, Pending and Acknowledge all depend
  // on that.
  std::map<int64_t, std::pair<std::string, std::string>> entries;  // id -> (uid, payload)
  std::mt19937_64 ids{std::random_device{}()};
  size_t capacity = ReportQueue::kCapacity;
  bool warnedFull = false;

  explicit Impl(Logger& l) : log(l) {}

  static constexpr size_t kUidLength = 32;
  // Two 64-bit draws, each zero-padded to 16 hex digits, always fill exactly kUidLength
  // characters. Load finds the end of the uid by that fixed length.
  std::string NewUid() {
    char buf[kUidLength + 1];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(ids()),
                  static_cast<unsigned long long>(ids()));
    return buf;
  }

  void Load(const std::string& path) {
    prefix = path + "/";
    persistent = true;
    for (auto& key : ls::LocalStorageKeys(prefix)) {
      auto id = ParseId(key);
      auto value = id ? ls::LocalStorageGet(prefix + key) : std::nullopt;
      if (!value) continue;
      // Reports stored before they had ids get theirs now, once.
      if (value->size() > kUidLength && (*value)[kUidLength] == '\n') {
        entries.emplace(*id, std::pair(value->substr(0, kUidLength), value->substr(kUidLength + 1)));
      } else {
        std::string uid = NewUid();
        // Written back under the same key, so the next load finds the uid in place and the report
        // keeps it.
        ls::LocalStorageSet(prefix + key, uid + "\n" + *value);
        entries.emplace(*id, std::pair(std::move(uid), std::move(*value)));
      }
    }
    // Ids only grow, even past reports an uploader has acknowledged.
    next = ParseId(ls::LocalStorageGet(prefix + "#next").value_or("")).value_or(1);
    // The stored counter can lag behind the reports, since Append writes the report first. With
    // report 7 stored and the counter still at 7, next becomes 8 and report 7 is not overwritten.
    if (!entries.empty()) next = std::max(next, entries.rbegin()->first + 1);
  }
};

// Swaps the last path component for "reports": "haunt/prefs" gives "haunt/reports", and plain
// "prefs" gives "reports".
std::string ReportQueue::PathBeside(const std::string& prefsPath) {
  if (prefsPath.empty() || prefsPath == ":memory:") return ":memory:";
  auto slash = prefsPath.rfind('/');
  return (slash == std::string::npos ? std::string() : prefsPath.substr(0, slash + 1)) + "reports";
}

ReportQueue::ReportQueue(Logger& log, const std::string& path, size_t capacity)
    : impl_(std::make_unique<Impl>(log)) {
  // At least 1, or Append would drop the very report it had just added.
  impl_->capacity = std::max<size_t>(1, capacity);
  if (path == ":memory:") return;
  if (!ls::LocalStorageUsable()) {
    log.Warning("Report queue " + path +
                " cannot be used (the browser's storage is off); reports stay in memory");
    return;
  }
  impl_->Load(path);
}

ReportQueue::~ReportQueue() = default;

void ReportQueue::Append(const std::string& payload) {
  Impl& q = *impl_;
  const int64_t id = q.next;
  std::string uid = q.NewUid();
  if (q.persistent && !(ls::LocalStorageSet(q.prefix + std::to_string(id), uid + "\n" + payload) &&
                        ls::LocalStorageSet(q.prefix + "#next", std::to_string(id + 1)))) {
    // Takes back a report whose counter write failed. next has not moved yet, so the following
    // Append uses the same id.
    ls::LocalStorageRemove(q.prefix + std::to_string(id));
    q.log.Error("Report queue: report lost (the browser refused to store it)");
    return;
  }
  q.entries.emplace(id, std::pair(std::move(uid), payload));
  q.next = id + 1;
  if (q.entries.size() > q.capacity && !q.warnedFull) {
    // Never reset, so a queue warns once however often it fills up.
    q.warnedFull = true;
    q.log.Warning("Report queue: full at " + std::to_string(q.capacity) +
                  " reports; the oldest are dropped until an uploader acknowledges some");
  }
  while (q.entries.size() > q.capacity) Acknowledge(q.entries.begin()->first);
}

std::vector<ReportQueue::Entry> ReportQueue::Pending(size_t max) const {
  std::vector<Entry> out;
  for (auto& [id, report] : impl_->entries) {
    if (out.size() >= max) break;
    // The map holds (uid, payload) while Entry takes the payload first, hence the swapped order.
    out.push_back({id, report.second, report.first});
  }
  return out;
}

// Cumulative: with reports 3, 4 and 7, acknowledging 5 removes 3 and 4. An id below the oldest
// removes nothing.
void ReportQueue::Acknowledge(int64_t id) {
  Impl& q = *impl_;
  while (!q.entries.empty() && q.entries.begin()->first <= id) {
    if (q.persistent) ls::LocalStorageRemove(q.prefix + std::to_string(q.entries.begin()->first));
    q.entries.erase(q.entries.begin());
  }
}

size_t ReportQueue::size() const {
  return impl_->entries.size();
}

bool ReportQueue::persistent() const {
  return impl_->persistent;
}

}  // namespace haunt
