/*
 * Delivers queued reports in batches over HTTP, one request at a time, without holding up the
 * thread that calls Update. Update collects the worker's last answer and hands over the next
 * batch; the worker posts it and leaves the answer in the shared channel. A batch is acknowledged
 * in the queue only after a successful answer, so a failed one is offered again after a growing
 * wait. The channel's mutex guards the request, the answer and the stop flag, while the queue and
 * the retry state belong to the calling thread.
 */
#include "engine/net/ReportUploader.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "engine/log/Logger.h"
#include "engine/storage/ReportBatch.h"
#include "engine/storage/ReportQueue.h"

namespace haunt {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// What the worker thread shares with the main thread. The worker owns a reference too, so a
// program that exits while a request hangs can leave the thread behind instead of waiting on it.
struct UploadChannel {
  std::string url;
  ReportUploader::Post post;
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<std::string> body;   // the main thread's next request
  std::optional<HttpAnswer> answer;  // the worker's answer to it
  bool stopping = false;

  static void Run(std::shared_ptr<UploadChannel> c) {
    std::unique_lock lock(c->mutex);
    for (;;) {
      c->wake.wait(lock, [&] { return c->stopping || c->body.has_value(); });
      // Checked before the body, so a request not yet picked up is dropped on shutdown.
      if (c->stopping) return;
      std::string sending = std::move(*c->body);
      c->body.reset();
      // The lock is released during the request so that Update can look for an answer without
      // waiting on the network.
      lock.unlock();
      HttpAnswer a = c->post(c->url, sending);
      lock.lock();
      c->answer = std::move(a);
      // Wakes Drain. Both directions share this condition variable, so each waiter tests its own
      // condition.
      c->wake.notify_all();
    }
  }
};

struct ReportUploader::Impl {
  Logger& log;
  ReportQueue& queue;
  std::string url;
  Options options;
  std::shared_ptr<UploadChannel> channel = std::make_shared<UploadChannel>();
  std::thread worker;

  bool inFlight = false;
  int64_t inFlightLast = 0;  // the newest queue id of the batch on its way
  size_t inFlightCount = 0;
  Clock::time_point nextTry = Clock::now();
  // Zero means no failure since the last success.
  double backoff = 0;
  bool warned = false;
  size_t delivered = 0;
  std::mt19937 jitter{std::random_device{}()};

  Impl(Logger& l, ReportQueue& q, std::string u, Options o, Post p) : log(l), queue(q), url(u), options(o) {
    // The channel is filled before the thread starts, so these writes need no lock.
    channel->url = std::move(u);
    channel->post = std::move(p);
    worker = std::thread(&UploadChannel::Run, channel);
  }
  ~Impl() {
    {
      std::lock_guard lock(channel->mutex);
      channel->stopping = true;
    }
    channel->wake.notify_all();
    // A request still on its way is not waited for: its batch stays queued for the next run.
    if (inFlight)
      worker.detach();
    else
      worker.join();
  }

  void Finish(const HttpAnswer& a) {
    inFlight = false;
    if (a.ok()) {
      queue.Acknowledge(inFlightLast);
      delivered += inFlightCount;
      backoff = 0;
      if (warned) log.Info("Reports: " + url + " takes reports again");
      warned = false;
      nextTry = Clock::now();
      return;
    }
    // Exponential, with jitter so many games do not come back at the same moment.
    backoff = backoff == 0 ? options.firstBackoffSeconds : std::min(backoff * 2, options.maxBackoffSeconds);
    // The jitter changes only this wait, not the stored backoff, so doubling stays regular. With a
    // first backoff of 5 and a maximum of 60 the steps are 5, 10, 20, 40, 60, and the last one
    // waits between 30 and 90 seconds.
    const double wait = backoff * std::uniform_real_distribution<double>(0.5, 1.5)(jitter);
    nextTry = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    // One warning per outage: later failures stay silent until a success clears the flag.
    if (!warned)
      log.Warning("Reports: " + url + " did not take them (" +
                  (a.status ? "status " + std::to_string(a.status) : a.error) +
                  "); they stay queued and are sent again later");
    warned = true;
  }

  void Update() {
    if (inFlight) {
      std::optional<HttpAnswer> a;
      {
        std::lock_guard lock(channel->mutex);
        a = std::move(channel->answer);
        // Moving from an optional leaves it holding a value, so without the reset the next poll
        // would take the same answer again.
        channel->answer.reset();
      }
      if (!a) return;
      Finish(*a);
    }
    // After a success nextTry is already due, so the next batch leaves in the same call; after a
    // failure this holds it back.
    if (Clock::now() < nextTry) return;
    auto batch = queue.Pending(options.batch);
    if (batch.empty()) return;
    inFlight = true;
    inFlightLast = batch.back().id;
    inFlightCount = batch.size();
    {
      std::lock_guard lock(channel->mutex);
      // Nothing is in flight here, so the worker is idle and no earlier request can be
      // overwritten.
      channel->body = ReportBatchBody(batch);
    }
    channel->wake.notify_all();
  }

  bool Drain(double wallSeconds) {
    const auto end = Clock::now() +
                     std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wallSeconds));
    for (;;) {
      // Runs at least once, even with a limit of zero. A false return may leave a request under
      // way, which a later Update collects.
      Update();
      if (!inFlight && queue.size() == 0) return true;
      if (Clock::now() >= end) return false;
      std::unique_lock lock(channel->mutex);
      // With a request out, only its answer or the deadline matters; otherwise the wait ends when
      // the next retry is due. An answer that came before the lock was taken ends it at once.
      channel->wake.wait_until(lock, inFlight ? end : std::min(end, nextTry),
                               [&] { return channel->answer.has_value(); });
    }
  }
};

ReportUploader::ReportUploader(Logger& log, ReportQueue& queue, std::string url)
    : ReportUploader(log, queue, std::move(url), Options{}, {}) {}

ReportUploader::ReportUploader(Logger& log, ReportQueue& queue, std::string url, Options options, Post post) {
  if (!post) {
    const double timeout = options.timeoutSeconds;
    // The timeout is captured by value because the worker calls this after the constructor has
    // returned.
    post = [timeout](const std::string& u, const std::string& b) { return HttpPostJson(u, b, timeout); };
  }
  impl_ = std::make_unique<Impl>(log, queue, std::move(url), options, std::move(post));
}

ReportUploader::~ReportUploader() = default;

void ReportUploader::Update() {
  impl_->Update();
}
bool ReportUploader::Drain(double wallSeconds) {
  return impl_->Drain(wallSeconds);
}
size_t ReportUploader::delivered() const {
  return impl_->delivered;
}

}  // namespace haunt
