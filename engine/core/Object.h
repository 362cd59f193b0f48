#pragma once

#include <memory>

namespace engine {

// Base of everything a Ref can point at. The liveness token outlives the object and turns
// false when the object is freed, so weak references never dangle.
class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  Object(const Object&) : alive_(std::make_shared<bool>(true)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { *alive_ = false; }

  const std::shared_ptr<bool>& AliveToken() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

// Weak reference to a Node or Component: empty once the object is freed (for nodes, at the
// end of the frame in which Destroy was called). Keep a Ref, never a raw pointer, across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object) : ptr_(object), alive_(object ? object->AliveToken() : nullptr) {}  // NOLINT

  T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() {
    ptr_ = nullptr;
    alive_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace engine
