// A value kept by a thread from one user to the next, so that the capacity
// a buffer grows to serves the next user too.
#pragma once

#include <cstddef>
#include <utility>

namespace rpt {

// Holds a value (a string, byte array or vector) for one user. The first
// user on a thread takes the thread's kept value; a user that comes while
// another holds it (a nested save or read) gets a new value of its own.
// When the first user is done, the kept value goes back to the thread
// emptied, its capacity kept, unless that capacity grew past
// `MaxKeptCapacity`: such a value is freed and the next user starts anew.
// Every holder of the same `T` and limit shares one kept value per thread.
template <typename T, std::size_t MaxKeptCapacity>
class TThreadKept {
 public:
  TThreadKept() : FKept(!tInUse) {
    if (!FKept) return;
    tInUse = true;
    std::swap(FValue, tValue);
  }
  ~TThreadKept() {
    if (!FKept) return;
    if (std::size_t(FValue.capacity()) <= MaxKeptCapacity) {
      // resize(0), not clear(): a Qt container frees its storage on clear().
      FValue.resize(0);
      std::swap(FValue, tValue);
    }
    tInUse = false;
  }
  TThreadKept(const TThreadKept&) = delete;
  TThreadKept& operator=(const TThreadKept&) = delete;

  T& operator*() { return FValue; }
  T* operator->() { return &FValue; }

 private:
  static inline thread_local T tValue{};
  static inline thread_local bool tInUse = false;

  T FValue;
  bool FKept;
};

}  // namespace rpt
