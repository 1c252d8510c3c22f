#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpPost.h"

namespace haunt {

class Logger;
class ReportQueue;

// How long a program gives the uploader at exit to deliver what is queued.
inline constexpr double kReportDrainSeconds = 5;

// Sends the queued reports to a collector in batches, at least once each: a batch leaves the
// queue only after a 2xx answer, and each report carries its queue-wide unique id so the
// collector can drop repeats. The request runs on a thread of the uploader's own, so a slow or
// silent collector never holds a frame; failures back off exponentially with jitter.
// Main thread: Update() every frame, Drain() once at exit.
class ReportUploader {
 public:
  using Post = std::function<HttpAnswer(const std::string& url, const std::string& body)>;

  struct Options {
    size_t batch = 50;
    double timeoutSeconds = 10;
    double firstBackoffSeconds = 0.5;
    double maxBackoffSeconds = 60;
  };

  // Only http:// and https:// URLs are used; any other is refused with a warning.
  static bool UsableUrl(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
  }

  ReportUploader(Logger& log, ReportQueue& queue, std::string url);
  ReportUploader(Logger& log, ReportQueue& queue, std::string url, Options options, Post post);
  ~ReportUploader();
  ReportUploader(const ReportUploader&) = delete;

  // Takes a finished request's answer and, when one is due, starts the next batch. Never waits.
  void Update();
  // Sends what is queued until the queue is empty or `wallSeconds` have passed; true when empty.
  bool Drain(double wallSeconds);

  size_t delivered() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
