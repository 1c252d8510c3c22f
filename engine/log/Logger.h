#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace haunt {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string msg;
};

// The platform log: every line goes to each sink in the order they were added,
// and the last few lines stay in a ring for an on-screen viewer.
class Logger {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // With `replayRecent`, the sink first gets the lines still in the ring, so a program that
  // opens its trace or console after start-up work began misses none of that work's warnings.
  int AddSink(Sink sink, bool replayRecent = false);
  void RemoveSink(int id);

  void Write(LogLevel level, std::string_view msg);
  void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
  void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
  void Error(std::string_view msg) { Write(LogLevel::Error, msg); }

  const std::deque<LogLine>& Recent() const { return ring_; }
  void SetRingCapacity(std::size_t n);

  // A sink that prints "level: msg" to stderr.
  static Sink StderrSink();

 private:
  std::vector<std::pair<int, Sink>> sinks_;
  std::deque<LogLine> ring_;
  std::size_t ringCapacity_ = 256;
  int nextId_ = 1;
  bool writing_ = false;
};

}  // namespace haunt
