// The one Italian formatter, whatever the process's own locale.
#include "quintor/itformat.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Swaps the no-break space U+00A0 for a plain one, so the expected amounts can be written with an
// ordinary space.
QString plainSpaces(QString s) { return s.replace(QChar(0x00A0), QLatin1Char(' ')); }

TEST(ItalianFormat, CountsMoneyAndDatesReadTheSameUnderAnyLocale) {
  // The default locale belongs to the whole process. The one in force is kept here and set again
  // at the end, so later tests find it unchanged.
  const QLocale before;
  for (const QLocale& process : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(process);
    EXPECT_EQ(shell::FormatCount(0), QString());
    EXPECT_EQ(shell::FormatCount(7), QStringLiteral("7"));
    EXPECT_EQ(shell::FormatCount(1234), QStringLiteral("1.234"));
    EXPECT_EQ(shell::FormatCount(3003011), QStringLiteral("3.003.011"));
    EXPECT_EQ(shell::FormatCount(-4500), QStringLiteral("-4.500"));
    EXPECT_EQ(plainSpaces(shell::FormatCurrency(1234.5)), QStringLiteral("1.234,50 €"));
    EXPECT_EQ(plainSpaces(shell::FormatCurrency(0)), QStringLiteral("0,00 €"));
    EXPECT_EQ(shell::CurrencySymbol(), QStringLiteral("€"));
    // Day and month have two digits, but 2005 is written 5 and midnight 0.0, without leading
    // zeros.
    EXPECT_EQ(shell::FormatListDate(QDateTime(QDate(2005, 7, 14), QTime(0, 0, 30))), QStringLiteral("14/07/5 0.0.30"));
    EXPECT_EQ(shell::FormatListDate(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 0))), QStringLiteral("31/12/99 23.59.0"));
    EXPECT_EQ(shell::FormatListDate(QDateTime()), QString());
  }
  QLocale::setDefault(before);
}

}  // namespace
