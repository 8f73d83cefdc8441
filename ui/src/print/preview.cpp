/*
 * Fills a preview window's menu and works out where its scroll bars go. Menu items reach the
 * caller's command as key strings, while ScreenSetup() only calculates, from measures to places
 * and scroll limits, and touches no window.
 */
#include "print/preview.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace print {

namespace {

struct Item {
  const char* text;
  const char* key;
};

constexpr Item kItems[] = {{"&Imposta Stampante...", "Ksetup"}, {"&Stampa...", "Kprint"},
                           {"&Chiudi", "Kclose"},               {"&Carattere...", "Kfont"},
                           {"&Ingrandisci", "Kzoomp"},          {"&Riduci", "Kzoomm"},
                           {"Pagina &Successiva", "Knext"},     {"Pagina &Precedente", "Kprev"},
                           {"Sc&heda...", "Kgroup"},            {"Pa&gina....", "Kpage"}};

// The classic integer conversion (halves to the even neighbour); a page
// smaller than the window leaves nothing to scroll.
int CInt(double v) { return std::max(0, int(std::nearbyint(v))); }

}  // namespace

void AddPreviewMenuItems(QMenu& menu, QWidget& window, const std::function<void(const QString& key)>& command) {
  for (const Item& item : kItems) {
    QAction* action = menu.addAction(QString::fromUtf8(item.text));
    const QString key = QString::fromLatin1(item.key);
    action->setObjectName(key);
    // Closing goes straight to the window, so the command never receives "Kclose". In both cases
    // the window is the connection's receiver, and the connection ends with it.
    if (key == QLatin1String("Kclose"))
      QObject::connect(action, &QAction::triggered, &window, &QWidget::close);
    else
      QObject::connect(action, &QAction::triggered, &window, [command, key] { command(key); });
  }
}

PreviewScrollBars ScreenSetup(const PreviewMeasures& m) {
  PreviewScrollBars bars;
  // Otherwise the bar, half the window less the vertical bar, would have no width; it then stays
  // unplaced.
  if (m.innerWidth / 2 > m.vScrollWidth) {
    ScrollPlace& h = bars.horizontal;
    h.placed = true;
    h.left = m.innerWidth / 2;
    h.top = m.innerHeight - m.statusHeight * 7 / 8;
    h.width = m.innerWidth / 2 - m.vScrollWidth;
    // Hundredths of the overflow, with the left margin counted on both sides: margin 100, picture
    // 10000, bar 250 and window 8000 give 2450, so the maximum is 245000.
    h.maximum = CInt((2 * m.pictureLeft + m.pictureWidth + m.vScrollWidth - m.innerWidth) * 100);
  }
  if (m.innerHeight > m.topPanelHeight + m.statusHeight) {
    ScrollPlace& v = bars.vertical;
    v.placed = true;
    v.left = m.innerWidth - m.vScrollWidth;
    v.top = m.topPanelHeight;
    v.width = m.vScrollWidth;
    v.height = m.innerHeight - m.topPanelHeight - m.statusHeight;
    v.maximum = CInt((2 * m.pictureTop + m.pictureHeight - m.innerHeight - m.statusHeight) * 100);
  }
  return bars;
}

}  // namespace print
