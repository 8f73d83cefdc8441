// The results-check export: the systems stored in a results-check file
// (column-file items of the results-check magic whose records stand for
// all their 8-number combinations) flattened into one column file of
// single columns, on a worker thread of its own. Three forms, by source:
// empty, the whole file; ending with a backslash, one contest folder; any
// other, one system item from the root.
//
// Threads: the host calls Export, End and the readers; the worker writes
// the two progress names and the success flag, and polls the
// stop flag at every contest, item and record. The host does not use the
// file handle it gave until the export has ended.
#ifndef QUINTCORE_EXPORT_SPOGLIO_EXPORT_H
#define QUINTCORE_EXPORT_SPOGLIO_EXPORT_H

#include <cstdint>
#include <mutex>
#include <string>

#include "enginecommon/background_job.h"
#include "frame.h"

namespace quintcore {

static_assert(enginecommon::BackgroundJob::kNameSize == kMaxPath, "the progress names' buffers");

class CSpoglioExport {
 public:
  CSpoglioExport() = default;
  ~CSpoglioExport();
  CSpoglioExport(const CSpoglioExport&) = delete;
  CSpoglioExport& operator=(const CSpoglioExport&) = delete;

  // Ends an earlier export first (stop and join), then starts this one.
  // Answers 1; a failure to start shows in Success as for every other.
  int32_t Export(uint32_t file, const char* source, const char* output);
  int32_t IsRunning() const { return worker_.running() ? 1 : 0; }
  // Stops a running export and joins it; nothing without one.
  void End();
  // Both names, whole, into 260-byte buffers (either may be null).
  void GetCurrents(char* contest, char* system) const;
  int32_t Success() const { return worker_.success(); }

 private:
  class Run;

  void EndLocked();
  void SetContest(const char* name) { worker_.SetName(0, name); }
  void SetSystem(const char* name) { worker_.SetName(1, name); }
  bool stopRequested() const { return worker_.stopped() != 0; }

  std::mutex control_;  // Export and End
  // Written by Export while no worker runs; read by the worker.
  uint32_t file_ = 0;
  std::string source_;
  std::string output_;
  // Last: joined before the members it uses go away.
  enginecommon::BackgroundJob worker_;
};

}  // namespace quintcore

#endif
