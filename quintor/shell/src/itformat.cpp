/*
 * Formats list dates by hand and leaves counts and amounts to the Italian locale helpers.
 */
#include "quintor/itformat.h"

#include "print/format.h"

namespace shell {

QString FormatListDate(const QDateTime& when) {
  if (!when.isValid()) return QString();
  const QDate d = when.date();
  const QTime t = when.time();
  int year = d.year();
  // The year is not padded: 1998 gives 98, 2005 gives 5, and 1900 stays whole.
  if (year >= 2000)
    year -= 2000;
  else if (year > 1900)
    year -= 1900;
  return QStringLiteral("%1/%2/%3 %4.%5.%6")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(year)
      .arg(t.hour())
      .arg(t.minute())
      .arg(t.second());
}

// Zero gives empty text, so its cell stays blank.
QString FormatCount(int64_t n) {
  if (n == 0) return QString();
  return print::ItalianLocale().toString(qlonglong(n));
}

QString CurrencySymbol() { return print::ItalianLocale().currencySymbol(); }

QString FormatCurrency(double amount) { return print::FormatCurrency(amount); }

}  // namespace shell
