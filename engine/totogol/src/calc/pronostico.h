// The prognosis of a system: for each of the 30 matches, how it enters the
// columns (left out, developed, integral, or in one of two reduced
// sections). CPronostico reads a prognosis element and draws its display
// box; CRiduttore holds the column set of one section (a reduction read from
// the element, or the single column of the integral part) and combines
// sections by product. The free routines read the pieces a calculation needs
// and sort the matches into the pools it develops.
#ifndef QUINTCORE_PRONOSTICO_PRONOSTICO_H
#define QUINTCORE_PRONOSTICO_PRONOSTICO_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colrec.h"
#include "conditions/cond_box.h"
#include "enginecommon/element_records.h"
#include "docstore.h"

namespace quintcore {

constexpr int kPronMatches = enginecommon::TotogolPronosticoRec::kMatches;
constexpr int kPronSections = 2;

// Match codes of a prognosis grid.
constexpr uint8_t kPronOut = 0;
constexpr uint8_t kPronSection1 = 1;
constexpr uint8_t kPronSection2 = 2;
constexpr uint8_t kPronDeveloped = 3;
constexpr uint8_t kPronIntegral = 4;

// An adaptation byte of a match outside the section.
constexpr uint8_t kAdatNone = 255;

// The element kind row of a prognosis grid (any other row: a prognosis
// taken from a column file).
constexpr int32_t kPronGridRow = 3;

inline constexpr char kRootPronostico[] = "Pronostico";  // root item: the current prognosis path
inline constexpr char kPronFolder[] = "Pronostici";
inline constexpr char kItemPronostico[] = "Pronostico";
inline constexpr char kItemAdat[] = "Adat";
inline constexpr char kItemRid[] = "Rid";

// The element's "Pronostico" item: the record the hosts write.
using enginecommon::TotogolPronosticoRec;

// An adaptation item ("Adat1", "Adat2"), 30 bytes: per match its 0-based
// position in the section, or kAdatNone.
struct AdatRec {
  static constexpr size_t kSize = 30;
  uint8_t positions[kPronMatches] = {};
};

// The root item "Pronostico": the current prognosis element's path. False
// when it cannot be read or is empty.
bool ReadCurrentPronPath(uint32_t file, std::string& path);
// elementPath is root-relative ("Pronostici\5.120"). False when unreadable.
bool ReadPronosticoRecord(uint32_t file, std::string_view elementPath, TotogolPronosticoRec& rec);
bool ReadAdaptation(uint32_t file, std::string_view elementPath, int section, AdatRec& rec);
// "<elementPath>\<item><section>", e.g. "Pronostici\5.120\Rid1".
std::string SectionItemPath(std::string_view elementPath, const char* item, int section);

// The position map of a section: numbers[p] = the match at position p, 0
// where none (of two matches at one position the later one). False (map
// cleared) when a byte is neither below 30 nor kAdatNone.
bool PositionMap(const AdatRec& adat, uint8_t numbers[kPronMatches]);

// The matches of a grid sorted by their codes, each list ascending.
struct PronPools {
  std::vector<uint8_t> developed;      // code 3: the pool the development walks
  std::vector<uint8_t> integral;       // code 4: in every column
  std::vector<uint8_t> systemNumbers;  // every match that is not out
  uint8_t sectionCode[kPronMatches] = {};  // per match: its section code (not 0, 3 or 4), else 0
  bool hasSections = false;
  bool hasIntegral = false;
};
PronPools ClassifyMatches(const TotogolPronosticoRec& rec);

// Team names of the contest from the settings store, at most 20 bytes each;
// empty when missing.
struct TeamNames {
  static constexpr size_t kNameBytes = 20;
  std::string teamA[kPronMatches];
  std::string teamB[kPronMatches];
};
void ReadTeamNames(TeamNames& names);

class CPronostico {
 public:
  static constexpr size_t kMaxCaption = 30;

  // Which read of Read failed (kNone when it succeeded or was not run).
  enum class Failure { kNone, kRootItem, kInfo, kRecord, kAdaptation };

  // elementPath: a root-relative element path; empty for the current
  // prognosis (read from the root item by Read).
  explicit CPronostico(std::string_view elementPath = {});
  CPronostico(const CPronostico&) = delete;
  CPronostico& operator=(const CPronostico&) = delete;

  const std::string& GetCaption() const { return caption_; }
  int32_t GetType() const { return kindRow_; }
  // The leading number of the last path component.
  int32_t GetNumber() const;
  // The number after the last point of the path, 0 when none.
  int32_t GetKindCode() const;

  // Reads the element: "Info", then for a grid its "Pronostico" item and the
  // adaptation of each section used; then the team names. 1/0.
  int Read(uint32_t file);
  Failure failure() const { return failure_; }

  // Box: 8 rows of 15 cells without sections, 6 rows of 30 with them.
  int GetBoxInfo(CondBoxInfoRec& info);
  // 0 past the rows of the box.
  int GetBox(BoxRowRec& row, int index) const;

  const std::string& path() const { return path_; }
  bool isPrognosis() const { return isPrognosis_; }
  bool hasSections() const { return hasSections_; }
  bool hasIntegral() const { return hasIntegral_; }
  bool compactBox() const { return compactBox_; }
  const TotogolPronosticoRec& record() const { return record_; }
  // match 1..30; 0 for any other.
  uint8_t code(int match) const;
  // section 1 or 2.
  bool adatLoaded(int section) const;
  const AdatRec& adat(int section) const;
  const TeamNames& teams() const { return teams_; }

 private:
  bool HasCode(uint8_t code) const;

  std::string path_;
  std::string caption_;
  int32_t kindRow_ = -1;
  TeamNames teams_;
  TotogolPronosticoRec record_;
  bool isPrognosis_ = true;
  bool adatLoaded_[kPronSections] = {};
  AdatRec adat_[kPronSections];
  bool hasSections_ = false;
  bool hasIntegral_ = false;
  bool compactBox_ = false;
  Failure failure_ = Failure::kNone;
};

// The column set of one section. Records hold match numbers (bits 0-29);
// value and extra are 0.
class CRiduttore {
 public:
  // Beyond this many records a product is refused (as out of memory).
  static constexpr int64_t kMaxRecords = int64_t{1} << 24;

  CRiduttore() = default;
  // The integral part: one record with every number given (1..30).
  explicit CRiduttore(std::span<const uint8_t> numbers);
  // A reduction to load: its item path and the match at each position.
  CRiduttore(std::string_view itemPath, const uint8_t sectionNumbers[kPronMatches]);
  CRiduttore(const CRiduttore&) = delete;
  CRiduttore& operator=(const CRiduttore&) = delete;

  // Reads the reduction item of the open document (magic MagicRiduttore):
  // each position bit p becomes sectionNumbers[p]. 1 when every record was
  // read.
  int LoadReducer(uint32_t file);
  // Row i * b.columnCount + j = a's record i | b's record j; null when the
  // product is too large or memory is missing.
  static std::unique_ptr<CRiduttore> Product(const CRiduttore& a, const CRiduttore& b);

  // The numbers of record i ascending, 0-ended (out: 31 bytes); answers how
  // many, 0 for an i outside the records.
  int GetColumnNumbers(int32_t i, uint8_t* out) const;
  // column with the numbers of record i added.
  void OrColumn(int32_t i, const TotogolColRec& column, TotogolColRec& out) const;
  // 1 at the first record wholly inside mask; best = the largest count of
  // a record's numbers inside mask seen.
  int CoversColumn(uint32_t mask, int32_t& best) const;

  uint32_t RecordNumbers(int32_t i) const;
  int32_t columnCount() const { return static_cast<int32_t>(columns_.size()); }
  int64_t singleColumns() const { return singleColumns_; }
  int32_t numbersPerRecord() const { return numbersPerRecord_; }
  const std::string& itemPath() const { return itemPath_; }

 private:
  std::string itemPath_;
  uint8_t sectionNumbers_[kPronMatches] = {};
  std::vector<uint32_t> columns_;  // numbers masks
  int64_t singleColumns_ = 0;
  int32_t numbersPerRecord_ = 0;
};

// Error bits of the section builders (the calculation's own bits).
constexpr uint32_t kSectionErrorItems = 0x40;   // adaptation or reduction unreadable
constexpr uint32_t kSectionErrorMemory = 0x80;  // a set could not be made

// One reduced section of the element: its adaptation item and its
// reduction. Answers 0 and sets out, or error bits.
uint32_t LoadSection(uint32_t file, std::string_view elementPath, int section,
                     std::unique_ptr<CRiduttore>& out);
// The product of the integral part (when there is one) and every reduced
// section, each section read once in match order. With neither, out stays
// null and the answer is 0. Answers 0 or error bits.
uint32_t BuildSectionSet(uint32_t file, std::string_view elementPath, const PronPools& pools,
                         std::unique_ptr<CRiduttore>& out);

}  // namespace quintcore

#endif
