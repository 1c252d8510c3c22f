#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/loop/Waits.h"

namespace haunt {

// Where suspended routines and tasks wait: the frame's wait lists, continuations
// posted to the main thread, and the worker thread that hops run on. The world owns
// one and drives it from the player loop; threads and locks stay in the .cpp.
class Scheduler {
 public:
  using ErrorSink = std::function<void(const char* where, std::exception_ptr)>;
  // Without a worker thread (a browser page) hops run on this thread at the frame boundary, in the
  // order they were made, with the same frames and continuations a worker would give them.
  Scheduler(const Time& time, bool waitForWorkers, bool workerThread, ErrorSink onError);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;

  // --- entry points of the waits in Waits.h and Task.h --------------------------
  void Schedule(Resumable& who, WaitRequest&& req);
  void Schedule(Resumable& who, WaitKind kind, double seconds);  // clock waits
  void PostToWorker(const std::shared_ptr<Resumable>& who);
  void PostToMainNextFrame(const std::shared_ptr<Resumable>& who);
  void Resume(const std::shared_ptr<Resumable>& who);
  void Track(const std::shared_ptr<Resumable>& who);
  bool OnMainThread() const;
  size_t pendingWaits() const;

  // --- driven by the player loop -------------------------------------------------
  enum class Phase { Frame, EndOfFrame, FixedTick };
  void RunWaits(Phase phase) {
    if (!waitLists_[int(phase)]->empty()) RunWaitsNow(phase);
  }
  void RunMainPosts() {
    if (mainPostsMaybe_) RunMainPostsNow();
  }
  // Blocks until every hop has left its worker, then queues what they posted.
  void WaitForWorkers() {
    if (!unwaited_) WaitForWorkersNow();
  }
  // Forgets coroutines that have ended (now and then, to keep the list short).
  void Prune();
  // Blocks until no coroutine runs on the worker (teardown starts with it).
  void WaitForHops();
  // Teardown: destroys every suspended coroutine and stops the worker.
  void Shutdown();

 private:
  void WaitForWorkersNow();
  void RunWaitsNow(Phase phase);
  void RunMainPostsNow();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  // Nothing for WaitForWorkers to do: hops run on a worker thread that has not been started, or
  // that the loop does not wait for. Checked inline, as the loop asks twice a frame.
  bool unwaited_ = false;
  // The wait list of each phase (in the Impl), so an idle frame asks whether one is empty without a call.
  std::vector<Resumable*>* waitLists_[3];
  // False while RunMainPosts has nothing to look at: no worker thread started and nothing posted
  // since it last ran dry. Written on the main thread only (a worker posts only once one exists).
  bool mainPostsMaybe_ = false;
};

}  // namespace haunt
