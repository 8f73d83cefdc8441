// The one formatter of the suite's dates, numbers and currency texts, in
// the Italian locale whatever the desktop's locale is.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace print {

const QLocale& ItalianLocale();

// "Currency": the amount with two decimals and the euro sign.
QString FormatCurrency(double amount);
// "#,###": the integer part with thousands points; 0 gives "0".
QString FormatThousands(double value);
// "General Date": the date, and the time when it is not midnight.
QString FormatGeneralDate(const QDateTime& when);
// A number without decimals when it is whole, else with the locale's comma.
QString FormatNumber(double value);

}  // namespace print
