/*
 * Checks one test column against the document's conditions and against the current prognosis.
 * SetCalcParams turns the host's bytes into a mask and one ascending pool, and InitGlobals finds
 * out whether the prognosis is a grid or a column file, then loads the conditions. NextGroup gives
 * the pool once per run. Afterwards InitDebugLoop chooses the passed or the failed side, and
 * GetNextDebugItem walks the conditions of that side before it comes to the prognosis line, scored
 * by PrognosisCount.
 */
#include "calc/calcolo_analisi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "colonnare.h"
#include "conditions/condizione.h"
#include "enginecommon/bounded_text.h"
#include "enginecommon/element_records.h"
#include "qcrecords/store.h"
#include "colonnare_storico.h"

namespace quintcore {

namespace {

void CopyText(char* out, size_t size, const std::string& text) {
  enginecommon::CopyCutText(out, size, text.c_str());
}

}  // namespace

CCalcoloAnalisi::CCalcoloAnalisi(const char* systemPath, uint32_t file, const CalcParams* params)
    : CCalcolo(systemPath, file, kFlagAnalysis, params) {
  // The base constructor cannot reach this override, because the derived members do not exist yet
  // at that point; the slots, the mask and the pool are therefore filled here.
  CCalcoloAnalisi::SetCalcParams(params);
}

void CCalcoloAnalisi::SetCalcParams(const CalcParams* params) {
  CCalcolo::SetCalcParams(params);
  std::memset(slots_, 0, sizeof slots_);
  if (params)
    std::memcpy(slots_, params->bytes + kParamsTestColumn, kSingleNumbers);
  // The pool must be ascending and without holes, whatever order the host
  // gave the numbers in.
  testMask_ = 0;
  // Zeros and numbers out of range set no bit, and a duplicate sets the same bit again, so the
  // pool can be shorter than the input: 5, 3, 3, 0 sets bits 2 and 4 and decodes to 3, 5.
  for (uint8_t n : slots_)
    if (n >= 1 && n <= kMatches)
      testMask_ |= 1u << (n - 1);
  std::memset(block_, 0, sizeof block_);
  const int count = DecodeNumbers(testMask_, block_);
  SetLastLevel(count);
}

int CCalcoloAnalisi::InitGlobals() {
  const uint32_t file = OpenSystemFileChecked();
  if (!file)
    return 0;
  if (!ReadCurrentPronPath(file, pronPath_)) {
    AddError(kErrPrognosis);
  } else {
    CPronostico pron(pronPath_);
    const int read = pron.Read(file);
    caption_ = pron.GetCaption();
    // A grid whose adaptation cannot be read counts as a column file error; the other failed reads
    // count as a prognosis error.
    if (!read && pron.failure() != CPronostico::Failure::kAdaptation) {
      AddError(kErrPrognosis);
    } else if (!read) {
      AddError(kErrColumnFile);
    } else if (pron.isPrognosis()) {
      grid_ = true;
      record_ = pron.record();
    } else {
      grid_ = false;
      // Only the bytes up to the end of the path are read.
      uint8_t data[enginecommon::PronFileRec::kEngineRead];
      if (!records::ReadItemStart(file, records::ItemPath(pronPath_, "Data"), data, sizeof data,
                                  nullptr)) {
        AddError(kErrPrognosis);
      } else {
        enginecommon::PronFileRec rec;
        enginecommon::Decode(data, sizeof data, rec);
        sourcePath_ = records::FieldText(rec.path, sizeof rec.path - 1);
      }
    }
  }
  CloseSystemFile(file);
  if (ErrorBits())
    return 0;

  CCalcolo::InitGlobals();
  // SetLastLevel takes a count of numbers while lastLevel_ is zero-based, hence the + 1, the same
  // count that GetNumbers returns.
  SetLastLevel(lastLevel_ + 1);
  if (grid_) {
    const PronPools pools = ClassifyMatches(record_);
    if (pools.hasSections) {
      const uint32_t sectionFile = OpenSystemFileChecked();
      if (!sectionFile)
        return 0;
      uint8_t done[kPronMatches] = {};
      int kept = 0;
      uint32_t weight = 1;
      // Many matches can carry the same section code, so done remembers the codes met and a
      // section is loaded once, at its first match.
      for (int m = 0; m < kPronMatches && !ErrorBits(); ++m) {
        const uint8_t c = pools.sectionCode[m];
        if (c == 0 || std::find(done, done + kept, c) != done + kept)
          continue;
        done[kept] = c;
        std::unique_ptr<CRiduttore> set;
        const uint32_t bits = LoadSection(sectionFile, pronPath_, c, set);
        if (bits || !set) {
          AddError(bits ? bits : kErrColumnFile);
        } else if (kept < kPronSections) {
          // The weight is the product of the row counts: sections of 12 and 5 rows give 60.
          weight *= static_cast<uint32_t>(set->columnCount());
          sections_[kept] = std::move(set);
        }
        ++kept;
      }
      CloseSystemFile(sectionFile);
      if (ErrorBits())
        return 0;
      SetColumnWeight(weight);
    }
  }
  return LoadConditions();
}

const uint8_t* CCalcoloAnalisi::NextGroup() {
  // The call after the pool returns null and clears the flag, which ends this run and lets the
  // next one receive the pool again.
  if (blockGiven_) {
    blockGiven_ = false;
    return nullptr;
  }
  blockGiven_ = true;
  return block_;
}

int CCalcoloAnalisi::InitDebugLoop(int passed) {
  passed_ = passed ? 1 : 0;
  cursor_ = 0;
  prognosisGiven_ = false;
  return 1;
}

// For a grid, a slot counts when it is empty or its match has the developed code: slots 3, 7 and
// six zeros score 7 if match 3 is developed and match 7 is not. For a column file or the archive,
// the score is the best number of hits in a single column.
uint32_t CCalcoloAnalisi::PrognosisCount() {
  if (grid_) {
    uint32_t count = 0;
    for (uint8_t n : slots_)
      if (n == 0 || (n <= kMatches && record_.codes[n - 1] == kPronDeveloped))
        ++count;
    return count;
  }
  std::unique_ptr<CColonnareDisco> source;
  if (sourcePath_.empty()) {
    source = CColonnareStorico::FromSettings(nullptr);
    if (!source) {
      AddError(kErrArchive);
      return 0;
    }
  } else {
    source = std::make_unique<CColonnareDisco>(sourcePath_.c_str(), MagicColonnare);
  }
  if (!source->OpenVerified()) {
    AddError(sourcePath_.empty() ? kErrArchive : kErrColumnFile);
    return 0;
  }
  uint32_t best = 0;
  TotogolColRec record;
  // The search ends early at a column with eight hits, as no column could raise the score further.
  while (best < kSingleNumbers && source->ReadNext(&record))
    best = std::max<uint32_t>(best, CountNumbers(ColNumbers(record) & testMask_));
  source->Close();
  return best;
}

int CCalcoloAnalisi::GetNextDebugItem(DebugItemRec* item) {
  item->kind = 0;
  while (cursor_ < list_.count()) {
    CCondizione* c = list_.GetAt(cursor_++);
    if ((c->holdsFlag() != 0) != (passed_ != 0))
      continue;
    item->score = static_cast<uint32_t>(c->GetScore());
    CopyText(item->text, sizeof item->text, c->GetPath());
    return 1;
  }
  if (prognosisGiven_)
    return 0;
  // Set before the side is tested, so the prognosis is scored once per walk even when its line
  // belongs to the other side.
  prognosisGiven_ = true;
  item->kind = 255;
  item->score = PrognosisCount();
  // The prognosis is on the passed side with a full score of eight; 7 puts it on the failed side.
  // When the sides differ the walk ends with 0, although kind and score have already been written
  // to the item.
  const bool inPassed = item->score == kSingleNumbers;
  if (inPassed != (passed_ != 0))
    return 0;
  CopyText(item->text, sizeof item->text, pronPath_);
  return 1;
}

}  // namespace quintcore
