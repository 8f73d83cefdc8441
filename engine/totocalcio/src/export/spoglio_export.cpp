#include "export/spoglio_export.h"

#include "operations/column_io.h"

#include <docstore.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace ternacore {

// One export, from the worker's start to its end.
class CSpoglioExport::Run {
 public:
  Run(CSpoglioExport& owner, const Job& job)
      : owner_(owner), job_(job), out_(job.output.c_str(), kMagicColonnare) {}

  bool Execute() {
    const std::string& selection = job_.selection;
    if (selection.empty()) return AllFolders();
    if (selection.back() == '\\') return OneFolder(selection.substr(0, selection.size() - 1));
    return OneSystem();
  }

 private:
  enum class Copy { kSkipped, kWhole, kPartial };

  bool Stopped() const { return job_.stop.Requested(); }

  // The output is made only once the source has been found, and never over
  // a document that is open, such as the results-check file itself.
  bool BeginOutput() {
    return !FileLockedByOther(job_.output.c_str()) && out_.Create(nullptr, 0) && out_.Open();
  }

  bool EndOutput(uint64_t total) {
    out_.SetTotalCount(static_cast<uint32_t>(std::min<uint64_t>(total, INT32_MAX)));
    return CloseVerified(out_);
  }

  // Copies one element of a folder when it is a system stream; the larger
  // of its two counts goes into sum_. The element is opened through the
  // folder the enumeration holds open, as the folder cannot be opened twice.
  Copy CopyStream(uint32_t folder, const char* name) {
    CColonnareItemLettura in(name, folder, kMagicSpoglio);
    if (!in.Open()) return Copy::kSkipped;
    const int32_t n = in.GetRecordCount();
    sum_ += static_cast<uint64_t>(in.GetMaxCount());
    return CopyRecords(in, n) ? Copy::kWhole : Copy::kPartial;
  }

  bool CopyRecords(CColonnare& in, int32_t n) {
    TotocalcioColRec rec;
    int32_t copied = 0;
    while (copied < n && !Stopped() && in.ReadNext(&rec) && out_.Append(rec)) ++copied;
    return copied == n;
  }

  // Copies the streams of an enumerated folder; a stream not copied whole
  // ends the folder.
  void CopyFolderStreams(EnumContext& ctx) {
    const uint32_t folder = ctx.count > 0 && ctx.count <= DS_MAX_CHAIN ? ctx.chain[ctx.count - 1] : 0;
    ElementStatusRec scratch{};
    ElementInfoRec info{};
    while (EnumGetNext(&ctx, &scratch, &info) == DS_S_OK) {
      owner_.SetSystem(info.name);
      if (Stopped()) return;
      if (CopyStream(folder, info.name) == Copy::kPartial) {
        whole_ = false;
        return;
      }
    }
  }

  bool AllFolders() {
    EnumContext root{};
    ElementStatusRec scratch{};
    if (!EnumStart(job_.file, nullptr, &root, &scratch)) return false;
    bool ok = BeginOutput();
    ElementInfoRec info{};
    while (ok && EnumGetNext(&root, &scratch, &info) == DS_S_OK) {
      owner_.SetFolder(info.name);
      if (Stopped()) break;
      // Only folders are contests; anything else at the root is passed by.
      EnumContext folder{};
      ElementStatusRec folderScratch{};
      if (info.kind != 1 || !EnumStart(job_.file, info.name, &folder, &folderScratch)) continue;
      CopyFolderStreams(folder);
      EnumStop(job_.file, &folder, &folderScratch);
    }
    EnumStop(job_.file, &root, &scratch);
    return ok && EndOutput(sum_) && whole_ && !Stopped();
  }

  bool OneFolder(const std::string& name) {
    owner_.SetFolder(name.c_str());
    EnumContext folder{};
    ElementStatusRec scratch{};
    if (name.empty() || !EnumStart(job_.file, name.c_str(), &folder, &scratch)) return false;
    const bool ok = BeginOutput();
    if (ok) CopyFolderStreams(folder);
    EnumStop(job_.file, &folder, &scratch);
    return ok && EndOutput(sum_) && whole_ && !Stopped();
  }

  bool OneSystem() {
    const std::string& path = job_.selection;
    const size_t slash = path.rfind('\\');
    owner_.SetFolder(slash == std::string::npos ? "\\" : path.substr(0, slash).c_str());
    owner_.SetSystem(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
    if (Stopped()) return false;
    CColonnareItemLettura in(path.c_str(), job_.file, kMagicSpoglio);
    if (!in.Open() || !BeginOutput()) return false;
    const bool whole = CopyRecords(in, in.GetRecordCount());
    return EndOutput(static_cast<uint64_t>(in.GetMaxCount())) && whole && !Stopped();
  }

  CSpoglioExport& owner_;
  const Job& job_;
  CColonnareDisco out_;
  uint64_t sum_ = 0;
  bool whole_ = true;
};

CSpoglioExport::~CSpoglioExport() { End(); }

int32_t CSpoglioExport::Export(uint32_t file, const char* selection, const char* output) {
  if (!output || !output[0] || std::strlen(output) >= kMaxPath) return 0;
  if (selection && std::strlen(selection) >= kMaxPath) return 0;
  std::lock_guard<std::mutex> lock(control_);
  if (worker_.running()) return 0;
  worker_.Join();
  try {
    job_ = std::make_unique<Job>();
    job_->file = file;
    job_->selection = selection ? selection : "";
    job_->output = output;
  } catch (...) {
    job_.reset();
    return 0;
  }
  job_->stop = StopSignal(worker_.stopFlag());
  job_->stop.SetProbe(probe_, probeContext_);
  SetFolder("\\");
  SetSystem("");
  Job* job = job_.get();
  if (!worker_.Start([this, job] { return Run(*this, *job).Execute(); })) {
    job_.reset();
    worker_.SetSuccess(0);
    return 0;
  }
  return 1;
}

void CSpoglioExport::End() {
  std::lock_guard<std::mutex> lock(control_);
  if (!worker_.started()) return;
  RequestStop();
  worker_.Join();
  job_.reset();
}

void CSpoglioExport::GetCurrents(char* folder, char* system) const {
  worker_.GetNames(folder, system, /*asText=*/true);
}

void CSpoglioExport::SetProbe(StopSignal::Probe probe, void* context) {
  std::lock_guard<std::mutex> lock(control_);
  probe_ = probe;
  probeContext_ = context;
}

}  // namespace ternacore
