// Listeners added at run time (click, value changed, pointer down/up). Each add gives an id
// that removes exactly that listener. Copies start empty: run-time listeners belong to the
// object they were added to, never to a copy made from it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace sk {

using ListenerId = uint32_t;

template <class... A>
class Listeners {
 public:
  using Fn = std::function<void(A...)>;

  Listeners() = default;
  Listeners(const Listeners&) {}
  Listeners& operator=(const Listeners&) {
    entries_.clear();
    return *this;
  }
  Listeners(Listeners&&) noexcept = default;
  Listeners& operator=(Listeners&&) noexcept = default;

  ListenerId add(Fn fn) {
    entries_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  bool remove(ListenerId id) {
    return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) != 0;
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

  // A listener may add or remove listeners; the call goes to those present when it began.
  // A listener that faults (a missing reference, ...) is logged and the others still run.
  void notify(A... a) const {
    auto copy = entries_;
    for (auto& e : copy) {
      if (!e.fn) continue;
      try {
        e.fn(a...);
      } catch (const std::exception& ex) {
        logError("UI listener failed: ", ex.what());
      }
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Fn fn;
  };
  std::vector<Entry> entries_;
  ListenerId lastId_ = 0;
};

}  // namespace sk
