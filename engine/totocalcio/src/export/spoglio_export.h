// The export of a results-check file: the column records of the systems it
// stores, copied unchanged into one column file on a worker thread of its
// own. The selection names what is copied: empty, every contest folder;
// ending with a backslash, that one folder; anything else, one system
// stream (a name without a backslash is a system at the root).
//
// Threads: the host calls Export, End and the readers; the worker writes
// the progress names, the success flag at its end, and looks
// at the stop flag before every element and every record. The worker uses
// the host's open document handle; the host leaves the document alone until
// the export has ended.
#ifndef TERNACORE_EXPORT_SPOGLIO_EXPORT_H
#define TERNACORE_EXPORT_SPOGLIO_EXPORT_H

#include "colonnare.h"
#include "operations/stop_signal.h"
#include "temp_name.h"

#include <enginecommon/background_job.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace ternacore {

static_assert(enginecommon::BackgroundJob::kNameSize == kMaxPath, "the progress names' buffers");

class CSpoglioExport {
 public:
  CSpoglioExport() { worker_.SetName(0, "\\"); }
  // Stops and waits for a running export, as End does.
  ~CSpoglioExport();
  CSpoglioExport(const CSpoglioExport&) = delete;
  CSpoglioExport& operator=(const CSpoglioExport&) = delete;

  // Starts the export and answers 1 (a null selection is empty). Answers 0
  // and starts nothing while an export runs, for an output path that is
  // null, empty or of kMaxPath characters or more, a selection of kMaxPath
  // or more, or when no thread can be made. An earlier export that has
  // ended is ended here first.
  int32_t Export(uint32_t file, const char* selection, const char* output);
  int32_t IsRunning() const { return worker_.running() ? 1 : 0; }
  // Asks a running export to stop and does not wait.
  void RequestStop() { worker_.RequestStop(); }
  // Stops a running export, waits for it and forgets it; nothing without one.
  void End();
  // The folder and the system being copied, whole, into buffers of
  // kMaxPath bytes (either may be null).
  void GetCurrents(char* folder, char* system) const;
  // 1 when the last export ended without a stop and copied every system
  // stream it found whole.
  int32_t Success() const { return worker_.success(); }

  // For tests: called at every stop check of the exports started later.
  void SetProbe(StopSignal::Probe probe, void* context);

 private:
  struct Job {
    uint32_t file = 0;
    std::string selection;
    std::string output;
    StopSignal stop;
  };
  class Run;

  void SetFolder(const char* name) { worker_.SetName(0, name); }
  void SetSystem(const char* name) { worker_.SetName(1, name); }

  std::mutex control_;  // Export and End
  StopSignal::Probe probe_ = nullptr;
  void* probeContext_ = nullptr;
  std::unique_ptr<Job> job_;
  // Last: joined before the members it uses go away.
  enginecommon::BackgroundJob worker_;
};

}  // namespace ternacore

#endif
