/*
 * Converts between twips and pixels and fits widgets laid out for the design resolution to the
 * actual screen. InitScreenScale() sets, for each axis, the twips per pixel and their ratio to the
 * design value; the other functions read these globals, so it should run before widgets are
 * scaled. Until then the design values and a factor of 1 hold.
 */
#include "ui/scaling.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

double tppX = kDesignTwipsPerPixel;
double tppY = kDesignTwipsPerPixel;
double factorX = 1.0;
double factorY = 1.0;

// Rounds to the nearest pixel, halves away from zero: at 15 twips per pixel, 22.5 twips give 2
// pixels and -22.5 give -2.
int toPixels(double twips, double tpp) { return int(std::lround(twips / tpp)); }

struct TwipsRect {
  double left, top, width, height;
};

// A top-level window counts with its frame, a control with its own box.
TwipsRect twipsOf(const QWidget* w) {
  const QRect r = w->isWindow() ? w->frameGeometry() : w->geometry();
  return {PixelsToTwipsX(r.x()), PixelsToTwipsY(r.y()), PixelsToTwipsX(r.width()), PixelsToTwipsY(r.height())};
}

void scaleWidget(QWidget* w) {
  if (w == nullptr) return;
  const TwipsRect t = twipsOf(w);
  // Works from the present geometry, so a second call scales the widget again.
  SetTwipsGeometry(w, t.left * factorX, t.top * factorY, t.width * factorX, t.height * factorY);
}

}  // namespace

double twipsPerPixelX() { return tppX; }
double twipsPerPixelY() { return tppY; }

void InitScreenScaleFromDpi(double dpiX, double dpiY) {
  // Written as a negation so that NaN is caught along with zero and negative values.
  if (!(dpiX > 0.0)) dpiX = 96.0;
  if (!(dpiY > 0.0)) dpiY = 96.0;
  // An inch has 1440 twips: 96 dpi gives 15 per pixel, 120 dpi gives 12.
  tppX = 1440.0 / dpiX;
  tppY = 1440.0 / dpiY;
  factorX = tppX / kDesignTwipsPerPixel;
  factorY = tppY / kDesignTwipsPerPixel;
}

void InitScreenScale(const QScreen* screen) {
  if (screen == nullptr && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    InitScreenScaleFromDpi(96.0, 96.0);
    return;
  }
  InitScreenScaleFromDpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

double ScaleFactorX() { return factorX; }
double ScaleFactorY() { return factorY; }

void ScalePoint(double& x, double& y) {
  x *= factorX;
  y *= factorY;
}

int TwipsToPixelsX(double twips) { return toPixels(twips, tppX); }
int TwipsToPixelsY(double twips) { return toPixels(twips, tppY); }
double PixelsToTwipsX(int pixels) { return pixels * tppX; }
double PixelsToTwipsY(int pixels) { return pixels * tppY; }

void SetTwipsGeometry(QWidget* w, double left, double top, double width, double height) {
  if (w == nullptr) return;
  const int x = TwipsToPixelsX(left);
  const int y = TwipsToPixelsY(top);
  int cx = TwipsToPixelsX(width);
  int cy = TwipsToPixelsY(height);
  if (w->isWindow()) {
    // The frame is the window manager's; the client area gets the rest.
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    cx -= frame.width();
    cy -= frame.height();
    // resize() sets the client area while move() places the frame, so only the size gives up the
    // frame's share.
    w->resize(std::max(cx, 0), std::max(cy, 0));
    w->move(x, y);
  } else {
    w->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
  }
}

void ScaleForm(QWidget* form) { scaleWidget(form); }

void ScaleControl(QWidget* control) { scaleWidget(control); }

void ScaleFont(QWidget* control, const QString& fontName) {
  if (control == nullptr) return;
  QFont f = control->font();
  f.setFamily(fontName.isEmpty() ? QStringLiteral("Arial") : fontName);
  // A font sized in pixels reports -1 points; 8 stands in for it.
  const double size = f.pointSizeF() > 0 ? f.pointSizeF() : 8.0;
  f.setPointSizeF(size * factorX);
  control->setFont(f);
}

}  // namespace ui
