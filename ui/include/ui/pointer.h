// The screen's mouse pointer, one setting for the whole program as the
// windows of the suite expect it: set to the hourglass for a long job and
// back to the default, or remembered and restored around a dialog.
#pragma once

namespace ui {

enum class Pointer { Default, Arrow, Hourglass };

Pointer screenPointer();
void setScreenPointer(Pointer p);

// Shows a pointer for the life of the guard and then puts back the one it
// found, on every way out of the scope.
class ScopedPointer {
 public:
  explicit ScopedPointer(Pointer p);
  ~ScopedPointer();
  ScopedPointer(const ScopedPointer&) = delete;
  ScopedPointer& operator=(const ScopedPointer&) = delete;

 private:
  Pointer saved_;
};

class Hourglass : public ScopedPointer {
 public:
  Hourglass() : ScopedPointer(Pointer::Hourglass) {}
};

}  // namespace ui
