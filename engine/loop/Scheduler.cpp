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
  // A wait made on a worker thread, queued with its details until the main thread lists it.
  struct CrossWait {
    std::shared_ptr<Resumable> who;
    WaitKind kind;
    long frame;
    double at;
    std::unique_ptr<WaitCondition> condition;
  };
  struct MainPost {
    std::shared_ptr<Resumable> who;
    long frame;
  };
  // Entries are bare pointers: the details of the wait and the reference that keeps the coroutine
  // alive live in its WaitSlot, so a resume moves a pointer and touches no reference count.
  using WaitList = std::vector<Resumable*>;

  Impl(const Time& t, bool wait, bool thread, ErrorSink sink)
      : time(t), waitForWorkers(wait), workerThread(thread), onError(std::move(sink)) {}

  const Time& time;
  const bool waitForWorkers;
  const bool workerThread;
  bool hoppingHere = false;
  ErrorSink onError;

  std::vector<std::weak_ptr<Resumable>> resumables;  // for teardown
  WaitList waits;                                    // next frame, seconds, conditions
  WaitList endWaits;                                 // end of frame
  WaitList fixedWaits;                               // after a physics step
  WaitList scratch, keepScratch;                     // spare buffers of Run

  // Worker hops.
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<CrossWait> crossThreadWaits;
  std::deque<std::shared_ptr<Resumable>> workerJobs;
  std::vector<MainPost> mainPosts;
  std::vector<MainPost> workerPosts;  // returns made on a worker, not yet queued
  std::vector<MainPost> readyPosts;   // scratch of RunMainPosts
  int outstandingHops = 0;
  bool stopping = false;
  std::vector<std::thread> workers;

  WaitList& ListFor(WaitKind kind) {
    return kind == WaitKind::EndOfFrame ? endWaits : kind == WaitKind::FixedTick ? fixedWaits : waits;
  }

  double DueTime(WaitKind kind, double seconds) const {
    if (kind == WaitKind::Seconds) return time.time + seconds;
    if (kind == WaitKind::RealSeconds) return time.realtimeSinceStartup + seconds;
    return 0;
  }

  void Post(Resumable& r, WaitKind kind, double seconds, std::unique_ptr<WaitCondition> condition) {
    const double at = DueTime(kind, seconds);
    if (t_onWorker) {
      r.onWorker = false;
      std::lock_guard lock(mutex);
      crossThreadWaits.push_back({r.shared_from_this(), kind, time.frameCount, at, std::move(condition)});
      return;
    }
    List(r, kind, time.frameCount, at, std::move(condition));
  }

  // Main thread only. The first entry takes a reference (`hold`, or a new one); later ones share it.
  void List(Resumable& r, WaitKind kind, long frame, double at, std::unique_ptr<WaitCondition> condition,
            std::shared_ptr<Resumable> hold = {}) {
    WaitSlot& w = r.wait;
    w.kind = kind;
    w.frame = frame;
    w.at = at;
    w.condition = std::move(condition);
    if (w.entries++ == 0) w.hold = hold ? std::move(hold) : r.shared_from_this();
    ListFor(kind).push_back(&r);
  }

  // Drops one entry; the last one lets the coroutine go, which may free it.
  static void Unlist(Resumable& r) {
    WaitSlot& w = r.wait;
    if (--w.entries > 0) return;
    auto hold = std::move(w.hold);
    w.condition.reset();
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
  static bool Test(const WaitSlot& w) {
    if (!w.condition) throw std::bad_function_call();
    return w.condition->predicate();
  }
  static bool Abandoned(const WaitSlot& w) {
    return w.condition && w.condition->hasOwner && !w.condition->owner;
  }

  bool Ready(const WaitSlot& w, bool frameWaits) {
    if (!frameWaits) return true;
    if (w.frame >= time.frameCount) return false;
    if (w.kind == WaitKind::Until) return Test(w);
    if (w.kind == WaitKind::While || w.kind == WaitKind::FramesWhile) return !Test(w);
    return ClockDue(w);
  }

  // Resumes the ready waits of one list: the ones still pending keep their order, then
  // come the waits posted while resuming. The lists trade buffers, so none regrows.
  void Run(WaitList& list, bool frameWaits) {
    WaitList current = std::move(scratch);
    WaitList keep = std::move(keepScratch);
    current.swap(list);  // `list` now gathers the waits posted while resuming
    const long frame = time.frameCount;
    ClockPost& post = t_clockPost;
    const ClockPost outer = post;  // a run inside a resumed step hands the slot back as it found it
    for (Resumable* who : current) {
      Resumable& r = *who;
      if (!r.Alive()) {
        Unlist(r);
        continue;
      }
      // Clock waits that are due go straight to the resume; conditions and waits not yet due
      // take the checked path.
      const WaitSlot& w = r.wait;
      if (w.condition || (frameWaits && (w.frame >= frame || !ClockDue(w)))) {
        // The common ways of staying, decided here: game time not reached, a FramesWhile not woken.
        if (frameWaits && w.frame < frame) {
          if (w.kind == WaitKind::Seconds && !w.condition) {  // here only when not yet due
            keep.push_back(&r);
            continue;
          }
          if (w.kind == WaitKind::FramesWhile && !w.woken) {
            r.wait.frame = frame;
            list.push_back(&r);
            continue;
          }
        }
        if (!RunChecked(r, frameWaits, keep, list)) continue;
      }
      // A clock wait, its last act before returning here, is filed here: its entry moves over.
      post.resuming = &r;
      post.posted = false;
      r.running = true;
      r.handle.resume();
      r.running = false;
      const bool posted = post.posted;
      if (posted) {
        WaitSlot& slot = r.wait;
        const WaitKind kind = post.kind;
        slot.kind = kind;
        slot.frame = frame;
        slot.at = DueTime(kind, post.seconds);
        slot.condition.reset();
        ListFor(kind).push_back(&r);
      }
      if (r.canceled) r.DestroyFrame();
      if (!posted) Unlist(r);  // a coroutine that ended goes now, not with the whole list
    }
    post = outer;
    if (!keep.empty()) {
      keep.insert(keep.end(), list.begin(), list.end());
      list.swap(keep);
    }
    current.clear();
    keep.clear();
    scratch = std::move(current);
    keepScratch = std::move(keep);
  }

  // The wait of a condition or one not yet due: true when it is to be resumed now; otherwise it is
  // kept for a later run or dropped. A due FramesWhile wait that is not to be resumed joins the waits
  // made now (`posted`), as its coroutine's next-frame wait would; RunWaits has already filed the
  // ones nobody woke, so one that gets here was woken and its condition is asked.
  bool RunChecked(Resumable& r, bool frameWaits, WaitList& keep, WaitList& posted) {
    WaitSlot& w = r.wait;
    const bool framesWhile = frameWaits && w.kind == WaitKind::FramesWhile && w.frame < time.frameCount;
    if (framesWhile) w.woken = false;
    if (Abandoned(r.wait)) {
      r.Abandon();
      Unlist(r);
      return false;
    }
    bool ready;
    try {
      ready = Ready(r.wait, frameWaits);
    } catch (...) {
      onError("wait condition", std::current_exception());
      r.Abandon();
      Unlist(r);
      return false;
    }
    if (!ready) {
      if (framesWhile) {
        w.frame = time.frameCount;
        posted.push_back(&r);
      } else {
        keep.push_back(&r);
      }
      return false;
    }
    if (!r.Alive()) {  // the condition stopped it
      Unlist(r);
      return false;
    }
    return true;
  }

  // A frame or clock wait posted in an earlier frame: due unless its time is still ahead.
  bool ClockDue(const WaitSlot& w) const {
    switch (w.kind) {
      case WaitKind::Seconds:
        return time.time >= w.at - 1e-6;
      case WaitKind::RealSeconds:
        return time.realtimeSinceStartup >= w.at - 1e-6;
      case WaitKind::Until:
      case WaitKind::While:
      case WaitKind::FramesWhile:
        return false;  // a condition wait whose condition went missing: Test reports it
      default:
        return true;
    }
  }

  void TakeWorkerReturns() {  // under mutex
    for (auto& w : crossThreadWaits) {
      Resumable& r = *w.who;
      List(r, w.kind, w.frame, w.at, std::move(w.condition), std::move(w.who));
    }
    crossThreadWaits.clear();
    for (auto& p : workerPosts) mainPosts.push_back(std::move(p));
    workerPosts.clear();
  }

  // Without a worker thread the queued hops run here, in order, each up to its next suspension; while
  // they run this thread counts as the worker, so what they queue for the main thread takes the
  // worker's path and joins the queues at the frame boundary.
  void RunHopsHere() {
    if (workerThread || hoppingHere || workerJobs.empty()) return;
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
    : impl_(std::make_unique<Impl>(time, waitForWorkers, workerThread, std::move(onError))),
      unwaited_(workerThread),
      waitLists_{&impl_->waits, &impl_->endWaits, &impl_->fixedWaits} {}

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
  std::unique_ptr<WaitCondition> condition;
  if (req.predicate || req.hasOwner)
    condition.reset(new WaitCondition{std::move(req.predicate), std::move(req.owner), req.hasOwner});
  impl_->Post(r, req.kind, req.seconds, std::move(condition));
}

void Scheduler::Schedule(Resumable& r, WaitKind kind, double seconds) {
  impl_->Post(r, kind, seconds, nullptr);
}

void Scheduler::RunWaitsNow(Phase phase) {
  impl_->Run(*waitLists_[int(phase)], phase == Phase::Frame);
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
  if (im.workers.empty()) {
    mainPostsMaybe_ = true;
    im.workers.emplace_back([&im] { im.WorkerLoop(); });
    unwaited_ = !im.waitForWorkers;
  }
  im.cv.notify_all();
}

void Scheduler::PostToMainNextFrame(const std::shared_ptr<Resumable>& who) {
  auto& im = *impl_;
  std::lock_guard lock(im.mutex);
  if (!t_onWorker) {
    im.mainPosts.push_back({who, im.time.frameCount});
    mainPostsMaybe_ = true;
    return;
  }
  who->onWorker = false;
  im.workerPosts.push_back({who, im.time.frameCount});
  if (!im.workerThread) mainPostsMaybe_ = true;  // hops run on this thread (RunHopsHere)
}

void Scheduler::RunMainPostsNow() {
  auto& im = *impl_;
  // Without a worker only this thread touches the queue.
  if (im.workers.empty() && im.mainPosts.empty() && im.workerPosts.empty()) {
    mainPostsMaybe_ = false;
    return;
  }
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

void Scheduler::WaitForWorkersNow() {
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
  for (auto* list : {&im.waits, &im.endWaits, &im.fixedWaits}) {
    auto entries = std::move(*list);
    list->clear();
    for (Resumable* r : entries) Impl::Unlist(*r);
  }
  {
    std::lock_guard lock(im.mutex);
    im.stopping = true;
  }
  im.cv.notify_all();
  for (auto& t : im.workers) t.join();
  im.workers.clear();
  unwaited_ = im.workerThread;
}

}  // namespace haunt
