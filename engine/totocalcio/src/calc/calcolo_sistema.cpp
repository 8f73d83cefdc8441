/*
 * Develops one prognosis as a single group. InitGlobals reads the signs and section bytes, folds
 * the sections into one combined reducer, and derives group_ and total_ from both. NextGroup hands
 * group_ out once; accepted columns come back through EmitColumn and CollectStats, which complete
 * them with ForEachSingle when there are sections and otherwise use them as they are.
 */
#include "calcolo_sistema.h"

#include <enginecommon/bounded_text.h>

#include <cstdio>
#include <cstring>

#include "sezioni.h"

namespace ternacore {

namespace {

bool Format(char* out, const char* pattern, const char* name, const char* item) {
  // snprintf returns the length it needed, so a path that would be cut at kMaxPath is refused
  // instead of naming another item.
  const int len = std::snprintf(out, kMaxPath, pattern, name, item);
  return len > 0 && static_cast<size_t>(len) < kMaxPath;
}

// Counts the set sign bits: 5 gives 2, 7 gives 3 and 0 gives 0.
int SignsIn(uint8_t mask) { return (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1); }

}  // namespace

CCalcoloSistema::CCalcoloSistema(const char* systemPath, uint32_t fileHandle, const char* prognosis,
                                 uint32_t flags, const uint8_t* params)
    : CCalcolo(systemPath, fileHandle, flags, params) {
  enginecommon::CopyCutText(name_, kMaxPath, prognosis);
}

// Keeps a document that does not open apart from an item that cannot be read, because ReadSezioni
// accepts the second but not the first. A path that is too long counts as a missing item.
int CCalcoloSistema::ReadOwnItem(const char* item, void* buffer, uint32_t size) {
  const uint32_t file = OpenSystemFileChecked();
  if (!file) return kNoDocument;
  char path[kMaxPath];
  const bool ok =
      Format(path, "Pronostici\\%s\\%s", name_, item) && ReadItemStart(file, path, buffer, size);
  CloseSystemFile(file);
  return ok ? kItemRead : kItemMissing;
}

bool CCalcoloSistema::ReadPronostico() {
  const int got = ReadOwnItem("Pronostico", pronostico_, sizeof pronostico_);
  if (got == kNoDocument) return false;
  if (got == kItemMissing) {
    AddError(kErrPrognosis);
    return false;
  }
  for (int m = 0; m < 13; ++m) {
    // A slot is one sign; anything else is not a prognosis.
    for (int s = 0; s < 3; ++s) {
      const uint8_t v = pronostico_[3 * m + s];
      if (v != 0 && v != 1 && v != 2 && v != 4) {
        AddError(kErrPrognosis);
        return false;
      }
    }
    // The slots join into one mask, so a repeated sign counts once: 1, 4, 4 gives 5.
    allowed_[m] = pronostico_[3 * m] | pronostico_[3 * m + 1] | pronostico_[3 * m + 2];
  }
  return true;
}

bool CCalcoloSistema::ReadSezioni() {
  const int got = ReadOwnItem("Sezioni", sections_, 13);
  if (got == kNoDocument) return false;
  if (got == kItemMissing) {
    std::memset(sections_, 0, sizeof sections_);
    return true;
  }
  for (int m = 0; m < 13; ++m) {
    // Only a yes or no at this point; BuildReducer replaces it with the real number of sections.
    if (sections_[m] >= 1 && sections_[m] <= 254) sectionCount_ = 1;
    if (sections_[m] == 255) integral_ = 1;
  }
  return true;
}

bool CCalcoloSistema::BuildReducer() {
  // The integral matches come first and become the factor that the reduced sections are then
  // multiplied into.
  if (integral_) {
    reducer_.reset(new (std::nothrow) CRiduttore(nullptr, sections_, 255));
    if (!reducer_ || !reducer_->BuildIntegral(allowed_)) {
      AddError(kErrMemory);
      return false;
    }
  }
  if (!sectionCount_) return true;
  const uint32_t file = OpenSystemFileChecked();
  if (!file) return false;
  sectionCount_ = 0;
  // Takes ownership of each section. The first one becomes the reducer as it is; a later one is
  // replaced by its product with what has been gathered so far.
  auto take = [this](std::unique_ptr<CRiduttore> section) {
    if (reducer_) {
      uint32_t error = 0;
      std::unique_ptr<CRiduttore> product = CRiduttore::Product(*reducer_, *section, error);
      if (!product) {
        AddError(error);
        return false;
      }
      section = std::move(product);
    }
    reducer_ = std::move(section);
    ++sectionCount_;
    return true;
  };
  char element[kMaxPath];
  AddError(Format(element, "%s\\%s", "Pronostici", name_)
               ? LoadSectionReducers(file, element, sections_, take)
               : kErrSection);
  CloseSystemFile(file);
  return ErrorBits() == 0;
}

bool CCalcoloSistema::InitGlobals() {
  if (!CCalcolo::InitGlobals()) return false;
  if (!ReadPronostico() || !ReadSezioni()) return false;
  if (sectionCount_ || integral_) {
    if (!BuildReducer()) return false;
    reducer_->SetPronostico(pronostico_);
    if (!reducer_->AdaptSigns(sections_)) {
      AddError(kErrSection);
      return false;
    }
    weight_ = reducer_->Weight();
  }
  std::memcpy(slots_, pronostico_, sizeof slots_);
  // Free matches multiply by their sign count, section matches only through weight_: free matches
  // with 3 and 2 signs, the others with 1, and a weight of 9 give 3 * 2 * 9 = 54. A free match
  // without signs makes it 0.
  uint64_t total = 1;
  for (int m = 0; m < 13; ++m) {
    // A section match only holds the place, unless it has no sign at all:
    // then, like a free match without signs, it leaves no column.
    group_[m] = sections_[m] ? (allowed_[m] ? 1 : 0) : allowed_[m];
    if (!sections_[m]) total *= static_cast<uint64_t>(SignsIn(allowed_[m]));
  }
  // The section mask is set before LoadConditions, so the conditions load with it in place.
  list_.Context().SetCalcContext(sections_, flags_);
  if (!LoadConditions()) return false;
  // Cannot overflow 64 bits: the free matches give at most 3^13 = 1594323, and the weight is a
  // 32-bit word.
  total *= weight_;
  if (total > 0xFFFFFFFFu) {
    // The counters are 32-bit words: such a system cannot be counted.
    AddError(kErrMemory);
    return false;
  }
  total_ = static_cast<uint32_t>(total);
  haveGroup_ = true;
  cursor_ = 0;
  return true;
}

const uint8_t* CCalcoloSistema::NextGroup() {
  if (!haveGroup_ || cursor_ >= 1) return nullptr;
  ++cursor_;
  return group_;
}

template <class Fn>
bool CCalcoloSistema::ForEachSingle(const uint8_t* column, Fn&& fn) const {
  // Combine fills full from reducer column k and the tested column; the walk then splits it into
  // single columns, as a match may still hold several signs.
  for (uint32_t k = 0; k < reducer_->Count(); ++k) {
    uint8_t full[13];
    reducer_->Combine(k, column, full);
    CSviluppoColonna walk(full);
    TotocalcioColRec single{};
    while (walk.Next(single))
      if (!fn(single)) return false;
  }
  return true;
}

bool CCalcoloSistema::EmitColumn(const uint8_t* column) {
  if (!HasSections()) return CCalcolo::EmitColumn(column);
  // A missing set_ and a refused AddCol both stop the expansion and are reported as kErrMemory.
  // Columns added before that are not taken back here.
  const bool all = ForEachSingle(
      column, [this](const TotocalcioColRec& single) { return set_ && set_->AddCol(single); });
  if (!all) AddError(kErrMemory);
  return all;
}

void CCalcoloSistema::CollectStats(const uint8_t* column) {
  if (!HasSections()) {
    CountSigns(column);
  } else {
    ForEachSingle(column, [this](const TotocalcioColRec& single) {
      uint8_t signs[13];
      UnpackSigns(single, signs);
      CountSigns(signs);
      return true;
    });
  }
  // Asked once per accepted column, however many single columns it was completed to.
  AskStatCount();
}

}  // namespace ternacore
