// Run-time binding of the suite's libraries: each is loaded by file name
// from the program's own folder, and each routine is looked up at its first
// call. A library or routine that cannot be bound answers every call with
// the routine's failure value, as a library that cannot be loaded does.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace ui {

// The folder of the running program, without a trailing "/".
std::string ProgramFolder();

class Library {
 public:
  // A bare file name such as "libquintcore.so".
  explicit Library(std::string fileName);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads the library if it is not loaded yet; false when it cannot be.
  bool load();
  bool loaded() const;
  // The routine's address, loading the library first; nullptr when either
  // cannot be had.
  void* resolve(const char* routine);

  const std::string& fileName() const { return fileName_; }
  std::string path() const;
  // What went wrong last, for the program's own message.
  std::string lastError() const;

 private:
  std::string fileName_;
  mutable std::mutex mutex_;
  void* handle_ = nullptr;
  std::string error_;
};

// The routine's address, looked up once.
template <typename Fn>
class BoundAddress {
 public:
  BoundAddress(Library& library, const char* name) : library_(library), name_(name) {}

  // Binds now; true when the routine can be called.
  bool bind() {
    if (fn_.load(std::memory_order_acquire) != nullptr) return true;
    void* p = library_.resolve(name_);
    if (p == nullptr) return false;
    fn_.store(reinterpret_cast<Fn>(p), std::memory_order_release);
    return true;
  }
  bool bound() const { return fn_.load(std::memory_order_acquire) != nullptr; }
  const char* name() const { return name_; }

 protected:
  Fn fn() const { return fn_.load(std::memory_order_acquire); }

 private:
  Library& library_;
  const char* name_;
  std::atomic<Fn> fn_{nullptr};
};

template <typename Signature>
class Routine;

template <typename R, typename... Args>
class Routine<R(Args...)> : public BoundAddress<R (*)(Args...)> {
 public:
  Routine(Library& library, const char* name, R failure = R())
      : BoundAddress<R (*)(Args...)>(library, name), failure_(failure) {}

  R operator()(Args... args) {
    if (!this->bind()) return failure_;
    return this->fn()(args...);
  }

 private:
  R failure_;
};

template <typename... Args>
class Routine<void(Args...)> : public BoundAddress<void (*)(Args...)> {
 public:
  Routine(Library& library, const char* name) : BoundAddress<void (*)(Args...)>(library, name) {}

  void operator()(Args... args) {
    if (this->bind()) this->fn()(args...);
  }
};

}  // namespace ui
