/*
 * Reads prognosis elements from the system file and prepares them for the calculation and for
 * display. ClassifyMatches sorts the matches into pools by their codes, while LoadSection and
 * BuildSectionSet turn the stored reductions into CRiduttore sets of match masks. A reduction
 * names positions and not matches, so its adaptation is read and inverted first. CPronostico does
 * the reading for display: Read comes first, then GetBoxInfo, which fixes the layout that GetBox
 * follows.
 */
#include "calc/pronostico.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "colonnare.h"
#include "conditions/kinds.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "registry/registry.h"

namespace quintcore {

namespace {

constexpr size_t kRootPathBytes = 260;
// Two lines of 15 cells show the 30 matches, 1 to 15 above 16 to 30.
constexpr int kCompactCells = 15;
constexpr int kCompactRows = 8;
constexpr int kSectionRows = 6;

constexpr char kConcorsoKey[] = "Software\\Ardeno\\Quintor\\1.0\\Concorso";

std::string ItemOf(std::string_view element, const char* item) {
  return records::ItemPath(element, item);
}

// A cell written without touching the row's empty mark: the prognosis rows
// decide that mark by the codes, not by what their cells show.
void PutCell(BoxRowRec& row, int cell, const char* text) {
  if (cell >= 0 && cell < kMaxBoxCells)
    SetBoxText(row.cells[cell], text);
}

// Gives an empty text when the value cannot be read. Without a zero in the text, find returns npos
// and the limit decides the cut; a zero at index 4 leaves four characters.
std::string TeamValue(const registry::Key& match, const char* name) {
  std::string text;
  if (registry::getString(match, name, text) != registry::kOk)
    return {};
  // The store keeps 20 bytes; a longer value is cut, a zero ends it early.
  text = text.substr(0, std::min(text.find('\0'), TeamNames::kNameBytes));
  return text;
}

}  // namespace

bool ReadCurrentPronPath(uint32_t file, std::string& path) {
  path.clear();
  uint64_t size = 0;
  if (!records::ItemSize(file, kRootPronostico, nullptr, size) || size == 0)
    return false;
  char buffer[kRootPathBytes] = {};
  const size_t take = size < kRootPathBytes ? static_cast<size_t>(size) : kRootPathBytes;
  if (!records::ReadItemStart(file, kRootPronostico, buffer, take, nullptr))
    return false;
  // An item that fills the buffer may have no 0 of its own, so the last byte is forced; a shorter
  // item ends in the zeros the buffer started with.
  buffer[kRootPathBytes - 1] = 0;
  path = buffer;
  return !path.empty();
}

bool ReadPronosticoRecord(uint32_t file, std::string_view elementPath, TotogolPronosticoRec& rec) {
  uint8_t bytes[TotogolPronosticoRec::kSize];
  // On failure rec is left as it was, because the bytes are decoded after the read has succeeded.
  if (elementPath.empty() ||
      !records::ReadItemStart(file, ItemOf(elementPath, kItemPronostico), bytes, sizeof bytes,
                              nullptr))
    return false;
  enginecommon::Decode(bytes, sizeof bytes, rec);
  return true;
}

std::string SectionItemPath(std::string_view elementPath, const char* item, int section) {
  return ItemOf(elementPath, item) + std::to_string(section);
}

bool ReadAdaptation(uint32_t file, std::string_view elementPath, int section, AdatRec& rec) {
  return !elementPath.empty() &&
         records::ReadItemStart(file, SectionItemPath(elementPath, kItemAdat, section),
                                rec.positions, AdatRec::kSize, nullptr);
}

// Inverts the adaptation, which gives a position for a match, into the match number for a
// position. If match 5 (m = 4) has position 2, numbers[2] becomes 5. Positions without a match
// stay 0, and if two matches share a position the later one stays.
bool PositionMap(const AdatRec& adat, uint8_t numbers[kPronMatches]) {
  std::memset(numbers, 0, kPronMatches);
  for (int m = 0; m < kPronMatches; ++m) {
    const uint8_t p = adat.positions[m];
    if (p == kAdatNone)
      continue;
    if (p >= kPronMatches) {
      // One position out of range clears the whole map, so no half-filled map is left behind.
      std::memset(numbers, 0, kPronMatches);
      return false;
    }
    numbers[p] = static_cast<uint8_t>(m + 1);
  }
  return true;
}

PronPools ClassifyMatches(const TotogolPronosticoRec& rec) {
  PronPools pools;
  // The ascending walk keeps the pools ascending, as the pool blocks require.
  for (int m = 0; m < kPronMatches; ++m) {
    const uint8_t code = rec.codes[m];
    const uint8_t number = static_cast<uint8_t>(m + 1);
    if (code == kPronOut)
      continue;
    pools.systemNumbers.push_back(number);
    if (code == kPronDeveloped) {
      pools.developed.push_back(number);
    } else if (code == kPronIntegral) {
      pools.integral.push_back(number);
      pools.hasIntegral = true;
    } else {
      // Whatever is not out, developed or integral is stored as a section code; its range is not
      // judged here.
      pools.sectionCode[m] = code;
      pools.hasSections = true;
    }
  }
  return pools;
}

void ReadTeamNames(TeamNames& names) {
  // Emptied first, so a missing registry key shows blank names and not those of an earlier read.
  for (int m = 0; m < kPronMatches; ++m) {
    names.teamA[m].clear();
    names.teamB[m].clear();
  }
  registry::Key concorso;
  if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), kConcorsoKey,
                        concorso) != registry::kOk)
    return;
  for (int m = 0; m < kPronMatches; ++m) {
    registry::Key match;
    // A match without its own key is passed over and the rest are still read; match 12 looks for
    // "Partita12".
    if (registry::openKey(concorso, "Partita" + std::to_string(m + 1), match) != registry::kOk)
      continue;
    names.teamA[m] = TeamValue(match, "SquadraA");
    names.teamB[m] = TeamValue(match, "SquadraB");
  }
}

// ---- CPronostico ----

CPronostico::CPronostico(std::string_view elementPath) : path_(elementPath) {}

int32_t CPronostico::GetNumber() const { return LeadingNumber(CCondizione::GetBaseName(path_)); }

int32_t CPronostico::GetKindCode() const { return KindCodeOfName(path_); }

uint8_t CPronostico::code(int match) const {
  // Matches count from 1, so match 1 reads codes[0]; a number outside the range gives 0.
  return match >= 1 && match <= kPronMatches ? record_.codes[match - 1] : 0;
}

bool CPronostico::adatLoaded(int section) const {
  return section >= 1 && section <= kPronSections && adatLoaded_[section - 1];
}

const AdatRec& CPronostico::adat(int section) const {
  // A static empty record gives the returned reference something lasting to refer to when the
  // section is out of range.
  static const AdatRec kNone{};
  return section >= 1 && section <= kPronSections ? adat_[section - 1] : kNone;
}

bool CPronostico::HasCode(uint8_t c) const {
  for (uint8_t v : record_.codes) {
    if (v == c)
      return true;
  }
  return false;
}

int CPronostico::Read(uint32_t file) {
  failure_ = Failure::kNone;
  // An empty path is replaced by the one in the root item and kept, so a later Read uses the same
  // element without looking it up again.
  if (path_.empty() && !ReadCurrentPronPath(file, path_)) {
    failure_ = Failure::kRootItem;
    return 0;
  }
  records::InfoItemRec info;
  if (!records::ReadInfoItem(file, path_, info)) {
    failure_ = Failure::kInfo;
    return 0;
  }
  // Set before the steps that can still fail, so the caption is available to a caller even after a
  // bad record or adaptation.
  caption_ = records::FieldText(info.name).substr(0, kMaxCaption);
  kindRow_ = info.kindSlot;
  isPrognosis_ = kindRow_ == kPronGridRow;
  // An element of another kind has no grid: its record is not read, and Read still succeeds with
  // isPrognosis_ false.
  if (isPrognosis_) {
    if (!ReadPronosticoRecord(file, path_, record_)) {
      failure_ = Failure::kRecord;
      return 0;
    }
    for (uint8_t c : record_.codes) {
      if (c == kPronOut || c == kPronDeveloped)
        continue;
      if (c == kPronIntegral) {
        hasIntegral_ = true;
      } else if (c == kPronSection1 || c == kPronSection2) {
        hasSections_ = true;
        // Several matches share a section, whose adaptation is read for the first of them.
        // Sections count from 1 and the arrays from 0, so section 2 uses entry 1.
        if (!adatLoaded_[c - 1]) {
          if (!ReadAdaptation(file, path_, c, adat_[c - 1])) {
            // Kept apart from the other failures because the analysis reports this one as a column
            // file error.
            failure_ = Failure::kAdaptation;
            return 0;
          }
          adatLoaded_[c - 1] = true;
        }
      }
    }
  }
  ReadTeamNames(teams_);
  return 1;
}

int CPronostico::GetBoxInfo(CondBoxInfoRec& info) {
  std::memset(&info, 0, sizeof info);
  // GetBox relies on this choice, so GetBoxInfo must run after Read and before the rows are asked
  // for. Without sections the 15-cell layout is enough; with them the wide layout has a row for
  // either reduction.
  compactBox_ = !hasSections_;
  info.rows = compactBox_ ? kCompactRows : kSectionRows;
  info.cells = compactBox_ ? kCompactCells : kMaxBoxCells;
  info.kindRow = GetType();
  info.number = GetNumber();
  info.kindCode = GetKindCode();
  info.enabled = 1;
  info.statistical = 0;
  SetBoxText(info.title, caption_.c_str());
  SetBoxText(info.kindName, isPrognosis_ ? "Pronostico" : "Pronostico da file");
  return 1;
}

int CPronostico::GetBox(BoxRowRec& row, int index) const {
  row.style = kBoxStyleOther;
  row.zero1 = 0;
  row.zero2 = 0;
  row.textRow = 0;
  // Rows begin as empty, and the branches that have something to show clear the mark themselves.
  row.empty = 1;
  row.cellCount = compactBox_ ? kCompactCells : kMaxBoxCells;
  SetBoxText(row.title, "");
  std::memset(row.cells, 0, sizeof row.cells);

  char text[64];
  if (!compactBox_) {
    switch (index) {
      case 0:
        for (int m = 1; m <= kPronMatches; ++m) {
          std::snprintf(text, sizeof text, "%-2d", m);
          PutCell(row, m - 1, text);
        }
        row.empty = 0;
        return 1;
      case 1:
        SetBoxText(row.title, "Partite");
        for (int m = 0; m < kPronMatches; ++m) {
          std::snprintf(text, sizeof text, "%s - %s ", teams_.teamA[m].c_str(),
                        teams_.teamB[m].c_str());
          PutCell(row, m, text);
        }
        row.empty = 0;
        return 1;
      case 2:
      case 3:
      case 4:
      case 5: {
        // A prognosis taken from a file has no codes to show, so the row exists but stays empty.
        if (!isPrognosis_)
          return 1;
        // Row 2 shows the developed matches and row 3 the integral ones; rows 4 and 5 give
        // sections 1 and 2 through index - 3.
        const uint8_t wanted = index == 2   ? kPronDeveloped
                               : index == 3 ? kPronIntegral
                                            : static_cast<uint8_t>(index - 3);
        if (index == 2) {
          SetBoxText(row.title, " Pron. ");
        } else if (index == 3) {
          SetBoxText(row.title, " Int. ");
        } else {
          std::snprintf(text, sizeof text, " Rid.%d ", index - 3);
          SetBoxText(row.title, text);
        }
        for (int m = 1; m <= kPronMatches; ++m) {
          if (code(m) != wanted)
            continue;
          // The section rows add the match's position in the reduction: match 7 at position 3
          // appears as " 07 (03) ".
          if (index <= 3)
            std::snprintf(text, sizeof text, "  %02d ", m);
          else
            std::snprintf(text, sizeof text, " %02d (%02d) ", m,
                          adat(wanted).positions[m - 1]);
          PutCell(row, m - 1, text);
        }
        // The developed row counts as filled even without matches; the other rows need at least
        // one match with their code.
        row.empty = index == 2 || HasCode(wanted) ? 0 : 1;
        return 1;
      }
      default:
        return 0;
    }
  }

  switch (index) {
    case 0:
    case 2: {
      // The halved index picks the group of matches: row 0 starts at 1 and row 2 at 16.
      const int first = kCompactCells * (index / 2) + 1;
      for (int k = 0; k < kCompactCells; ++k) {
        std::snprintf(text, sizeof text, "%-2d", first + k);
        PutCell(row, k, text);
      }
      row.empty = 0;
      return 1;
    }
    case 1:
    case 3: {
      // Zero-based this time, for the name arrays: row 1 starts at entry 0 and row 3 at entry 15.
      const int first = kCompactCells * (index / 2);
      SetBoxText(row.title, "Partite");
      for (int k = 0; k < kCompactCells; ++k) {
        std::snprintf(text, sizeof text, "%s - %s   ", teams_.teamA[first + k].c_str(),
                      teams_.teamB[first + k].c_str());
        PutCell(row, k, text);
      }
      row.empty = 0;
      row.textRow = 1;
      return 1;
    }
    case 4:
    case 5: {
      if (!isPrognosis_)
        return 1;
      const uint8_t wanted = index == 4 ? kPronDeveloped : kPronIntegral;
      SetBoxText(row.title, index == 4 ? " Pron. " : " Int. ");
      for (int k = 0; k < kCompactCells; ++k) {
        char upper[8], lower[8];
        // One cell carries a match of the upper line and the one 15 further on. With match 3
        // chosen and 18 not, the third cell reads "03 __ ".
        const int a = k + 1, b = k + 1 + kCompactCells;
        if (code(a) == wanted)
          std::snprintf(upper, sizeof upper, "%02d ", a);
        else
          std::snprintf(upper, sizeof upper, "__ ");
        if (code(b) == wanted)
          std::snprintf(lower, sizeof lower, "%02d ", b);
        else
          std::snprintf(lower, sizeof lower, "__ ");
        std::snprintf(text, sizeof text, "%s%s", upper, lower);
        PutCell(row, k, text);
      }
      row.empty = index == 4 || HasCode(wanted) ? 0 : 1;
      return 1;
    }
    default:
      return 0;
  }
}

// ---- CRiduttore ----

CRiduttore::CRiduttore(std::span<const uint8_t> numbers) {
  // The integral matches form a set of one row, since all of them go into every column: numbers 2
  // and 5 set bits 1 and 4, a mask of 18.
  uint32_t mask = 0;
  for (uint8_t n : numbers) {
    if (n >= 1 && n <= kPronMatches)
      mask |= 1u << (n - 1);
  }
  columns_.push_back(mask);
  singleColumns_ = 1;
  numbersPerRecord_ = static_cast<int32_t>(numbers.size());
}

CRiduttore::CRiduttore(std::string_view itemPath, const uint8_t sectionNumbers[kPronMatches])
    : itemPath_(itemPath) {
  std::memcpy(sectionNumbers_, sectionNumbers, kPronMatches);
}

int CRiduttore::LoadReducer(uint32_t file) {
  columns_.clear();
  CColonnareItem reduction(itemPath_.c_str(), file, MagicRiduttore);
  if (itemPath_.empty() || !reduction.OpenVerified())
    return 0;
  const uint32_t count = reduction.GetRecordCount();
  singleColumns_ = reduction.header().columns();
  numbersPerRecord_ = static_cast<int32_t>(reduction.header().numbers());
  // The header's count was checked against the bytes the item holds.
  if (count == 0 || count > kMaxRecords) {
    reduction.Close();
    return 0;
  }
  // The row count comes from the file, so a failed allocation is caught and answered with 0
  // instead of letting the exception leave the engine.
  try {
    columns_.reserve(count);
  } catch (const std::bad_alloc&) {
    reduction.Close();
    return 0;
  }
  // A source that ends before the announced count makes the load fail. The rows read so far remain
  // in columns_, so the caller has to drop the set, as LoadSection does.
  bool whole = true;
  TotogolColRec rec{};
  for (uint32_t i = 0; i < count; ++i) {
    if (!reduction.ReadNext(&rec)) {
      whole = false;
      break;
    }
    const uint32_t positions = ColNumbers(rec);
    uint32_t numbers = 0;
    // Translates the row from positions into match numbers. With positions 0 and 2 set, and
    // matches 4 and 5 mapped to them, the result has bits 3 and 4, a mask of 24. A position that
    // no match holds is left out.
    for (int p = 0; p < kPronMatches; ++p) {
      if ((positions & (1u << p)) && sectionNumbers_[p] >= 1 && sectionNumbers_[p] <= kPronMatches)
        numbers |= 1u << (sectionNumbers_[p] - 1);
    }
    columns_.push_back(numbers);
  }
  reduction.Close();
  return whole ? 1 : 0;
}

std::unique_ptr<CRiduttore> CRiduttore::Product(const CRiduttore& a, const CRiduttore& b) {
  // Multiplied in 64 bits, because two 32-bit counts could overflow before the limit is tested. A
  // null result stands for too many rows as well as for lack of memory.
  const int64_t rows = int64_t{a.columnCount()} * b.columnCount();
  if (rows > kMaxRecords)
    return nullptr;
  std::unique_ptr<CRiduttore> p(new (std::nothrow) CRiduttore());
  if (!p)
    return nullptr;
  try {
    p->columns_.reserve(static_cast<size_t>(rows));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Pairs the rows of a with those of b, the rows of b changing fastest: 3 rows and 4 rows make
  // 12.
  for (uint32_t x : a.columns_) {
    for (uint32_t y : b.columns_)
      p->columns_.push_back(x | y);
  }
  // Single columns saturate: they only scale counters.
  const int64_t sa = a.singleColumns_, sb = b.singleColumns_;
  // The division tests for overflow before the multiplication is done, and the test for 0 protects
  // the division.
  p->singleColumns_ = sa != 0 && sb > INT64_MAX / sa ? INT64_MAX : sa * sb;
  // The sum is the true width as long as the two sets have no match in common.
  p->numbersPerRecord_ = a.numbersPerRecord_ + b.numbersPerRecord_;
  return p;
}

uint32_t CRiduttore::RecordNumbers(int32_t i) const {
  // An index outside the set gives no numbers, so OrColumn would then leave the column as it was.
  return i >= 0 && i < columnCount() ? columns_[static_cast<size_t>(i)] : 0;
}

int CRiduttore::GetColumnNumbers(int32_t i, uint8_t* out) const {
  if (i < 0 || i >= columnCount()) {
    // A bad index still writes the ending 0, so a caller that reads the list finds it empty.
    if (out)
      out[0] = 0;
    return 0;
  }
  return out ? DecodeNumbers(columns_[static_cast<size_t>(i)], out) : 0;
}

void CRiduttore::OrColumn(int32_t i, const TotogolColRec& column, TotogolColRec& out) const {
  // The whole record is copied before its number word is replaced by the union of column and row.
  out = column;
  SetColWord(out, ColWord(column) | RecordNumbers(i));
}

// Looks for a row whose numbers all lie in mask. A row of 4 with 3 of them in mask raises best to
// 3 and the search goes on; a full row returns 1 at once, with best at its width.
int CRiduttore::CoversColumn(uint32_t mask, int32_t& best) const {
  best = 0;
  for (uint32_t numbers : columns_) {
    const int hits = CountNumbers(numbers & mask);
    if (hits > best)
      best = hits;
    if (hits == numbersPerRecord_)
      return 1;
  }
  return 0;
}

// ---- section sets ----

uint32_t LoadSection(uint32_t file, std::string_view elementPath, int section,
                     std::unique_ptr<CRiduttore>& out) {
  // Emptied first, so after an error the caller holds no set from an earlier call.
  out.reset();
  AdatRec adat;
  uint8_t numbers[kPronMatches];
  if (!ReadAdaptation(file, elementPath, section, adat) || !PositionMap(adat, numbers))
    return kSectionErrorItems;
  std::unique_ptr<CRiduttore> set(
      new (std::nothrow) CRiduttore(SectionItemPath(elementPath, kItemRid, section), numbers));
  if (!set)
    return kSectionErrorMemory;
  if (!set->LoadReducer(file))
    return kSectionErrorItems;
  out = std::move(set);
  return 0;
}

uint32_t BuildSectionSet(uint32_t file, std::string_view elementPath, const PronPools& pools,
                         std::unique_ptr<CRiduttore>& out) {
  out.reset();
  std::unique_ptr<CRiduttore> set;
  // The integral row comes first and acts as a factor of one: the product with a section keeps the
  // section's row count and adds the integral numbers to its rows.
  if (pools.hasIntegral) {
    set.reset(new (std::nothrow) CRiduttore(std::span<const uint8_t>(pools.integral)));
    if (!set)
      return kSectionErrorMemory;
  }
  // Indexed by the code itself; 256 entries cover every value a byte can have.
  bool done[256] = {};
  for (int m = 0; m < kPronMatches; ++m) {
    const uint8_t c = pools.sectionCode[m];
    if (c == 0 || done[c])
      continue;
    done[c] = true;
    std::unique_ptr<CRiduttore> section;
    const uint32_t errors = LoadSection(file, elementPath, c, section);
    if (errors)
      return errors;
    if (set) {
      // Product builds a new set from both operands before the assignment releases the old one.
      // Its null result is reported as a memory error, also when the row limit was the cause.
      set = CRiduttore::Product(*set, *section);
      if (!set)
        return kSectionErrorMemory;
    } else {
      set = std::move(section);
    }
  }
  // With neither integral matches nor sections, out stays null and the result is still 0, so
  // callers have to test the pointer too.
  out = std::move(set);
  return 0;
}

}  // namespace quintcore
