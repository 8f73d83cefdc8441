/*
 * Places windows on the screen, reckoning in twips, and sends the F5 key to a chosen window.
 * PlaceForm settles the form's size, collects the screen, the open editors and the caption height
 * into a PlaceContext, and lets PlacePosition work out the spot from these numbers. The result is
 * turned into pixels and, for modes 1 to 5, pulled back inside the screen's free area before the
 * move. The caption height and the editor state outlast the single call.
 */
#include "shell/placement.h"

#include "ui/scaling.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace shell {
namespace {

// In twips. It stays 0 until PlaceForm meets a form whose frame adds height, and is not measured
// again after that.
double captionHeight = 0;

// A window placed before it is shown gets the size its layout gives it, as
// showing it would, so that it is placed for the size it will have.
void settleSize(QWidget* form) {
  form->ensurePolished();
  if (QLayout* l = form->layout()) l->activate();
  if (form->isWindow() && !form->isVisible() && !form->testAttribute(Qt::WA_Resized)) form->adjustSize();
}

// QRect's right and bottom name the last pixel inside, on both rectangles, so the plain
// differences are the frame's widths.
QMargins measuredFrame(const QWidget* w) {
  const QRect outer = w->frameGeometry(), inner = w->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The frame the window manager adds: measured on a shown window; a window
// not shown yet is taken to get the frame of the program's shown windows,
// else the caption height measured earlier.
QMargins frameOf(const QWidget* form) {
  if (form->isVisible()) return measuredFrame(form);
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != form && w->isVisible() && !w->windowFlags().testFlag(Qt::FramelessWindowHint))
      if (const QMargins m = measuredFrame(w); !m.isNull()) return m;
  return {0, ui::TwipsToPixelsY(captionHeight), 0, 0};
}

// The outer top left that keeps the whole window inside the screen's free
// area; a window taller or wider than the area is first made to fit when
// its minimum size lets it, else its top left corner stays in view.
QPoint keptOnScreen(QWidget* form, QPoint at) {
  const QScreen* s = form->screen() != nullptr ? form->screen() : QGuiApplication::primaryScreen();
  if (s == nullptr || !form->isWindow()) return at;
  const QRect area = s->availableGeometry();
  const QMargins f = frameOf(form);
  const QSize room(area.width() - f.left() - f.right(), area.height() - f.top() - f.bottom());
  QSize inner = form->size();
  if (inner.width() > room.width() || inner.height() > room.height()) {
    // The minimum size is applied last and wins over the room, so the window may still be larger
    // than the area after this.
    inner = inner.boundedTo(room).expandedTo(form->minimumSize());
    if (inner != form->size()) form->resize(inner);
  }
  const QSize outer = inner.grownBy(f);
  // The outer max makes the left edge win when the window is too wide. With an area 1920 wide
  // starting at 0, an 800 wide window asked for at 1500 goes to 1120. The 1 is added because
  // right() is the last pixel inside.
  at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
  return at;
}

double centredTop(const TwipsRect& form, const PlaceContext& c) { return (c.screenHeight - form.height) / 2; }
double centredLeft(const TwipsRect& form, const PlaceContext& c) { return (c.screenWidth - form.width) / 2; }

}  // namespace

EditorPlacement& editorPlacement() {
  static EditorPlacement state;
  return state;
}

// The main window steps in when there is no editor, or when a disabled one is to be skipped. Null
// means that the window chosen is disabled or absent, and SendF5 then does nothing.
QWidget* F5Target(QWidget* mainWindow, bool skipDisabledEditor) {
  QWidget* target = editorPlacement().currentEditor;
  if (target == nullptr || (skipDisabledEditor && !target->isEnabled())) target = mainWindow;
  return target != nullptr && target->isEnabled() ? target : nullptr;
}

void SendF5(QWidget* target, bool focus) {
  if (target == nullptr) return;
  target->activateWindow();
  if (focus) target->setFocus();
  // Picked after the focus has been set, so that the key reaches the widget inside the target that
  // would get a typed one.
  QWidget* receiver = target->focusWidget() != nullptr ? target->focusWidget() : target;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, which is why both events can live on
  // the stack.
  QApplication::sendEvent(receiver, &press);
  QApplication::sendEvent(receiver, &release);
}

// Works on numbers alone and changes just top and left; width and height come back as given. An
// unknown mode, or a value missing in mode 3, leaves the form's own position.
TwipsRect PlacePosition(int mode, const TwipsRect& form, const PlaceContext& c, std::optional<double> left,
                        std::optional<double> top) {
  TwipsRect r = form;
  switch (mode) {
    case 1:
      r.top = centredTop(form, c);
      r.left = centredLeft(form, c);
      break;
    case 2:
      // The order sets the preference: the spot of the current editor, then the right side of the
      // other editor, then the stored position, and the centre last.
      if (c.currentEditor) {
        r.top = c.currentEditor->top;
        r.left = c.currentEditor->left;
      } else if (c.pronEditor) {
        r.top = c.pronEditor->top + c.captionHeight;
        r.left = c.pronEditor->left + c.pronEditor->width;
        // The two axes are checked apart, so a form that would lie too far right is centred across
        // but keeps its height beside the editor.
        if (r.top < 0 || r.top > c.screenHeight - c.captionHeight) r.top = centredTop(form, c);
        if (r.left < c.captionHeight || r.left > c.screenWidth - form.width / 2) r.left = centredLeft(form, c);
      } else if (c.editorTop > 0 && c.editorLeft > 0) {
        r.top = c.editorTop;
        r.left = c.editorLeft;
      } else {
        r.top = centredTop(form, c);
        r.left = centredLeft(form, c);
      }
      break;
    case 3:
      if (top) r.top = *top;
      if (left) r.left = *left;
      break;
    case 4:
      // The form's right edge goes to the given left: 5000 with a width of 3000 gives 2000. Up to
      // half of the width may hang over a side before the form is centred.
      r.top = top ? *top - c.captionHeight : 0;
      r.left = left ? *left - form.width : 0;
      if (r.top < 0 || r.top > c.screenHeight - c.captionHeight) r.top = centredTop(form, c);
      if (r.left < -(form.width / 2) || r.left > c.screenWidth - form.width / 2) r.left = centredLeft(form, c);
      break;
    case 5:
      r.top = (c.screenHeight - form.height) / 3;
      r.left = centredLeft(form, c);
      break;
    default:
      break;
  }
  return r;
}

// For a child widget the position is relative to its parent, for a window it is the outer frame on
// the screen.
TwipsRect WindowTwips(const QWidget* w) {
  const QRect g = w->isWindow() ? w->frameGeometry() : w->geometry();
  return {ui::PixelsToTwipsX(g.x()), ui::PixelsToTwipsY(g.y()), ui::PixelsToTwipsX(g.width()),
          ui::PixelsToTwipsY(g.height())};
}

TwipsRect ScreenTwips(const QWidget* w) {
  const QScreen* s = w != nullptr && w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
  if (s == nullptr) return {};
  const QRect g = s->geometry();
  return {ui::PixelsToTwipsX(g.x()), ui::PixelsToTwipsY(g.y()), ui::PixelsToTwipsX(g.width()),
          ui::PixelsToTwipsY(g.height())};
}

double CaptionHeight() { return captionHeight; }

void PlaceForm(int mode, QWidget* form, std::optional<double> left, std::optional<double> top) {
  if (form == nullptr) return;
  // Must come before the measuring below, which would otherwise use a size the form does not keep.
  settleSize(form);
  if (captionHeight == 0) captionHeight = ui::PixelsToTwipsY(form->frameGeometry().height() - form->height());
  PlaceContext c;
  const TwipsRect screen = ScreenTwips(form);
  c.screenWidth = screen.width;
  c.screenHeight = screen.height;
  c.captionHeight = captionHeight;
  const EditorPlacement& e = editorPlacement();
  if (e.currentEditor) c.currentEditor = WindowTwips(e.currentEditor);
  if (e.pronEditor) c.pronEditor = WindowTwips(e.pronEditor);
  c.editorTop = e.editorTop;
  c.editorLeft = e.editorLeft;
  TwipsRect self = WindowTwips(form);
  // A hidden window does not yet have its frame in these numbers, so the expected one is added;
  // centring would otherwise be off by half of it.
  if (!form->isVisible()) {
    const QMargins f = frameOf(form);
    self.width += ui::PixelsToTwipsX(f.left() + f.right());
    self.height += ui::PixelsToTwipsY(f.top() + f.bottom());
  }
  const TwipsRect r = PlacePosition(mode, self, c, left, top);
  QPoint at(ui::TwipsToPixelsX(r.left), ui::TwipsToPixelsY(r.top));
  if (mode >= 1 && mode <= 5) at = keptOnScreen(form, at);
  form->move(at);
}

}  // namespace shell
