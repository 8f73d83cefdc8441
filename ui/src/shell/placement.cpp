#include "shell/placement.h"

#include "ui/scaling.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

namespace shell {
namespace {

double captionHeight = 0;

double centredTop(const TwipsRect& form, const PlaceContext& c) { return (c.screenHeight - form.height) / 2; }
double centredLeft(const TwipsRect& form, const PlaceContext& c) { return (c.screenWidth - form.width) / 2; }

}  // namespace

EditorPlacement& editorPlacement() {
  static EditorPlacement state;
  return state;
}

QWidget* F5Target(QWidget* mainWindow, bool skipDisabledEditor) {
  QWidget* target = editorPlacement().currentEditor;
  if (target == nullptr || (skipDisabledEditor && !target->isEnabled())) target = mainWindow;
  return target != nullptr && target->isEnabled() ? target : nullptr;
}

void SendF5(QWidget* target, bool focus) {
  if (target == nullptr) return;
  target->activateWindow();
  if (focus) target->setFocus();
  QWidget* receiver = target->focusWidget() != nullptr ? target->focusWidget() : target;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(receiver, &press);
  QApplication::sendEvent(receiver, &release);
}

TwipsRect PlacePosition(int mode, const TwipsRect& form, const PlaceContext& c, std::optional<double> left,
                        std::optional<double> top) {
  TwipsRect r = form;
  switch (mode) {
    case 1:
      r.top = centredTop(form, c);
      r.left = centredLeft(form, c);
      break;
    case 2:
      if (c.currentEditor) {
        r.top = c.currentEditor->top;
        r.left = c.currentEditor->left;
      } else if (c.pronEditor) {
        r.top = c.pronEditor->top + c.captionHeight;
        r.left = c.pronEditor->left + c.pronEditor->width;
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
  const TwipsRect r = PlacePosition(mode, WindowTwips(form), c, left, top);
  form->move(ui::TwipsToPixelsX(r.left), ui::TwipsToPixelsY(r.top));
}

}  // namespace shell
