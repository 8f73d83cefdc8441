// Whether a shown window stands whole inside its screen's free area and
// centred on it (within the frame that the platform adds once it is shown).
#pragma once

#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qtest {

inline QString RectText(const QRect& r) {
  return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
}

// The run's screen, when the run names one in QS_TEST_SCREEN ("1024x768").
inline ::testing::AssertionResult OnTheRunsScreen(const QWidget& w) {
  // An unset or empty variable lets a screen of whatever size pass. The comparison uses the full
  // geometry, so a panel that shrinks the free area does not count as a mismatch.
  const QString wanted = qEnvironmentVariable("QS_TEST_SCREEN");
  const QSize size = w.screen()->geometry().size();
  if (wanted.isEmpty() || wanted == QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen is " << size.width() << "x" << size.height() << ", not "
                                       << wanted.toStdString();
}

inline ::testing::AssertionResult Inside(const QWidget& w) {
  // The screen comes first, so a wrong screen size is reported as such and not as a misplaced
  // window.
  if (::testing::AssertionResult screen = OnTheRunsScreen(w); !screen) return screen;
  const QRect area = w.screen()->availableGeometry();
  const QRect outer = w.frameGeometry();
  if (area.contains(outer)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << w.objectName().toStdString() << " " << RectText(outer).toStdString()
                                       << " is not inside the screen's " << RectText(area).toStdString();
}

inline ::testing::AssertionResult CentredInside(const QWidget& w) {
  if (::testing::AssertionResult in = Inside(w); !in) return in;
  const QRect area = w.screen()->availableGeometry();
  const QRect outer = w.frameGeometry();
  const QRect inner = w.geometry();
  // A window centred before it got its frame ends up off by the frame's thickness, and an odd
  // leftover adds one pixel. With a free height of 768 and a client height of 300, both gaps are
  // 234; a 30 pixel title bar cuts the top gap to 204, so dy is 30 against a slack of 31.
  const int slack = 1 + (outer.height() - inner.height()) + (outer.width() - inner.width());
  // Each difference compares opposite gaps, so a shift of n pixels off centre counts as 2n.
  const int dx = std::abs((outer.left() - area.left()) - (area.right() - outer.right()));
  const int dy = std::abs((outer.top() - area.top()) - (area.bottom() - outer.bottom()));
  if (dx <= slack && dy <= slack) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << w.objectName().toStdString() << " " << RectText(outer).toStdString()
                                       << " is not centred on the screen's " << RectText(area).toStdString();
}

}  // namespace qtest
