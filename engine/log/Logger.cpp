/*
 * Stores each line in a bounded ring before passing it to the sinks, so a sink added later can be
 * given the lines it missed.
 */
#include "engine/log/Logger.h"

#include <cstdio>

namespace haunt {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

int Logger::AddSink(Sink sink, bool replayRecent) {
  if (replayRecent)
    for (auto& line : ring_) sink(line.level, line.msg);
  sinks_.emplace_back(nextId_, std::move(sink));
  return nextId_++;
}

void Logger::RemoveSink(int id) {
  // An unknown id matches nothing and is ignored.
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Logger::Write(LogLevel level, std::string_view msg) {
  ring_.push_back({level, std::string(msg)});
  while (ring_.size() > ringCapacity_) ring_.pop_front();
  // A sink that logs would recurse forever; its line is kept in the ring only.
  if (writing_) return;
  writing_ = true;
  // Iterates over a copy, since a sink may add or remove sinks while it runs; such changes apply
  // from the next line on.
  auto sinks = sinks_;
  for (auto& [id, sink] : sinks) sink(level, msg);
  writing_ = false;
}

void Logger::SetRingCapacity(std::size_t n) {
  ringCapacity_ = n;
  while (ring_.size() > ringCapacity_) ring_.pop_front();
}

Logger::Sink Logger::StderrSink() {
  return [](LogLevel level, std::string_view msg) {
    // The precision bounds the read, as a string_view need not end in a null.
    std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(msg.size()), msg.data());
  };
}

}  // namespace haunt
