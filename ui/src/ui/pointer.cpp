#include "ui/pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {
namespace {

Pointer current = Pointer::Default;
bool overrideInstalled = false;

}  // namespace

Pointer screenPointer() { return current; }

void setScreenPointer(Pointer p) {
  current = p;
  // Without a GUI application there is no pointer to change; the setting is
  // still kept so that headless callers see what they set.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  if (overrideInstalled) {
    QGuiApplication::restoreOverrideCursor();
    overrideInstalled = false;
  }
  if (p == Pointer::Default) return;
  QGuiApplication::setOverrideCursor(QCursor(p == Pointer::Hourglass ? Qt::WaitCursor : Qt::ArrowCursor));
  overrideInstalled = true;
}

ScopedPointer::ScopedPointer(Pointer p) : saved_(current) { setScreenPointer(p); }

ScopedPointer::~ScopedPointer() { setScreenPointer(saved_); }

}  // namespace ui
