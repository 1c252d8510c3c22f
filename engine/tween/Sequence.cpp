#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

namespace haunt {

namespace {

// Children sit on the sequence's time line at `at`; a callback is an item without a tween.
struct SequenceCore : TweenCore {
  struct Item {
    double at = 0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
    double End() const { return tween ? at + tween->TotalDuration() : at; }
  };
  std::vector<Item> items;  // by start time; equal starts keep the order they were added in
  double appendAt = 0;      // where the next Append goes
  double lastStart = 0;     // start of the item added last, for Join
  double pos = -1;          // time line position; -1 before the first move so items at 0 run
  int lastLoop = 0;

  double LoopDuration() const override {
    double d = appendAt;
    for (auto& it : items) d = std::max(d, it.End());
    return d;
  }

  bool TargetGone() const override { return hasTarget && !target; }

  void Apply(float e, int loop) override {
    const double length = LoopDuration();
    const double to = std::clamp(double(e), 0.0, 1.0) * length;
    auto backwardIn = [this](int l) { return loopType == LoopType::Yoyo && l % 2 == 1; };
    if (loop != lastLoop) {
      // Finish the pass in its own direction so its tail and callbacks play, then start over.
      const bool wasBackward = backwardIn(lastLoop);
      MoveTo(wasBackward ? 0 : length, wasBackward);
      lastLoop = loop;
      Rewind();
      if (!backwardIn(loop)) pos = -1;
    }
    MoveTo(to, backwardIn(loop));
  }

  void Rewind() override {
    complete = false;
    for (auto& it : items)
      if (it.tween && !it.tween->killed) it.tween->Rewind();
  }

  // Forward passes run children in start order (a later one wins a shared property)
  // and callbacks once; backward passes run children in reverse and never finish them.
  void MoveTo(double to, bool backward) {
    const double from = pos;
    pos = to;
    if (!backward) {
      for (size_t i = 0; i < items.size(); ++i) {
        Item it = items[i];  // a callback may add items
        if (!it.tween) {
          if (from < it.at && it.at <= to && it.callback) RunCallback(it.callback);
        } else if (it.at <= to && it.End() >= from) {
          it.tween->Goto(to - it.at);
        }
      }
    } else {
      for (size_t i = items.size(); i-- > 0;) {
        Item it = items[i];
        if (it.tween && it.at <= from && it.End() >= to) it.tween->Goto(std::max(0.0, to - it.at), false);
      }
    }
  }

  void RunCallback(const std::function<void()>& fn) {
    try {
      fn();
    } catch (...) {
      if (world) world->ReportUnhandled("sequence callback", std::current_exception());
    }
  }

  int KillInside(Object* obj, bool completeIt) override {
    int n = 0;
    for (auto& it : items) {
      if (!it.tween || !it.tween->Active()) continue;
      if (it.tween->hasTarget && it.tween->target.Get() == obj) {
        it.tween->Kill(completeIt);
        ++n;
      } else {
        n += it.tween->KillInside(obj, completeIt);
      }
    }
    return n;
  }

  void Detach() override {
    TweenCore::Detach();
    for (auto& it : items)
      if (it.tween) it.tween->Detach();
  }

  void Add(double at, std::shared_ptr<TweenCore> t, std::function<void()> cb) {
    auto where =
        std::upper_bound(items.begin(), items.end(), at, [](double a, const Item& it) { return a < it.at; });
    items.insert(where, Item{at, std::move(t), std::move(cb)});
    lastStart = at;
    appendAt = std::max(appendAt, LoopDuration());
  }

  // A child must be fresh: not started, not in another sequence, not this sequence itself.
  bool Adopt(const std::shared_ptr<TweenCore>& t) {
    const char* why = nullptr;
    if (!t)
      why = "an empty tween";
    else if (t.get() == this)
      why = "the sequence itself";
    else if (t->nested)
      why = "a tween already in a sequence";
    else if (t->started || !t->Active())
      why = "a tween that has already run";
    if (why) {
      if (world) world->log().Warning(std::string("Sequence: cannot add ") + why);
      return false;
    }
    t->nested = true;
    if (t->loops < 0) t->loops = 1;  // an endless child would make the sequence endless
    return true;
  }
};

SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& c) {
  return static_cast<SequenceCore*>(c.get());
}

bool Editable(const std::shared_ptr<TweenCore>& c) {
  return c && c->Active() && !c->started;
}

}  // namespace

std::shared_ptr<TweenCore> MakeSequenceCore(World& world) {
  auto s = std::make_shared<SequenceCore>();
  s->world = &world;
  s->ease = Ease::Linear;
  s->createdFrame = world.time().frameCount;
  return s;
}

Sequence& Sequence::Append(const Tween& t) {
  if (!Editable(core_)) return *this;
  auto* s = AsSequence(core_);
  if (s->Adopt(t.core())) {
    const double at = s->appendAt;
    s->Add(at, t.core(), nullptr);
    s->appendAt = at + t.core()->TotalDuration();
  }
  return *this;
}

Sequence& Sequence::Join(const Tween& t) {
  if (!Editable(core_)) return *this;
  auto* s = AsSequence(core_);
  if (s->Adopt(t.core())) s->Add(s->lastStart, t.core(), nullptr);
  return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& t) {
  if (!Editable(core_)) return *this;
  auto* s = AsSequence(core_);
  if (s->Adopt(t.core())) s->Add(std::max(0.0f, seconds), t.core(), nullptr);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!Editable(core_)) return *this;
  AsSequence(core_)->appendAt += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (!Editable(core_)) return *this;
  auto* s = AsSequence(core_);
  const double at = s->appendAt;
  s->Add(at, nullptr, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
  if (!Editable(core_)) return *this;
  AsSequence(core_)->Add(std::max(0.0f, seconds), nullptr, std::move(fn));
  return *this;
}

}  // namespace haunt
