// What the print previews of every program share: the menu of commands
// and the placing of the two scroll bars around the page picture.
#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace print {

// The preview's menu items, each running the toolbar command of its key
// ("Ksetup", "Kprint", "Kfont", "Kzoomp", "Kzoomm", "Knext", "Kprev",
// "Kgroup", "Kpage"); "&Chiudi" closes window. Each action is named by its
// key ("Kclose" for "&Chiudi").
void AddPreviewMenuItems(QMenu& menu, QWidget& window, const std::function<void(const QString& key)>& command);

// The window's measures, in its own scale, that place the scroll bars.
struct PreviewMeasures {
  double innerWidth = 0, innerHeight = 0;
  double vScrollWidth = 0;
  double statusHeight = 0;
  double topPanelHeight = 0;
  double pictureLeft = 0, pictureTop = 0;  // remembered when the preview opened
  double pictureWidth = 0, pictureHeight = 0;
};

struct ScrollPlace {
  bool placed = false;  // false: the window is too small, the bar stays
  double left = 0, top = 0, width = 0, height = 0;
  int maximum = 0;
};

struct PreviewScrollBars {
  ScrollPlace horizontal;
  ScrollPlace vertical;
};

// The horizontal bar on the right half of the bottom edge, the vertical
// one along the right edge between the top panel and the status bar; the
// maxima count hundredths of the window's unit (0 when the page fits).
PreviewScrollBars ScreenSetup(const PreviewMeasures& m);
// Where the picture goes for a bar's value: the remembered position less
// value / 100.
inline double PictureOffset(double remembered, int value) { return remembered - value / 100.0; }

}  // namespace print
