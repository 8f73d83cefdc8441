/*
 * Runs the test over an existing column source: InitGlobals loads the conditions and opens the
 * source, NextGroup reads one record per call into record_, and Finish closes it.
 */
#include "calcolo_filtro.h"

#include <enginecommon/bounded_text.h>

#include <cstring>

#include "sorgente.h"

namespace ternacore {

CCalcoloFiltro::CCalcoloFiltro(const char* systemPath, uint32_t fileHandle, const char* source,
                               uint32_t flags, const uint8_t* params)
    : CCalcolo(systemPath, fileHandle, flags, params) {
  // Overlapping records store a single column more than once.
  copiesAsOne_ = true;
  enginecommon::CopyCutText(sourcePath_, kMaxPath, source);
}

bool CCalcoloFiltro::InitGlobals() {
  // Dropped first, so that a failure further down leaves Finish no earlier source to close.
  source_.reset();
  if (!CCalcolo::InitGlobals()) return false;
  list_.Context().SetCalcContext(nullptr, flags_);
  if (!LoadConditions()) return false;
  uint32_t error = 0;
  source_ = OpenColumnSource(sourcePath_, nullptr, error);
  if (!source_) {
    AddError(error);
    return false;
  }
  total_ = static_cast<uint32_t>(source_->GetMaxCount());
  // Every match offers all three signs, as no prognosis narrows them: match 2 fills slots_[6] to
  // slots_[8] with 1, 2 and 4.
  for (int m = 0; m < kMatches; ++m) {
    slots_[3 * m] = 1;
    slots_[3 * m + 1] = 2;
    slots_[3 * m + 2] = 4;
  }
  return true;
}

const uint8_t* CCalcoloFiltro::NextGroup() { return ReadGroup(source_.get(), record_); }

void CCalcoloFiltro::Finish() {
  if (source_) source_->Close();
}

}  // namespace ternacore
