// Exported routines of the frame and of the column records.
#include <cstring>

#include "colrec.h"
#include "frame.h"
#include "quintcore.h"

using namespace quintcore;

extern "C" {

// Gives hosts plain C entry points for the library's settings and column records. Some answer a
// constant and ignore their arguments; the others pass the work to the frame and column routines,
// with null checks on the column pointers made here before a record is touched.
QUINTCORE_API int32_t init(void) { return 1; }

QUINTCORE_API int32_t initAll(int32_t, const char* directory) {
  // The result is not passed on: a directory refused for its length leaves the old one in place
  // and the answer is still 1. setTempDir reports that case with 0.
  SetTempDirectory(directory);
  return 1;
}

QUINTCORE_API int32_t initStorico(int32_t) { return 1; }

QUINTCORE_API void initIntegrali(void) {}

QUINTCORE_API int32_t setTempDir(const char* directory) { return SetTempDirectory(directory); }

QUINTCORE_API int32_t tempFileName(const char* prefix, char* name) {
  return MakeTempName(prefix, name);
}

QUINTCORE_API uint32_t version(int32_t) { return LibraryVersion(); }

QUINTCORE_API int32_t saveCurrentCalc(void) { return 0; }

QUINTCORE_API int32_t saveAs(int32_t, int32_t) { return 0; }

QUINTCORE_API int32_t ridInit(int32_t, int32_t, int32_t, int32_t) { return -1; }

QUINTCORE_API int32_t ridNextCol(int32_t) { return 0; }

QUINTCORE_API int32_t ridColAt(int32_t, int32_t) { return 0; }

QUINTCORE_API int32_t convertFile(int32_t, int32_t, int32_t, int32_t) { return 0; }

QUINTCORE_API int32_t encodeCol(const uint8_t* numbers, TotogolColRec* column) {
  if (!column)
    return 0;
  EncodeNumbers(numbers, kMaxSystemNumbers, *column);
  return 1;
}

QUINTCORE_API int32_t encodeColLen(const uint8_t* numbers, TotogolColRec* column, int32_t count) {
  if (!column)
    return 0;
  EncodeNumbers(numbers, count, *column);
  return 1;
}

QUINTCORE_API int32_t decodeCol(const TotogolColRec* column, uint8_t* numbers) {
  if (!column || !numbers)
    return 0;
  return DecodeNumbers(ColWord(*column), numbers);
}

QUINTCORE_API int32_t SetXBit(TotogolColRec* column, int32_t flag) {
  if (!column)
    return 0;
  // The low seven bits of the byte are kept, and just the lowest bit of flag counts: flag 3 sets
  // the mark, flag 2 clears it.
  column->bytes[4] = static_cast<uint8_t>((column->bytes[4] & 0x7F) | ((flag & 1) ? kXBit : 0));
  return 1;
}

QUINTCORE_API int32_t GetXBit(const TotogolColRec* column) {
  // A null column answers 0, the same as a column without the mark.
  return column && ColXBit(*column) ? 1 : 0;
}

QUINTCORE_API int32_t GetColPoints(const TotogolColRec* system, const TotogolColRec* winning,
                                   uint32_t* counters) {
  if (!system || !winning || !counters)
    return 0;
  ColumnPoints(ColWord(*system), ColWord(*winning), counters);
  return 1;
}

}  // extern "C"
