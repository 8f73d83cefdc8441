/*
 * Feeds the calculation with columns read from a stored source instead of developing a prognosis.
 * One class scores a single condition over the archive's draws, the other filters a column file,
 * or the archive, through the loaded conditions. Both open their source in InitGlobals, let
 * NextGroup read one record per call through NextPool, and close the source in Finish, which their
 * destructors call as well.
 */
#include "calc/calcolo_sorgenti.h"

#include <cstring>

#include "conditions/condizione.h"
#include "conditions/kinds.h"
#include "enginecommon/bounded_text.h"

namespace quintcore {

const uint8_t* NextPool(CColonnare* source, uint8_t* block) {
  TotogolColRec record;
  if (!source || !source->ReadNext(&record))
    return nullptr;
  // Clearing the whole block keeps numbers of the previous record from staying behind a shorter
  // one. The caller's block is reused, so a returned pool lasts until the next call.
  std::memset(block, 0, kPoolBlockSize);
  DecodeNumbers(ColNumbers(record), block);
  return block;
}

void CloseSource(CColonnare* source) {
  // The null test lets Finish run when InitGlobals was not called or failed before it had a
  // source.
  if (source)
    source->Close();
}

// ---- kind 1 ----------------------------------------------------------------

CCalcoloStatistiche::CCalcoloStatistiche(const char* systemPath, uint32_t file,
                                         const char* elementPath, const CalcParams* params)
    : CCalcolo(systemPath, file, kFlagStatArchive, nullptr) {
  enginecommon::CopyCutText(elementPath_, kMaxPath, elementPath);
  // The base received null parameters; this call hands it the real ones and also fills range_,
  // which the base constructor could not reach.
  CCalcoloStatistiche::SetCalcParams(params);
}

CCalcoloStatistiche::~CCalcoloStatistiche() { Finish(); }

void CCalcoloStatistiche::SetCalcParams(const CalcParams* params) {
  CCalcolo::SetCalcParams(params);
  // Cleared first, so null parameters leave a zero range and not the one of an earlier call.
  range_ = StoricoRangeRec{};
  if (!params)
    return;
  const uint8_t* p = params->bytes + kParamsRange;
  int16_t* fields[] = {&range_.partial, &range_.fromContest, &range_.fromYear, &range_.toContest,
                       &range_.toYear};
  // Field i is a signed little-endian word at byte 2 * i of the range: toContest, with i = 3,
  // comes from bytes 6 and 7.
  for (int i = 0; i < 5; ++i)
    *fields[i] = static_cast<int16_t>(byteorder::LoadLE16(p + 2 * i));
}

int CCalcoloStatistiche::InitGlobals() {
  archive_.reset();
  CCalcolo::InitGlobals();
  archive_ = CColonnareStorico::FromSettings(&range_);
  if (!archive_) {
    AddError(kErrArchive);
    return 0;
  }
  if (!archive_->OpenVerified()) {
    AddError(kErrArchive);
    return 0;
  }
  total_ = archive_->GetColumns();
  ctx_.SetEngineMode(calcFlags());
  SetLastLevel(kSingleNumbers);

  const uint32_t file = OpenSystemFileChecked();
  if (!file)
    return 0;
  // The host names the element by its path; the factory takes its name.
  const std::string name = CCondizione::GetBaseName(elementPath_);
  CCondizione* condition = CreateCondition(ctx_, name, file, nullptr);
  bool ok = condition != nullptr && condition->ReadData(file, nullptr) != 0;
  if (ok) {
    condition->ReadInfo(file, nullptr);
    // The lookup confirms that the list holds this very object under the name, and not another
    // condition with the same name.
    ok = condition->AddToListOnce(&list_, file) != 0 && list_.FindByName(name) == condition;
  }
  if (!ok) {
    AddError(kErrCondition);
    // Ownership decides the clean-up: an object already in the list must stay, or the list would
    // keep a dangling pointer.
    if (!condition || list_.FindByName(name) != condition)
      delete condition;
  }
  CloseSystemFile(file);
  return ErrorBits() == 0 ? 1 : 0;
}

void CCalcoloStatistiche::Finish() { CloseSource(archive_.get()); }

const uint8_t* CCalcoloStatistiche::NextGroup() { return NextPool(archive_.get(), block_); }

// ---- kind 2 ----------------------------------------------------------------

CCalcoloFiltro::CCalcoloFiltro(const char* systemPath, uint32_t file, const char* sourcePath,
                               uint32_t flags, const CalcParams* params)
    : CCalcolo(systemPath, file, flags, params) {
  enginecommon::CopyCutText(sourcePath_, kMaxPath, sourcePath);
}

CCalcoloFiltro::~CCalcoloFiltro() { Finish(); }

int CCalcoloFiltro::InitGlobals() {
  CCalcolo::InitGlobals();
  ctx_.SetEngineMode(calcFlags());
  // Before the conditions are read: they size their levels from it.
  SetLastLevel(kSingleNumbers);
  if (!LoadConditions())
    return 0;

  if (sourcePath_[0]) {
    source_ = std::make_unique<CColonnareDisco>(sourcePath_, MagicColonnare);
  } else {
    source_ = CColonnareStorico::FromSettings(nullptr);
    if (!source_) {
      AddError(kErrArchive);
      return 0;
    }
  }
  // The pool walk works on eight-number columns, so a source with another width is refused.
  if (!source_->OpenVerified() || source_->GetNumbers() != kSingleNumbers) {
    AddError(kErrColumnFile);
    return 0;
  }
  uint32_t all = 0;
  TotogolColRec record;
  if (!source_->SeekTo(RecordOffset(0))) {
    AddError(kErrColumnFile);
    return 0;
  }
  // A full pass over the source collects the union of its numbers: columns 1 to 8 and 1 to 7 with
  // 12 give the system numbers 1 to 8 and 12.
  while (source_->ReadNext(&record))
    all |= ColNumbers(record);
  // The pass above leaves the source at its end; without this rewind NextGroup would find no
  // record.
  if (!source_->SeekTo(RecordOffset(0))) {
    AddError(kErrColumnFile);
    return 0;
  }
  uint8_t numbers[kMatches + 1];
  const int n = DecodeNumbers(all, numbers);
  for (int i = 0; i < n; ++i)
    AddSystemNumber(numbers[i]);
  total_ = source_->GetColumns();
  return 1;
}

void CCalcoloFiltro::Finish() { CloseSource(source_.get()); }

const uint8_t* CCalcoloFiltro::NextGroup() { return NextPool(source_.get(), block_); }

}  // namespace quintcore
