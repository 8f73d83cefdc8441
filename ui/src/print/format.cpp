/*
 * Formats numbers and dates as Italian text, whatever the process's default locale is.
 */
#include "print/format.h"

#include <cmath>

namespace print {

const QLocale& ItalianLocale() {
  static const QLocale locale(QLocale::Italian, QLocale::Italy);
  return locale;
}

QString FormatCurrency(double amount) {
  return ItalianLocale().toCurrencyString(amount, QStringLiteral("€"), 2);
}

QString FormatThousands(double value) {
  // Halves round away from zero: 1234.5 becomes 1235 and prints as "1.235".
  return ItalianLocale().toString(static_cast<long long>(std::llround(value)));
}

QString FormatGeneralDate(const QDateTime& when) {
  const QString date = when.date().toString(QStringLiteral("dd/MM/yyyy"));
  // Exact midnight counts as a date without a time.
  if (when.time() == QTime(0, 0)) return date;
  return date + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

QString FormatNumber(double value) {
  // Whole values skip the locale: 12000 prints as "12000", while 1234.5 prints as "1234,5".
  if (std::floor(value) == value && std::fabs(value) < 1e15)
    return QString::number(static_cast<long long>(value));
  QLocale plain = ItalianLocale();
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'g', 15);
}

}  // namespace print
