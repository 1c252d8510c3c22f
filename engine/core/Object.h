#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace haunt {

class Object;
class TypeInfo;
class CoreKey;
class Collider;

// The per-frame hooks a component class overrides, so the loop calls only those; and whether it
// hears the trigger report sent every step, so physics need not call the others.
enum HookBits : uint32_t {
  kHookFixedUpdate = 1,
  kHookUpdate = 2,
  kHookLateUpdate = 4,
  kHookTriggerStay = 8,
  kAllHooks = 15
};

// Found at compile time: a hook still declared by the root component class is not overridden;
// one that cannot be named from outside (made private) counts as overridden.
template <class T>
constexpr uint32_t HooksOverriddenBy() {
  uint32_t m = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFixedUpdate), void (T::HookRoot::*)()>; })
    m |= kHookFixedUpdate;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnUpdate), void (T::HookRoot::*)()>; })
    m |= kHookUpdate;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnLateUpdate), void (T::HookRoot::*)()>; })
    m |= kHookLateUpdate;
  if constexpr (!requires {
                  requires std::is_same_v<decltype(&T::OnTriggerStay), void (T::HookRoot::*)(Collider&)>;
                })
    m |= kHookTriggerStay;
  return m;
}

// Calls one per-frame hook (0 fixed, 1 update, 2 late) without a virtual call on the run of a hook
// list that starts at `begin` and holds components of one class; returns where the run ends.
struct FrameHookPass;
using FrameHookRunner = size_t (*)(FrameHookPass& pass, size_t begin, size_t end);
template <class T>
FrameHookRunner ComponentFrameHookRunner(int hook);  // engine/core/Component.h

// The runner for objects whose class is exactly T (HAUNT_TYPE); none for other classes.
template <class T>
FrameHookRunner DirectFrameHooks(const T& self, int hook) {
  // An abstract class has no objects of its own, and its pure hooks no body to call.
  if constexpr (requires { typename T::HookRoot; } && !std::is_abstract_v<T>) {
    return typeid(self) == typeid(T) ? ComponentFrameHookRunner<T>(hook) : nullptr;
  } else {
    return nullptr;
  }
}

// Shared control block between an object and the weak handles that point at it.
struct ObjectHandle {
  Object* ptr = nullptr;
  std::atomic<uint32_t> refs{1};  // Refs may be copied on a worker thread
};

// A counted pointer to a handle: one word, where a shared_ptr takes two, so an object's base and
// every Ref stay small.
class HandlePtr {
 public:
  HandlePtr() = default;
  explicit HandlePtr(ObjectHandle* adopt) : h_(adopt) {}
  HandlePtr(const HandlePtr& o) : h_(o.h_) {
    if (h_) h_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  HandlePtr(HandlePtr&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  HandlePtr& operator=(HandlePtr o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  ~HandlePtr() {
    if (h_ && h_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete h_;
  }
  ObjectHandle* operator->() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  ObjectHandle* h_ = nullptr;
};

// Base of everything a Ref can point at: game objects, components and assets.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const { return StaticType(); }
  // Which per-frame hooks this object's class overrides (every one unless its class declares
  // its type with HAUNT_TYPE).
  virtual uint32_t HookMask() const { return kAllHooks; }
  // How the loop calls a per-frame hook of this object's class directly (none: a virtual call).
  virtual FrameHookRunner FrameHookRunnerFor(int /*hook*/) const { return nullptr; }

  bool destroyed() const { return handle_->ptr == nullptr; }
  const HandlePtr& handle() const { return handle_; }

  // --- the world's bookkeeping (engine/core) ---
  // After this the object reads as none through every Ref; memory is freed later.
  void MarkDestroyed(const CoreKey&) { handle_->ptr = nullptr; }
  // True the first time only: an object is queued for end-of-frame destruction once.
  bool QueueDestroyOnce(const CoreKey&) { return !std::exchange(destroyQueued_, true); }

 private:
  HandlePtr handle_;
  bool destroyQueued_ = false;
};

// A weak handle: reads as none once its target is destroyed, and a destroyed
// target compares equal to none.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : handle_(p && !static_cast<const Object*>(p)->destroyed() ? p->handle() : HandlePtr()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const {
    if (!handle_ || !handle_->ptr) return nullptr;
    return static_cast<T*>(handle_->ptr);
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // A checked downcast; none when the target is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  HandlePtr handle_;
};

}  // namespace haunt
