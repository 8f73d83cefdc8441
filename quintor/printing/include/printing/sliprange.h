// The slip range text of a print job: items "n" or "a-b" (1-based) between
// commas, blanks allowed around numbers; the empty text means all slips.
#pragma once

#include <QString>

#include <cstdint>

namespace quintor::printing {

// Every item well formed, above 0, a <= b, no two intervals overlapping
// (touching is fine), numbers within 32 bits. The empty text is invalid.
bool ValidateRangeText(const QString& text);
// Takes the next item into 0-based first and last and leaves the rest in
// text; the empty text gives (0, -1) once. An exhausted list becomes "  ".
bool TakeRangeItem(QString& text, int32_t& first, int32_t& last);

}  // namespace quintor::printing
