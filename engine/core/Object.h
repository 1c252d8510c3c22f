#pragma once
#include <memory>
#include <type_traits>

namespace haunt {

class Object;
class TypeInfo;

// Shared control block between an object and the weak handles that point at it.
struct ObjectHandle {
  Object* ptr = nullptr;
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

  bool destroyed() const { return handle_->ptr == nullptr; }
  const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }

 protected:
  friend class World;
  // After this the object reads as none through every Ref; memory is freed later.
  void MarkDestroyedByWorld() { handle_->ptr = nullptr; }
  bool destroyQueued_ = false;

 private:
  std::shared_ptr<ObjectHandle> handle_;
};

// A weak handle: reads as none once its target is destroyed, and a destroyed
// target compares equal to none.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : handle_(p && !static_cast<const Object*>(p)->destroyed() ? p->handle() : nullptr) {}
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
  std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace haunt
