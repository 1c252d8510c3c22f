/*
 * Turns queued platform events and script steps into a touch list that stays fixed for a frame.
 * SampleInput first ages last frame's touches, then feeds due script steps and finally the queue
 * through Apply, which updates the list and passes unclaimed fingers on to the stick. Queries
 * between two samples read that list, and only ClaimTouch alters it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <string>

namespace haunt {
namespace {
// Frame times are sums of floats; a step due at 0.5 s must not slip a frame on rounding.
constexpr double kScriptSlack = 1e-6;
}  // namespace

Input::Input(World& world) : WorldSystem(world) {}

Touch Input::GetTouch(size_t index) const {
  return index < touches_.size() ? touches_[index].touch : Touch{};
}

size_t Input::freeTouchCount() const {
  return size_t(std::count_if(touches_.begin(), touches_.end(), [](auto& t) { return !t.touch.claimed; }));
}

Touch Input::GetFreeTouch(size_t index) const {
  for (auto& t : touches_)
    if (!t.touch.claimed && index-- == 0) return t.touch;
  // Claimed touches do not use up the index: with the first of three claimed, index 0 gives the
  // second.
  return Touch{};
}

void Input::ClaimTouch(int fingerId) {
  for (auto& t : touches_)
    if (t.touch.fingerId == fingerId && !t.touch.claimed) {
      t.touch.claimed = true;
      // The stick must let go here, because Apply stops forwarding a claimed finger's events,
      // including its lift.
      stick_.FingerUp(fingerId);
    }
}

bool Input::PointerDown() const {
  return !touches_.empty() && touches_[0].touch.phase == TouchPhase::Began;
}

bool Input::PointerHeld() const {
  return !touches_.empty() && touches_[0].touch.phase != TouchPhase::Ended;
}

bool Input::PointerUp() const {
  return !touches_.empty() && touches_[0].touch.phase == TouchPhase::Ended;
}

void Input::SetOnScreenControls(bool on) {
  if (on == stick_.active()) return;
  stick_.SetActive(on);
  Scene* s = world().activeScene();
  // With no active scene this stays -1, and the controls then remain off until switched on by a
  // call.
  offScene_ = on || !s ? -1 : s->handle();
}

void Input::PlayScript(InputScript script) {
  // Step times count from the world's start, not from this call, so steps already past all fire at
  // the next sample.
  script_ = std::move(script);
  scriptNext_ = 0;
}

Input::Tracked* Input::Find(int fingerId) {
  // Lifted touches are skipped, so an id reused within the same frame starts a new touch.
  for (auto& t : touches_)
    if (t.touch.fingerId == fingerId && t.touch.phase != TouchPhase::Ended) return &t;
  return nullptr;
}

void Input::Apply(const Queued& q) {
  if (q.isStick) {
    stick_.SetValue(q.stick);
    return;
  }
  const TouchEvent& e = q.touch;
  Tracked* t = Find(e.fingerId);
  switch (e.action) {
    case TouchAction::Down:
      if (t) {  // a lost "up": treat the landing as a move of the finger already down
        world().log().Warning("Input: finger " + std::to_string(e.fingerId) + " went down twice");
        Apply({false, {TouchAction::Move, e.position, e.fingerId}, {}});
        return;
      }
      touches_.push_back({{e.fingerId, e.position, {0.f, 0.f}, e.position, TouchPhase::Began}, e.position});
      stick_.FingerDown(e.fingerId, e.position);
      return;
    case TouchAction::Move:
    case TouchAction::Up:
      if (!t || t->endNextFrame) return;  // a finger we never saw land
      t->touch.position = e.position;
      // Measured from the frame's start so that several moves add up: from x = 100 to 110 and then
      // 130 gives 30, not 20.
      t->touch.deltaPosition = e.position - t->frameStart;
      if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
      if (!t->touch.claimed) stick_.FingerMove(e.fingerId, e.position);
      if (e.action == TouchAction::Up) {
        if (t->touch.phase == TouchPhase::Began)
          t->endNextFrame = true;
        else
          t->touch.phase = TouchPhase::Ended;
        if (!t->touch.claimed) stick_.FingerUp(e.fingerId);
      }
      return;
  }
}

void Input::SampleInput() {
  if (offScene_ >= 0) {
    Scene* s = world().activeScene();
    if (s && s->handle() != offScene_) SetOnScreenControls(true);
  }

  // Removal comes before the phase update; the other way round, a touch ending through
  // endNextFrame would vanish before the game saw Ended.
  std::erase_if(touches_, [](const Tracked& t) { return t.touch.phase == TouchPhase::Ended; });
  for (auto& t : touches_) {
    t.frameStart = t.touch.position;
    t.touch.deltaPosition = glm::vec2(0.f);
    t.touch.phase = t.endNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
  }

  const double now = world().time().unscaledTime + kScriptSlack;
  for (; scriptNext_ < script_.steps().size() && script_.steps()[scriptNext_].t <= now; ++scriptNext_) {
    const InputStep& s = script_.steps()[scriptNext_];
    if (s.kind == InputStep::Kind::Stick)
      Apply({true, {}, s.stick});
    else
      Apply({false, s.touch, {}});
  }
  auto queued = std::move(queue_);
  queue_.clear();
  for (const auto& q : queued) Apply(q);
}

}  // namespace haunt
