#include "export/spoglio_export.h"

#include <cstdio>
#include <cstring>

#include "colonnare.h"
#include "docstore.h"
#include "operations/column_io.h"

namespace quintcore {

namespace {

enum class ItemResult {
  kExported,
  kNotEight,     // not a system of 8-number columns: not exported
  kMismatch,     // the columns written differ from the item's count
  kWriteFailed,  // the output cannot take more
  kStopped,
};

// How the walk over one contest folder ended.
enum class FolderEnd {
  kDone,     // every item exported
  kLeftOut,  // an item was not exported whole: the rest of the folder left out
  kEnd,      // the export ends here
};

// The storage id of the folder that an enumeration walks: the last of its
// chain.
uint32_t EnumeratedFolder(const EnumContext& ctx) {
  return ctx.count >= 1 && ctx.count <= DS_MAX_CHAIN ? ctx.chain[ctx.count - 1] : 0;
}

}  // namespace

// One export, on the worker thread.
class CSpoglioExport::Run {
 public:
  explicit Run(CSpoglioExport& owner)
      : owner_(owner), file_(owner.file_), output_(owner.output_, MagicColonnare) {}

  // Answers whether the export succeeded.
  bool Execute() {
    const std::string& source = owner_.source_;
    bool ok;
    if (source.empty())
      ok = WholeFile();
    else if (source.back() == '\\')
      ok = OneContest(source.substr(0, source.size() - 1));
    else
      ok = OneItem(source);
    // The header counts what was written, also after a stop.
    if (outputOpen_ && !output_.Finish(written_, kSingleNumbers))
      ok = false;
    return ok && outputOpen_ && complete_ && !owner_.stopRequested() && written_ == expected_;
  }

 private:
  bool CreateOutput() {
    outputOpen_ = output_.Create() && output_.OpenVerified();
    return outputOpen_;
  }

  bool WholeFile() {
    owner_.SetContest("\\");
    owner_.SetSystem("");
    EnumContext root{};
    ElementStatusRec scratch{};
    if (!EnumStart(file_, nullptr, &root, &scratch))
      return false;
    const bool ok = CreateOutput();
    ElementInfoRec info;
    while (ok && !owner_.stopRequested() && EnumGetNext(&root, &scratch, &info) == DS_S_OK) {
      owner_.SetContest(info.name);
      if (owner_.stopRequested())
        break;
      // Items of the root, such as "Magic", do not enumerate.
      EnumContext folder{};
      ElementStatusRec folderScratch{};
      if (!EnumStart(file_, info.name, &folder, &folderScratch))
        continue;
      const FolderEnd end = ExportFolder(folder, folderScratch, false);
      EnumStop(file_, &folder, &folderScratch);
      if (end == FolderEnd::kEnd)
        break;
    }
    EnumStop(file_, &root, &scratch);
    return ok;
  }

  bool OneContest(const std::string& contest) {
    owner_.SetContest(contest.c_str());
    owner_.SetSystem("");
    EnumContext folder{};
    ElementStatusRec scratch{};
    if (!EnumStart(file_, contest.c_str(), &folder, &scratch))
      return false;
    const bool ok = CreateOutput() && ExportFolder(folder, scratch, true) == FolderEnd::kDone;
    EnumStop(file_, &folder, &scratch);
    return ok;
  }

  bool OneItem(const std::string& path) {
    owner_.SetContest("");
    owner_.SetSystem(path.c_str());
    CColonnareItem item(path.c_str(), file_, MagicSpoglio);
    if (!item.OpenVerified() || item.header().numbers() != kSingleNumbers || !CreateOutput())
      return false;
    return ExportItem(item) == ItemResult::kExported;
  }

  // The system items of an enumerated folder; other elements are skipped.
  // strict: any item not exported whole ends the export.
  FolderEnd ExportFolder(EnumContext& ctx, ElementStatusRec& scratch, bool strict) {
    ElementInfoRec info;
    while (EnumGetNext(&ctx, &scratch, &info) == DS_S_OK) {
      owner_.SetSystem(info.name);
      if (owner_.stopRequested())
        return FolderEnd::kEnd;
      // Through the enumerated folder: it is open, and cannot be opened
      // again on the way from the root.
      CColonnareItem item(info.name, EnumeratedFolder(ctx), MagicSpoglio);
      if (!item.OpenVerified())
        continue;  // "Squadre", sub-folders, items of other kinds
      const ItemResult result = ExportItem(item);
      if (result == ItemResult::kExported)
        continue;
      complete_ = false;
      if (strict || result == ItemResult::kWriteFailed || result == ItemResult::kStopped)
        return FolderEnd::kEnd;
      return FolderEnd::kLeftOut;
    }
    return FolderEnd::kDone;
  }

  // Every 8-number combination of every record, each with the record's
  // value byte (annul bit included).
  ItemResult ExportItem(CColonnareItem& item) {
    if (item.header().numbers() != kSingleNumbers)
      return ItemResult::kNotEight;
    const uint32_t columns = item.header().columns();
    const uint32_t count = item.header().count();
    expected_ += columns;
    uint64_t itemWritten = 0;
    TotogolColRec record{}, single;
    for (uint32_t i = 0; i < count; ++i) {
      if (owner_.stopRequested())
        return ItemResult::kStopped;
      if (!item.ReadNext(&record))
        return ItemResult::kMismatch;
      CSviluppoColonna walk(record, kSingleNumbers);
      while (walk.NextColumn(single)) {
        single.bytes[4] = record.bytes[4];
        if (!output_.Put(single))
          return ItemResult::kWriteFailed;
        ++written_;
        ++itemWritten;
      }
    }
    item.Close();
    return itemWritten == columns ? ItemResult::kExported : ItemResult::kMismatch;
  }

  CSpoglioExport& owner_;
  const uint32_t file_;
  ColumnFileStream output_;
  bool outputOpen_ = false;
  uint64_t expected_ = 0;
  uint32_t written_ = 0;  // Put refuses a count past 32 bits
  bool complete_ = true;  // no item left out
};

CSpoglioExport::~CSpoglioExport() { End(); }

int32_t CSpoglioExport::Export(uint32_t file, const char* source, const char* output) {
  std::lock_guard<std::mutex> lock(control_);
  // The earlier worker reads the arguments: it must be gone before they
  // change.
  EndLocked();
  const size_t sourceLength = source ? strnlen(source, kMaxPath) : 0;
  const size_t outputLength = output ? strnlen(output, kMaxPath) : 0;
  // An empty output name would make a column file pick a temporary name.
  const bool valid = sourceLength < kMaxPath && outputLength > 0 && outputLength < kMaxPath;
  file_ = file;
  source_.assign(valid && source ? source : "", valid ? sourceLength : 0);
  output_.assign(valid ? output : "", valid ? outputLength : 0);
  SetContest("");
  SetSystem("");
  if (!valid || !worker_.Start([this] { return Run(*this).Execute(); })) {
    worker_.SetStopped(0);
    worker_.SetSuccess(0);
  }
  return 1;
}

void CSpoglioExport::End() {
  std::lock_guard<std::mutex> lock(control_);
  EndLocked();
}

void CSpoglioExport::EndLocked() {
  if (!worker_.started())
    return;
  worker_.RequestStop();
  worker_.Join();
}

void CSpoglioExport::GetCurrents(char* contest, char* system) const {
  worker_.GetNames(contest, system);
}

}  // namespace quintcore
