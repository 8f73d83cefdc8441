// Dates, counts and money as an Italian installation writes them: the one
// formatter every window goes through, whatever locale the process has.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace shell {

// "dd/mm/y h.m.s": day and month padded, the year short and unpadded
// (2005 is "5"), the time unpadded, as the lists have always shown dates.
QString FormatListDate(const QDateTime& when);
// "#,###" in Italian: "1.234.567"; nothing for 0.
QString FormatCount(int64_t n);
// The "Currency" format of it_IT: "1.234,50 €".
QString FormatCurrency(double amount);
// "€", what the cost panel shows before there is a cost.
QString CurrencySymbol();

}  // namespace shell
