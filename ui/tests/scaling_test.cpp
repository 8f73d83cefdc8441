// Run once per display ratio (the environment pins the resolution).
#include "ui/scaling.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What one resolution implies: 1440 twips to the inch divided by the dpi, and that result over the
// design's 15. At 120 dpi this is 12 and 0.8.
struct Ratio {
  double dpi;
  double twipsPerPixel;
  double factor;
};

// The ratio of the screen this run has.
Ratio thisScreen() {
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  if (std::abs(dpi - 96) < 0.5) return {96, 15, 1.0};
  if (std::abs(dpi - 120) < 0.5) return {120, 12, 0.8};
  // The failure is recorded, but values worked out from the actual dpi are still returned, so the
  // test runs on.
  ADD_FAILURE() << "resolution not pinned: " << dpi;
  return {dpi, 1440 / dpi, 1440 / dpi / 15};
}

TEST(Scaling, FactorsComeFromTheScreensTwipsPerPixel) {
  const Ratio r = thisScreen();
  ui::InitScreenScale();
  EXPECT_DOUBLE_EQ(ui::twipsPerPixelX(), r.twipsPerPixel);
  EXPECT_DOUBLE_EQ(ui::twipsPerPixelY(), r.twipsPerPixel);
  EXPECT_NEAR(ui::ScaleFactorX(), r.factor, 1e-12);
  EXPECT_NEAR(ui::ScaleFactorY(), r.factor, 1e-12);
}

TEST(Scaling, ADesignedPositionKeepsItsDesignedPixels) {
  const Ratio r = thisScreen();
  ui::InitScreenScale();
  double x = 7815, y = 3705;  // the splash, as designed
  ui::ScalePoint(x, y);
  EXPECT_NEAR(x, 7815 * r.factor, 1e-9);
  EXPECT_NEAR(y, 3705 * r.factor, 1e-9);
  // Scaled twips on this screen are the design's pixels (15 twips each).
  EXPECT_EQ(ui::TwipsToPixelsX(x), 521);
  // 3705 / 15 = 247. At 120 dpi the same comes from 3705 * 0.8 = 2964 and 2964 / 12.
  EXPECT_EQ(ui::TwipsToPixelsY(y), 247);

  QWidget parent;
  auto* control = new QLabel(&parent);
  ui::SetTwipsGeometry(control, 1200, 600, 2400, 300);  // as designed, unscaled
  // Before scaling, the pixels depend on the screen: 1200 twips are 80 pixels at 96 dpi and 100 at
  // 120.
  EXPECT_EQ(control->geometry(), QRect(int(std::lround(1200 / r.twipsPerPixel)), int(std::lround(600 / r.twipsPerPixel)),
                                       int(std::lround(2400 / r.twipsPerPixel)), int(std::lround(300 / r.twipsPerPixel))));
  ui::ScaleControl(control);
  // Now the same on both screens: 1200 / 15 = 80, or 100 * 0.8.
  EXPECT_EQ(control->geometry(), QRect(80, 40, 160, 20));
}

TEST(Scaling, FontsScaleByTheHorizontalFactorAndDefaultToArial) {
  const Ratio r = thisScreen();
  ui::InitScreenScale();
  QLabel label;
  QFont f = label.font();
  f.setPointSizeF(10);
  label.setFont(f);
  ui::ScaleFont(&label);
  EXPECT_EQ(label.font().family(), QStringLiteral("Arial"));  // the face asked for, whatever is drawn
  // At 120 dpi 10 points become 8.
  EXPECT_NEAR(label.font().pointSizeF(), 10 * r.factor, 1e-9);
  ui::ScaleFont(&label, QStringLiteral("Courier New"));
  EXPECT_EQ(label.font().family(), QStringLiteral("Courier New"));
}

TEST(Scaling, AWindowScalesWithItsFrame) {
  // Called for its check of the resolution; the sizes expected below do not depend on the ratio.
  thisScreen();
  ui::InitScreenScale();
  QWidget w;
  ui::SetTwipsGeometry(&w, 1500, 1500, 7815, 3705);
  ui::ScaleForm(&w);
  const QRect g = w.frameGeometry();
  // One pixel of tolerance for rounding to whole pixels.
  EXPECT_NEAR(g.width(), 7815 / 15.0, 1.0);
  EXPECT_NEAR(g.height(), 3705 / 15.0, 1.0);
  EXPECT_NEAR(g.left(), 100, 1.0);
}

}  // namespace
