/*
 * Reads, writes and removes the record of a kept calculation that a system document carries, and
 * decides whether a new request can take over the earlier one's work. Reading and writing go
 * through fixed-size encoded records, and both items must be readable for the record to count.
 * Removal reads the items first, because they hold the result file's name, then destroys them and
 * deletes that file only if it passes the checks on kind and origin. The reuse test opens no
 * document: it compares two request views and answers with stages and pending set work.
 */
#include "passes/kept_calc.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "colonnare.h"
#include "docstore.h"
#include "byteorder/little_endian.h"
#include "frame.h"
#include "passes/riduzione.h"
#include "qcrecords/store.h"

namespace quintcore::passes {

// A field added or resized without a matching kSize stops the build: 260 + 260 + 16 + 4 + 36 bytes
// make the 576 of the status record.
static_assert(records::LayoutSize<CalcStatusRec>() == CalcStatusRec::kSize);
static_assert(records::LayoutSize<CalcInfoRec>() == CalcInfoRec::kSize);

namespace {

template <class R>
bool ReadStart(uint32_t file, const char* path, R& rec) {
  // Zeroed first, so that an item shorter than the record decodes with zeros in the fields it
  // lacks.
  records::RecordBytes<R> bytes{};
  if (!records::ReadItemStart(file, path, bytes.data(), bytes.size(), nullptr))
    return false;
  records::Decode(bytes.data(), bytes.size(), rec);
  return true;
}

template <class R>
bool WriteExact(uint32_t file, const char* path, const R& rec) {
  const records::RecordBytes<R> bytes = records::Encode(rec);
  return records::WriteItemBytes(file, path, bytes.data(), bytes.size());
}

bool ItemExists(uint32_t file, const char* path) {
  uint64_t size = 0;
  return records::ItemSize(file, path, nullptr, size);
}

// The resolved name of a file or folder, or the text itself when it
// cannot be resolved.
std::string Resolved(const char* path) {
  char* full = realpath(path, nullptr);
  if (!full)
    return path;
  std::string out(full);
  std::free(full);
  return out;
}

bool RegularFile(const char* path) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link is refused even when it points to a regular
  // file.
  return lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The folder the engine names its temporary files in, as it would now.
std::string TempDirectory() {
  // A name is made only to cut its folder off, so the answer follows whatever rule MakeTempName
  // applies.
  const std::string name = MakeTempName("buf");
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

bool IsOwnTempFile(const char* path) {
  // File and folder are both resolved before they are compared, so a path through a link or with
  // ".." is judged by where it leads.
  const std::string full = Resolved(path);
  const size_t slash = full.rfind('/');
  if (slash == std::string::npos || full.compare(slash + 1, 3, "buf") != 0)
    return false;
  const std::string folder = slash == 0 ? "/" : full.substr(0, slash);
  return folder == Resolved(TempDirectory().c_str());
}

// A null array reads as zeros, so null equals an array whose compared words are all 0.
bool Words(const uint32_t* a, const uint32_t* b, int from, int count) {
  for (int i = from; i < from + count; ++i)
    if ((a ? a[i] : 0u) != (b ? b[i] : 0u))
      return false;
  return true;
}

bool SameText(const char* a, const char* b) {
  return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// The kind's own parameters.
bool SameKindParameters(const ReuseView& n, const ReuseView& e) {
  switch (n.kind) {
    case 1:
    case 6:
    case 7: {
      // The archive range: words 5 and 6 and the low half of word 7.
      const uint32_t low7n = n.params ? n.params[7] & 0xFFFFu : 0;
      const uint32_t low7e = e.params ? e.params[7] & 0xFFFFu : 0;
      return Words(n.params, e.params, 5, 2) && low7n == low7e;
    }
    case 3:
      return Words(n.params, e.params, 3, 2);  // the test column
    default:
      return true;
  }
}

}  // namespace

bool ReadKeptCalc(uint32_t file, KeptCalc& kept) {
  if (!file || !ReadStart(file, kItemStatusData, kept.status) ||
      !ReadStart(file, kItemStatusInfo, kept.info))
    return false;
  // The texts come from a file: they end inside their fields.
  kept.status.element[sizeof kept.status.element - 1] = 0;
  kept.status.resultFile[sizeof kept.status.resultFile - 1] = 0;
  return true;
}

bool WriteKeptCalc(uint32_t file, const KeptCalc& kept) {
  if (!file)
    return false;
  ItemHandle folder{};
  if (OpenFolder(file, "Status", 0, &folder))
    CloseFolder(&folder);  // made again it would lose its items
  else if (!CreateFolder(file, "Status", nullptr))
    return false;
  return WriteExact(file, kItemStatusData, kept.status) &&
         WriteExact(file, kItemStatusInfo, kept.info);
}

bool FindKeptCalc(const char* systemPath, uint32_t file, KeptCalc& kept) {
  uint32_t doc = file;
  if (!doc && systemPath && *systemPath)
    doc = OpenXFile(systemPath, 0, 0);
  if (!doc)
    return false;
  const bool found = ReadKeptCalc(doc, kept);
  // A handle passed in stays open for its owner; only one opened here is closed.
  if (doc != file)
    CloseXFile(doc);
  return found;
}

bool IsEngineResultFile(const char* path) {
  if (!path || !*path || !RegularFile(path))
    return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f)
    return false;
  uint8_t head[8];
  const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  return read && byteorder::LoadLE32(head) == MagicRisultato &&
         byteorder::LoadLE32(head + 4) == 1;
}

bool DeleteResultFile(const char* path) {
  if (!path || !*path || !RegularFile(path))
    return false;
  if (!IsEngineResultFile(path) && !IsOwnTempFile(path))
    return false;
  return unlink(path) == 0;
}

int32_t ForgetKeptCalc(const char* systemPath, uint32_t file) {
  uint32_t doc = file;
  if (!doc && systemPath && *systemPath)
    doc = OpenXFile(systemPath, 0, 0);
  if (!doc)
    return 1;  // nothing can be found in it
  KeptCalc kept;
  const bool readable = ReadKeptCalc(doc, kept);
  int32_t answer = 1;
  // A lone item is what an interrupted write left: it goes too.
  for (const char* item : {kItemStatusData, kItemStatusInfo})
    if (ItemExists(doc, item) && !DestroyElement(doc, item, nullptr))
      answer = 0;
  if (doc != file)
    CloseXFile(doc);
  // Failing to delete the result file does not change the answer, which speaks for the items
  // alone.
  if (readable && kept.status.setType != 0 && kept.status.resultFile[0])
    DeleteResultFile(kept.status.resultFile);
  return answer;
}

bool SameSystemPath(const char* a, const char* b) {
  if (!a || !b)
    return false;
  return Resolved(a) == Resolved(b);
}

ReuseAnswer TestReuse(const ReuseView& n, const ReuseView* earlier) {
  ReuseAnswer no;
  if (!earlier || !(n.mode & kModeReuse))
    return no;
  const ReuseView& e = *earlier;
  if (n.kind != e.kind || n.file != e.file || !SameSystemPath(n.systemPath, e.systemPath))
    return no;
  // A column file is a file-system name; the others name elements, whose
  // names the documents compare without case.
  const bool sameElement = n.kind == 2 ? SameSystemPath(n.element ? n.element : "",
                                                        e.element ? e.element : "")
                                       : SameText(n.element, e.element);
  if (!sameElement || e.errors != 0 || e.stopped != 0 || !SameKindParameters(n, e))
    return no;
  // A difference in the yield flag alone does not bar reuse; it only leaves kStageSkipYield out of
  // the answer, so the yield is worked out again.
  const uint32_t nf = n.flags & ~kFlagYield;
  const uint32_t ef = e.flags & ~kFlagYield;
  if (n.resultSet && !e.resultSet)
    return no;
  // Statistics the earlier run did not gather would not be written.
  const uint32_t stats = kFlagStatSystem | kFlagStatArchive;
  if ((nf & stats) & ~(ef & stats))
    return no;

  const bool nGrouped = (nf & kFlagGroup) != 0, eGrouped = (ef & kFlagGroup) != 0;
  const uint32_t nReduce = nf & kFlagsReduction, eReduce = ef & kFlagsReduction;
  const bool sameTest = (n.flags & kFlagYield) == (e.flags & kFlagYield) &&
                        (!(n.flags & kFlagYield) || Words(n.params, e.params, 3, 2));
  ReuseAnswer everything;
  everything.reuse = true;
  everything.pending = e.pending;
  everything.stages = kStageDevelop | kStageSkipPost | kStageSkipCaselle |
                      (sameTest ? kStageSkipYield : 0u);

  // Without reductions on either side the whole result carries over if both runs are ungrouped, or
  // both grouped with the same word 8. A mismatch falls through to reusing the development alone.
  if (!nReduce && !eReduce) {
    if (nGrouped == eGrouped && (!nGrouped || Words(n.params, e.params, 8, 1)))
      return everything;
  }
  ReuseAnswer develop;
  develop.reuse = true;
  develop.stages = kStageDevelop;
  if (!nGrouped && !eGrouped) {
    // Two ungrouped runs with equal reduction flags and equal words 0 to 2 share the whole result;
    // otherwise the earlier marks have to be cleared before the development is used again.
    if (nReduce == eReduce && Words(n.params, e.params, 0, 3))
      return everything;
    if (eReduce & kFlagOrthogonal)
      return no;
    develop.pending = e.pending | kPendingClearMarks;
    return develop;
  }
  // Pending work adds up: what the earlier set still owed stays owed, and a grouped or reduced
  // earlier set adds its own step. A grouped earlier run and an ungrouped request, both without
  // reductions, give kStageDevelop with kPendingExpand added.
  develop.pending = e.pending | (eGrouped ? kPendingExpand : 0u) |
                    (eReduce ? kPendingClearMarks : 0u);
  return develop;
}

}  // namespace quintcore::passes
