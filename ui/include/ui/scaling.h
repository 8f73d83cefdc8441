// Screen positions of the suite's windows are designed in twips at 15
// twips per pixel; the screen's actual ratio (1440 twips per inch over its
// logical dots per inch) gives the scale factors that adapt them.
#pragma once

#include <QString>

class QScreen;
class QWidget;

namespace ui {

inline constexpr double kDesignTwipsPerPixel = 15.0;

// Twips per pixel of the screen in use (15 at 96 dpi until initialised).
double twipsPerPixelX();
double twipsPerPixelY();

// From the primary screen (or the given one).
void InitScreenScale(const QScreen* screen = nullptr);
// From a logical resolution, for callers that know it.
void InitScreenScaleFromDpi(double dpiX, double dpiY);

double ScaleFactorX();
double ScaleFactorY();

void ScalePoint(double& x, double& y);

// Twips of the screen in use, and back, rounded to whole pixels.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

// Places a window or control at a rectangle in twips (a window's rectangle
// includes its frame, as the forms of the suite are designed).
void SetTwipsGeometry(QWidget* w, double left, double top, double width, double height);

// Multiply left and width by the horizontal factor, top and height by the
// vertical one, in one move.
void ScaleForm(QWidget* form);
void ScaleControl(QWidget* control);
// Font name (Arial when empty) and size times the horizontal factor. A face
// the system substitutes for the name is as good as the name itself.
void ScaleFont(QWidget* control, const QString& fontName = QString());

}  // namespace ui
