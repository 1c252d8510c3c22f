#include "engine/loop/Scheduler.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace haunt {

namespace {
// Set on the scheduler's worker threads; every other thread counts as the main one.
thread_local bool t_onWorker = false;
}  // namespace

struct Scheduler::Impl {
  // A wait entry is kept small: most waits are a frame or a time, and only conditions
  // and owned waits carry the rest of their request.
  struct Condition {
    std::function<bool()> predicate;
    Ref<Object> owner;
    bool hasOwner;
  };
  struct Wait {
    Wait(std::shared_ptr<Resumable>&& w, WaitRequest&& r, long f, double a)
        : who(std::move(w)), at(a), frame(f), kind(r.kind) {
      if (r.predicate || r.hasOwner)
        condition.reset(new Condition{std::move(r.predicate), std::move(r.owner), r.hasOwner});
    }
    Wait(std::shared_ptr<Resumable>&& w, WaitKind k, long f, double a)
        : who(std::move(w)), at(a), frame(f), kind(k) {}
    std::shared_ptr<Resumable> who;
    double at;
    long frame;
    WaitKind kind;
    std::unique_ptr<Condition> condition;
    bool Abandoned() const { return condition && condition->hasOwner && !condition->owner; }
  };
  struct MainPost {
    std::shared_ptr<Resumable> who;
    long frame;
  };

  Impl(const Time& t, bool wait, bool thread, ErrorSink sink)
      : time(t), waitForWorkers(wait), workerThread(thread), onError(std::move(sink)) {}

  const Time& time;
  const bool waitForWorkers;
  const bool workerThread;
  bool hoppingHere = false;
  ErrorSink onError;

  std::vector<std::weak_ptr<Resumable>> resumables;  // for teardown
  std::vector<Wait> waits;                           // next frame, seconds, conditions
  std::vector<Wait> endWaits;                        // end of frame
  std::vector<Wait> fixedWaits;                      // after a physics step
  std::vector<Wait> scratch, keepScratch;            // spare buffers of Run

  // Worker hops.
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Wait> crossThreadWaits;
  std::deque<std::shared_ptr<Resumable>> workerJobs;
  std::vector<MainPost> mainPosts;
  std::vector<MainPost> workerPosts;  // returns made on a worker, not yet queued
  std::vector<MainPost> readyPosts;   // scratch of RunMainPosts
  int outstandingHops = 0;
  // The coroutine the wait lists are resuming now: when it waits again, its entry takes
  // this pointer over instead of copying a new one.
  std::shared_ptr<Resumable>* resuming = nullptr;
  bool stopping = false;
  std::vector<std::thread> workers;

  std::vector<Wait>& ListFor(WaitKind kind) {
    return kind == WaitKind::EndOfFrame ? endWaits : kind == WaitKind::FixedTick ? fixedWaits : waits;
  }

  double DueTime(WaitKind kind, double seconds) const {
    if (kind == WaitKind::Seconds) return time.time + seconds;
    if (kind == WaitKind::RealSeconds) return time.realtimeSinceStartup + seconds;
    return 0;
  }

  std::shared_ptr<Resumable> Own(Resumable& r) {
    if (resuming && resuming->get() == &r) return std::move(*resuming);
    return r.shared_from_this();
  }

  // Resumes a coroutine the caller keeps alive.
  static void ResumeHeld(Resumable& r) {
    if (!r.Alive()) return;
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.canceled) r.DestroyFrame();
  }

  // A condition wait without a condition fails as calling an empty function does.
  static bool Test(const Wait& w) {
    if (!w.condition) throw std::bad_function_call();
    return w.condition->predicate();
  }

  bool Ready(Wait& w, bool frameWaits) {
    if (!frameWaits) return true;
    if (w.frame >= time.frameCount) return false;
    if (w.kind == WaitKind::Until) return Test(w);
    if (w.kind == WaitKind::While) return !Test(w);
    return ClockDue(w);
  }

  // Resumes the ready waits of one list: the ones still pending keep their order, then
  // come the waits posted while resuming. The lists trade buffers, so none regrows.
  void Run(std::vector<Wait>& list, bool frameWaits) {
    std::vector<Wait> current = std::move(scratch);
    std::vector<Wait> keep = std::move(keepScratch);
    current.swap(list);  // `list` now gathers the waits posted while resuming
    const long frame = time.frameCount;
    for (Wait& w : current) {
      Resumable& r = *w.who;
      if (!r.Alive()) continue;
      // Clock waits that are due go straight to the resume; conditions and waits not yet due
      // take the checked path.
      if (w.condition || (frameWaits && (w.frame >= frame || !ClockDue(w)))) {
        if (w.Abandoned()) {
          r.Abandon();
          continue;
        }
        bool ready;
        try {
          ready = Ready(w, frameWaits);
        } catch (...) {
          onError("wait condition", std::current_exception());
          r.Abandon();
          continue;
        }
        if (!ready) {
          keep.push_back(std::move(w));
          continue;
        }
        if (!r.Alive()) continue;  // the condition stopped it
      }
      // While it runs, a wait it posts takes this entry's pointer over instead of copying it; a
      // clock wait, its last act before returning here, is filed here.
      ClockPost post;
      resuming = &w.who;
      r.clockPost = &post;
      r.running = true;
      r.handle.resume();
      r.running = false;
      r.clockPost = nullptr;
      resuming = nullptr;
      if (post.posted)
        ListFor(post.kind).emplace_back(std::move(w.who), post.kind, frame, DueTime(post.kind, post.seconds));
      if (r.canceled) r.DestroyFrame();
      w.who.reset();  // a coroutine that ended goes now, not with the whole list
    }
    if (!keep.empty()) {
      for (auto& w : list) keep.push_back(std::move(w));
      list.swap(keep);
    }
    current.clear();
    keep.clear();
    scratch = std::move(current);
    keepScratch = std::move(keep);
  }

  // A frame or clock wait posted in an earlier frame: due unless its time is still ahead.
  bool ClockDue(const Wait& w) const {
    switch (w.kind) {
      case WaitKind::Seconds:
        return time.time >= w.at - 1e-6;
      case WaitKind::RealSeconds:
        return time.realtimeSinceStartup >= w.at - 1e-6;
      case WaitKind::Until:
      case WaitKind::While:
        return false;  // a condition wait whose condition went missing: Test reports it
      default:
        return true;
    }
  }

  void TakeWorkerReturns() {  // under mutex
    for (auto& w : crossThreadWaits) ListFor(w.kind).push_back(std::move(w));
    crossThreadWaits.clear();
    for (auto& p : workerPosts) mainPosts.push_back(std::move(p));
    workerPosts.clear();
  }

  // Without a worker thread the queued hops run here, in order, each up to its next suspension; while
  // they run this thread counts as the worker, so what they queue for the main thread takes the
  // worker's path and joins the queues at the frame boundary.
  void RunHopsHere() {
    if (workerThread || hoppingHere) return;
    hoppingHere = true;
    t_onWorker = true;
    while (!workerJobs.empty()) {
      auto job = std::move(workerJobs.front());
      workerJobs.pop_front();
      if (job->Alive()) job->handle.resume();
      --outstandingHops;
    }
    t_onWorker = false;
    hoppingHere = false;
  }

  void WorkerLoop() {
    t_onWorker = true;
    for (;;) {
      std::shared_ptr<Resumable> job;
      {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return stopping || !workerJobs.empty(); });
        if (stopping && workerJobs.empty()) return;
        job = std::move(workerJobs.front());
        workerJobs.pop_front();
      }
      // A hop ends when the worker is out of the coroutine, whatever it awaited
      // there (a nested task may have completed or hopped again on the way).
      if (job->Alive()) job->handle.resume();
      std::lock_guard lock(mutex);
      --outstandingHops;
      cv.notify_all();
    }
  }
};

Scheduler::Scheduler(const Time& time, bool waitForWorkers, bool workerThread, ErrorSink onError)
    : impl_(std::make_unique<Impl>(time, waitForWorkers, workerThread, std::move(onError))) {}

Scheduler::~Scheduler() {
  Shutdown();
}

bool Scheduler::OnMainThread() const {
  return !t_onWorker;
}

size_t Scheduler::pendingWaits() const {
  return impl_->waits.size();
}

void Scheduler::Track(const std::shared_ptr<Resumable>& who) {
  impl_->resumables.push_back(who);
}

void Scheduler::Schedule(Resumable& r, WaitRequest&& req) {
  auto& im = *impl_;
  double at = im.DueTime(req.kind, req.seconds);
  if (t_onWorker) {
    r.onWorker = false;
    std::lock_guard lock(im.mutex);
    im.crossThreadWaits.emplace_back(r.shared_from_this(), std::move(req), im.time.frameCount, at);
    return;
  }
  im.ListFor(req.kind).emplace_back(im.Own(r), std::move(req), im.time.frameCount, at);
}

void Scheduler::Schedule(Resumable& r, WaitKind kind, double seconds) {
  auto& im = *impl_;
  double at = im.DueTime(kind, seconds);
  if (t_onWorker) {
    r.onWorker = false;
    std::lock_guard lock(im.mutex);
    im.crossThreadWaits.emplace_back(r.shared_from_this(), kind, im.time.frameCount, at);
    return;
  }
  im.ListFor(kind).emplace_back(im.Own(r), kind, im.time.frameCount, at);
}

void Scheduler::RunWaits(Phase phase) {
  auto& im = *impl_;
  auto& list = phase == Phase::EndOfFrame  ? im.endWaits
               : phase == Phase::FixedTick ? im.fixedWaits
                                           : im.waits;
  if (!list.empty()) im.Run(list, phase == Phase::Frame);
}

void Scheduler::Resume(const std::shared_ptr<Resumable>& who) {
  if (!who || !who->Alive()) return;
  auto keep = who;  // the caller's pointer may live in something the coroutine frees
  Impl::ResumeHeld(*keep);
}

void Scheduler::PostToWorker(const std::shared_ptr<Resumable>& who) {
  auto& im = *impl_;
  std::lock_guard lock(im.mutex);
  // Counted until the worker has left the coroutine (see WorkerLoop).
  ++im.outstandingHops;
  who->onWorker = true;
  im.workerJobs.push_back(who);
  if (!im.workerThread) return;  // run at the frame boundary (RunHopsHere)
  if (im.workers.empty()) im.workers.emplace_back([&im] { im.WorkerLoop(); });
  im.cv.notify_all();
}

void Scheduler::PostToMainNextFrame(const std::shared_ptr<Resumable>& who) {
  auto& im = *impl_;
  std::lock_guard lock(im.mutex);
  if (!t_onWorker) {
    im.mainPosts.push_back({who, im.time.frameCount});
    return;
  }
  who->onWorker = false;
  im.workerPosts.push_back({who, im.time.frameCount});
}

void Scheduler::RunMainPosts() {
  auto& im = *impl_;
  // Without a worker only this thread touches the queue.
  if (im.workers.empty() && im.mainPosts.empty() && im.workerPosts.empty()) return;
  auto ready = std::move(im.readyPosts);
  ready.clear();
  {
    std::lock_guard lock(im.mutex);
    // When the loop waits for workers, their returns join the queues only at the
    // frame boundary, in the worker's order, so no run sees them earlier.
    if (!im.waitForWorkers) im.TakeWorkerReturns();
    size_t kept = 0;
    for (auto& p : im.mainPosts) {
      if (p.frame < im.time.frameCount)
        ready.push_back(std::move(p));
      else
        im.mainPosts[kept++] = std::move(p);
    }
    im.mainPosts.resize(kept);
  }
  for (auto& p : ready) {
    if (p.who->finished)
      p.who->AfterWorker();
    else
      Resume(p.who);
  }
  ready.clear();
  im.readyPosts = std::move(ready);
}

void Scheduler::WaitForWorkers() {
  auto& im = *impl_;
  im.RunHopsHere();
  // No hop has ever been made while there is no worker (the first hop starts it).
  if (!im.waitForWorkers || (im.workers.empty() && im.workerThread)) return;
  std::unique_lock lock(im.mutex);
  im.cv.wait(lock, [&] { return im.outstandingHops <= 0; });
  im.TakeWorkerReturns();
}

void Scheduler::WaitForHops() {
  auto& im = *impl_;
  im.RunHopsHere();
  std::unique_lock lock(im.mutex);
  im.cv.wait(lock, [&] { return im.outstandingHops <= 0; });
}

void Scheduler::Prune() {
  std::erase_if(impl_->resumables, [](auto& w) { return w.expired(); });
}

void Scheduler::Shutdown() {
  auto& im = *impl_;
  for (auto& w : im.resumables)
    if (auto r = w.lock()) {
      r->canceled = true;
      r->DestroyFrame();
    }
  im.resumables.clear();
  im.waits.clear();
  im.endWaits.clear();
  im.fixedWaits.clear();
  {
    std::lock_guard lock(im.mutex);
    im.stopping = true;
  }
  im.cv.notify_all();
  for (auto& t : im.workers) t.join();
  im.workers.clear();
}

}  // namespace haunt
