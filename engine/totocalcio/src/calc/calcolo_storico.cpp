/*
 * Runs a single condition over the archive draws. The range comes from the parameters, InitGlobals
 * opens the archive with it and puts the condition into the list, and NextGroup then reads draw
 * after draw into column_ until Finish closes the reader.
 */
#include "calcolo_storico.h"

#include <enginecommon/bounded_text.h>

#include <byteorder/little_endian.h>

#include <cstring>

#include "conditions/kinds.h"
#include "sorgente.h"

namespace ternacore {

namespace {

constexpr size_t kRangeOffset = 40;

}  // namespace

CCalcoloStatistiche::CCalcoloStatistiche(const char* systemPath, uint32_t fileHandle,
                                         const char* elementName, const uint8_t* params)
    : CCalcolo(systemPath, fileHandle, kFlagStatArchive, params) {
  enginecommon::CopyCutText(element_, kMaxPath, elementName);
  // A virtual call made while the base is being constructed cannot reach this override, so the
  // range is read here, once range_ exists.
  CCalcoloStatistiche::SetCalcParams(params);
}

void CCalcoloStatistiche::SetCalcParams(const uint8_t* params) {
  // Reset first, so that null parameters leave a zeroed range and not the one of an earlier call.
  range_ = StoricoRangeRec{};
  if (!params) return;
  const uint8_t* p = params + kRangeOffset;
  range_.active = static_cast<int16_t>(byteorder::LoadLE16(p));
  range_.fromContest = static_cast<int16_t>(byteorder::LoadLE16(p + 2));
  range_.fromYear = static_cast<int16_t>(byteorder::LoadLE16(p + 4));
  range_.toContest = static_cast<int16_t>(byteorder::LoadLE16(p + 6));
  range_.toYear = static_cast<int16_t>(byteorder::LoadLE16(p + 8));
}

bool CCalcoloStatistiche::InitGlobals() {
  reader_.reset();
  if (!CCalcolo::InitGlobals()) return false;
  uint32_t error = 0;
  archivePath_[0] = '\0';
  reader_ = OpenColumnSource(archivePath_, &range_, error);
  if (!reader_) {
    // An archive that cannot be opened counts as no archive here.
    AddError(error & kErrSource ? (error & ~kErrSource) | kErrArchive : error);
    return false;
  }
  count_ = static_cast<uint32_t>(reader_->GetMaxCount());
  list_.Context().SetCalcContext(nullptr, flags_);
  const uint32_t file = OpenSystemFileChecked();
  if (!file) return false;
  std::unique_ptr<CCondizione> c = CreateCondition(list_.Context(), element_, file, nullptr);
  // The list owns the condition once AddToListOnce succeeds, hence the release; on any failure c
  // still deletes it.
  if (c && c->ReadData(file, nullptr) && c->AddToListOnce(list_, file))
    c.release();
  else
    AddError(kErrCondition);
  CloseSystemFile(file);
  return ErrorBits() == 0;
}

const uint8_t* CCalcoloStatistiche::NextGroup() { return ReadGroup(reader_.get(), column_); }

void CCalcoloStatistiche::Finish() {
  if (reader_) reader_->Close();
}

}  // namespace ternacore
