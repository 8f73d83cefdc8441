/*
 * Checks one test column against a system's conditions, its sections and its Pronostico element,
 * and lists what passed or failed. InitGlobals loads these in order, and NextGroup then offers the
 * test column as the only group, so the base class's walk gives each condition its verdict. After
 * the run InitDebugLoop picks passed or failed items and GetNextDebugItem hands them out one per
 * call: conditions, then sections, then the Pronostico. That last one is scored from its own signs
 * or from the best column of a file or archive.
 */
#include "calcolo_analisi.h"

#include <docstore.h>
#include <enginecommon/bounded_text.h>
#include <byteorder/little_endian.h>

#include <cstring>
#include <new>

#include "pronostico.h"
#include "sezioni.h"
#include "sorgente.h"

namespace ternacore {

namespace {

constexpr uint32_t kPronosticoFromFile = 3;
constexpr uint32_t kPronosticoSigns = 2;
constexpr size_t kDataSize = 263;
constexpr size_t kDataPathOffset = 8;

}  // namespace

CCalcoloAnalisi::CCalcoloAnalisi(const char* systemPath, uint32_t fileHandle, const uint8_t* params)
    : CCalcolo(systemPath, fileHandle, kFlagAnalysisKind, params) {
  CCalcoloAnalisi::SetCalcParams(params);
}

// Only the test column is taken here; threshold, step and the rest keep what the base constructor
// read.
void CCalcoloAnalisi::SetCalcParams(const uint8_t* params) {
  if (params)
    std::memcpy(testColumn_, params + 12, sizeof testColumn_);
  else
    std::memset(testColumn_, 0, sizeof testColumn_);
}

// Follows the element path in the document to its Info item, whose kindSlot decides what is read
// next: signs with sections, or a file path. Any other kind, or a missing item, sets
// kErrPrognosis.
bool CCalcoloAnalisi::ReadPronostico() {
  const uint32_t file = OpenSystemFileChecked();
  if (!file) return false;
  char item[kMaxPath];
  uint8_t info[InfoItemRec::kSize];
  uint8_t data[kDataSize];
  bool ok = ReadTextItem(file, "Pronostico", elementPath_, sizeof elementPath_) &&
            elementPath_[0] && ElementItemPath(item, elementPath_, "Info") &&
            ReadItemStart(file, item, info, sizeof info);
  if (ok) {
    InfoItemRec rec;
    enginecommon::Decode(info, sizeof info, rec);
    kindRow_ = rec.kindSlot;
    // The name field need not end in a 0.
    enginecommon::CopyCutText(caption_, sizeof rec.name + 1, rec.name);
    if (kindRow_ == kPronosticoSigns) {
      ok = ElementItemPath(item, elementPath_, "Pronostico") &&
           ReadItemStart(file, item, pronostico_, sizeof pronostico_) &&
           ElementItemPath(item, elementPath_, "Sezioni") &&
           ReadItemStart(file, item, sections_, 13);
      // The values 0 and 255 mark a match in no section. The count is only a yes or no at this
      // point; ReadSections replaces it with the real number.
      if (ok) {
        for (int m = 0; m < kMatches; ++m)
          if (sections_[m] != 0 && sections_[m] != 255) sectionCount_ = 1;
      }
      filePath_[0] = '\0';
    } else if (kindRow_ == kPronosticoFromFile) {
      ok = ElementItemPath(item, elementPath_, "Data") &&
           ReadItemStart(file, item, data, sizeof data);
      if (ok) {
        // The path takes 263 - 8 = 255 bytes and may lack its zero, so the limit of 256 leaves
        // room for one.
        enginecommon::CopyCutText(filePath_, kDataSize - kDataPathOffset + 1,
                                  reinterpret_cast<const char*>(data + kDataPathOffset));
        // An empty path means the archive is searched in place of a column file.
        useArchive_ = filePath_[0] == '\0';
      }
    } else {
      ok = false;
    }
  }
  if (!ok) AddError(kErrPrognosis);
  CloseSystemFile(file);
  return ErrorBits() == 0;
}

// Restarts the count at 0 and fills reducers_ in the order the sections are read.
bool CCalcoloAnalisi::ReadSections() {
  const uint32_t file = OpenSystemFileChecked();
  if (!file) return false;
  sectionCount_ = 0;
  AddError(LoadSectionReducers(file, elementPath_, sections_,
                               [this](std::unique_ptr<CRiduttore> reducer) {
                                 // Only two are ever asked; a third section is
                                 // read and left.
                                 if (sectionCount_ < 2)
                                   reducers_[sectionCount_++] = std::move(reducer);
                                 return true;
                               }));
  CloseSystemFile(file);
  return ErrorBits() == 0;
}

// The order matters: the Pronostico tells whether there are sections, and the context needs the
// section table before the conditions are loaded.
bool CCalcoloAnalisi::InitGlobals() {
  if (!CCalcolo::InitGlobals()) return false;
  if (!ReadPronostico()) return false;
  if (kindRow_ == kPronosticoSigns && sectionCount_) {
    if (!ReadSections()) return false;
    // The product is built in 64 bits and capped at 0xFFFFFFFF, so a large weight does not wrap to
    // a small one.
    uint64_t weight = 1;
    for (uint32_t k = 0; k < sectionCount_; ++k) {
      // Each reducer gets the signs before AdaptSigns is asked to fit them; a refusal ends the
      // setup with kErrSection.
      reducers_[k]->SetPronostico(pronostico_);
      if (!reducers_[k]->AdaptSigns(sections_)) {
        AddError(kErrSection);
        return false;
      }
      weight *= reducers_[k]->Weight();
    }
    weight_ = weight > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(weight);
  }
  list_.Context().SetCalcContext(sections_, flags_);
  if (!LoadConditions()) return false;
  // A test column with a match of no sign develops nothing, so no verdict
  // may stand from before the run: only the complete-column step gives a
  // condition its pass. Statistical conditions are never asked and keep
  // theirs.
  for (int32_t i = 0; i < list_.Count(); ++i)
    if (!list_.At(i)->Statistical()) list_.At(i)->ClearPassed();
  return true;
}

// The test column serves directly as the 13 masks of the group; the next call answers null and
// ends the development loop.
const uint8_t* CCalcoloAnalisi::NextGroup() {
  if (groupGiven_) return nullptr;
  groupGiven_ = true;
  return testColumn_;
}

// Starts with every bit set and clears bit k when reducer k does not cover the test column. With
// one section that fails, bit 0 is 0 and bit 1 stays 1, so a section that is not there counts as
// covered.
uint32_t CCalcoloAnalisi::CoverMask() const {
  uint32_t mask = ~0u;
  for (uint32_t k = 0; k < sectionCount_ && k < 2; ++k)
    if (!reducers_[k]->Covers(testColumn_)) mask &= ~(1u << k);
  return mask;
}

int32_t CCalcoloAnalisi::CountPronosticoHits() const {
  int32_t hits = 0;
  for (int m = 0; m < kMatches; ++m) {
    // An empty slot holds no sign: a match without a test sign is no hit.
    for (int s = 0; s < 3; ++s) {
      // The test mask must equal a slot exactly, and the break keeps a match from counting twice.
      if (pronostico_[3 * m + s] != 0 && testColumn_[m] == pronostico_[3 * m + s]) {
        ++hits;
        break;
      }
    }
  }
  return hits;
}

// Answers the highest number of matches that any one column gets right, or 0 with an error bit set
// when the source cannot be opened.
int32_t CCalcoloAnalisi::BestPointsInFile() {
  char path[kMaxPath] = {};
  if (!useArchive_) std::memcpy(path, filePath_, sizeof path);
  uint32_t error = 0;
  std::unique_ptr<CColonnare> source = OpenColumnSource(path, nullptr, error);
  if (!source) {
    AddError(error);
    return 0;
  }
  int32_t best = 0;
  TotocalcioColRec rec{};
  // Reading stops early at a full score, since no later column can beat it.
  while (best < kMatches && source->ReadNext(&rec)) {
    int32_t points = 0;
    for (int m = 0; m < kMatches; ++m) {
      const unsigned test = testColumn_[m];
      // The record's mask must contain every bit of the test mask: test 3 scores against 7 but not
      // against 1. A test of 0 never scores.
      points += test != 0 && (GetSign(rec, m) & test) == test;
    }
    if (points > best) best = points;
  }
  source->Close();
  return best;
}

// Rewinds all three parts of the list and works out the cover mask once, so it must come before
// GetNextDebugItem.
int32_t CCalcoloAnalisi::InitDebugLoop(int32_t which) {
  which_ = which;
  cursor_ = 0;
  sectionIndex_ = 0;
  pronosticoReported_ = false;
  coverMask_ = CoverMask();
  return 1;
}

// Item layout: kind at byte 0, score at 4, both little-endian, then the text from 8, cut to
// kDebugTextSize.
void CCalcoloAnalisi::Fill(void* item, int32_t kind, int32_t score, const char* text) const {
  uint8_t* out = static_cast<uint8_t*>(item);
  byteorder::StoreLE32(out, static_cast<uint32_t>(kind));
  byteorder::StoreLE32(out + 4, static_cast<uint32_t>(score));
  enginecommon::CopyCutText(reinterpret_cast<char*>(out + 8), kDebugTextSize, text);
}

// Hands out one item per call and 0 at the end; the position is kept in members between calls.
int32_t CCalcoloAnalisi::GetNextDebugItem(void* item) {
  if (!item) return 0;
  for (; cursor_ < list_.Count(); ++cursor_) {
    CCondizione* c = list_.At(cursor_);
    if (c->Passed() != static_cast<uint32_t>(which_)) continue;
    // Steps past the condition before returning, or the next call would report it again.
    ++cursor_;
    Fill(item, kDebugCondition, c->GetScore(), c->GetPath());
    return 1;
  }
  while (sectionIndex_ < 2) {
    const int32_t index = sectionIndex_++;
    const int32_t covered = (coverMask_ >> index) & 1u;
    if (covered == which_) {
      // Sections are reported as kinds 1 and 2, with no score of their own.
      Fill(item, index + 1, 0, elementPath_);
      return 1;
    }
  }
  if (pronosticoReported_) return 0;
  // Set before the scoring, so a whole file is searched at most once per loop even if the result
  // is not listed.
  pronosticoReported_ = true;
  const int32_t score = kindRow_ == kPronosticoSigns ? CountPronosticoHits() : BestPointsInFile();
  // The Pronostico passes only when every match is hit; one miss puts it among the failed items.
  if ((score == kMatches ? 1 : 0) != which_) return 0;
  Fill(item, kDebugPronostico, score, elementPath_);
  return 1;
}

}  // namespace ternacore
