// Checked handles. Every scene object and component has a slot in one handle table; a Ref
// holds (slot, generation) and reads as missing once its target is gone, never as freed memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace sk {

struct Handle {
  uint32_t index = 0;  // 0 is the null handle
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
  bool isNull() const { return index == 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

// The live object behind a handle, or nullptr once it has been destroyed.
Object* resolveHandle(Handle h);
// Number of live objects in the handle table (for tests and leak checks).
size_t liveObjectCount();

// Thrown when a step dereferences a reference whose target is missing. The engine catches it,
// logs it and skips the rest of that component's step.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// Thrown for configuration faults met inside a step (an index outside an array and the like).
class StepFault : public std::runtime_error {
 public:
  explicit StepFault(const std::string& what) : std::runtime_error(what) {}
};

class RefBase {
 public:
  Handle handle() const { return h_; }
  void setHandle(Handle h) { h_ = h; }
  // True when a target was assigned, even if it has since been destroyed.
  bool assigned() const { return !h_.isNull(); }
  bool operator==(const RefBase& o) const { return h_ == o.h_; }

 protected:
  Handle h_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { h_ = p ? static_cast<const Object*>(p)->handle() : Handle{}; }
  Ref(T& p) : Ref(&p) {}

  T* get() const { return static_cast<T*>(resolveHandle(h_)); }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = get();
    if (!p) throw MissingReference("missing reference");
    return *p;
  }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { h_ = {}; }
};

}  // namespace sk
