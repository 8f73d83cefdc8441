// Records every engine call of the shell; see engine_double.h.
#include "engine_double.h"

#include "docstore.h"

#include <cstring>
#include <mutex>
#include <vector>

// Stands in for the calculation engine: each engine routine appends its name and arguments to a
// list in one shared state and returns the answer held there. A test can reset that state, set the
// answers, let the shell run, and then read the list by count and index. The routines that take a
// document also note whether its path could be opened, or its handle read, at the moment of the
// call. The mutex guards the list, while the setters and the routines reach the answers without
// it.
#define DOUBLE_API extern "C"

namespace {

struct State {
  std::mutex mutex;
  std::vector<DoubleCall> calls;
  // The answers start out as success, and doubleReset restores the same values, so a changed
  // default must be changed in both places.
  int32_t setCalcAnswer = 1;
  int32_t startCalcAnswer = 1;
  uint32_t errorWord = 0;
  uint32_t info[9] = {};
  int32_t running = 0;
  int32_t infoAnswer = 1;
};

State& state() {
  // Built on first use, so a call is recorded correctly however early it comes during program
  // start.
  static State s;
  return s;
}

void copyText(char (&field)[512], const char* text) {
  // Clearing the field first keeps its last byte zero, because at most 511 characters are copied.
  // Longer text is cut, and null leaves an empty string.
  std::memset(field, 0, sizeof field);
  if (text != nullptr) std::strncpy(field, text, sizeof field - 1);
}

bool pathFree(const char* path) {
  if (path == nullptr || *path == 0) return false;
  const uint32_t file = OpenXFile(path, 0, 0);
  if (file == 0) return false;
  // Closed at once, or the double itself would hold the document that it reports as free.
  CloseXFile(file);
  return true;
}

bool handleLive(uint32_t file) {
  uint32_t magic = 0;
  // A zero handle, a failed read and a zero magic all count as not live.
  return file != 0 && GetItem(file, "Magic", &magic, sizeof magic, nullptr) != 0 && magic != 0;
}

DoubleCall& record(const char* routine, const char* path = nullptr, const char* name = nullptr, uint32_t handle = 0) {
  DoubleCall c{};
  std::strncpy(c.routine, routine, sizeof c.routine - 1);
  copyText(c.path, path);
  copyText(c.name, name);
  c.handle = handle;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.calls.push_back(c);
  // The reference points into the vector, so it holds only until the next call is recorded or the
  // list is cleared. Callers must fill in their extra fields right away.
  return s.calls.back();
}

}  // namespace

DOUBLE_API int32_t init(void) {
  record("init");
  return 1;
}

DOUBLE_API void initIntegrali(void) { record("initIntegrali"); }

DOUBLE_API int32_t setTempDir(const char* directory) {
  record("setTempDir", directory);
  // The answer counts the terminating zero, so "/tmp" gives 5 and null gives 0.
  return directory != nullptr ? int32_t(std::strlen(directory)) + 1 : 0;
}

DOUBLE_API int32_t quit(void) {
  record("quit");
  return 0;
}

DOUBLE_API int32_t setCalc(const char* systemPath, uint32_t file, const char* element, const void* params,
                           uint32_t flags, int32_t kind, uint32_t mode) {
  // The path is probed only when no handle is given; with a handle, pathFree stays 0 and
  // handleLive is the field to look at.
  const bool free = file == 0 && pathFree(systemPath);
  const bool live = handleLive(file);
  DoubleCall& c = record("setCalc", systemPath, element, file);
  // Exactly 36 bytes are copied, so a non-null params must point to at least that many.
  if (params != nullptr) std::memcpy(c.params, params, sizeof c.params);
  c.flags = flags;
  c.kind = kind;
  c.mode = mode;
  c.pathFree = free;
  c.handleLive = live;
  return state().setCalcAnswer;
}

DOUBLE_API int32_t startCalc(void) {
  record("startCalc");
  return state().startCalcAnswer;
}

DOUBLE_API int32_t runningCalc(void) {
  record("runningCalc");
  return state().running;
}

DOUBLE_API int32_t waitCalc(void) {
  record("waitCalc");
  // Waiting or stopping ends the pretended calculation, so runningCalc answers 0 afterwards.
  state().running = 0;
  return 1;
}

DOUBLE_API int32_t stopCalc(void) {
  record("stopCalc");
  state().running = 0;
  return 1;
}

DOUBLE_API int32_t endCalc(void) {
  record("endCalc");
  return 1;
}

DOUBLE_API int32_t getCalcInfo(uint32_t* info) {
  record("getCalcInfo");
  // The nine words are copied even when the answer is set to 0.
  if (info != nullptr) std::memcpy(info, state().info, sizeof state().info);
  return state().infoAnswer;
}

DOUBLE_API int32_t getCalcError(uint32_t* error) {
  record("getCalcError");
  if (error != nullptr) *error = state().errorWord;
  return 1;
}

DOUBLE_API int32_t invalidateCalc(const char* systemPath, uint32_t file) {
  const bool free = file == 0 && pathFree(systemPath);
  const bool live = handleLive(file);
  DoubleCall& c = record("invalidateCalc", systemPath, nullptr, file);
  c.pathFree = free;
  c.handleLive = live;
  return 1;
}

DOUBLE_API int32_t changeCalcName(const char* oldPath, const char* newPath) {
  record("changeCalcName", oldPath, newPath);
  return 1;
}

DOUBLE_API int32_t doubleCallCount(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return int32_t(s.calls.size());
}

DOUBLE_API int32_t doubleGetCall(int32_t index, DoubleCall* out) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A bad index or a null target answers 0 and copies nothing.
  if (index < 0 || size_t(index) >= s.calls.size() || out == nullptr) return 0;
  *out = s.calls[size_t(index)];
  return 1;
}

DOUBLE_API void doubleReset(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.calls.clear();
  s.setCalcAnswer = 1;
  s.startCalcAnswer = 1;
  s.errorWord = 0;
  std::memset(s.info, 0, sizeof s.info);
  s.running = 0;
  s.infoAnswer = 1;
}

DOUBLE_API void doubleSetAnswers(int32_t setCalcAnswer, int32_t startCalcAnswer, uint32_t errorWord) {
  State& s = state();
  s.setCalcAnswer = setCalcAnswer;
  s.startCalcAnswer = startCalcAnswer;
  s.errorWord = errorWord;
}

DOUBLE_API void doubleSetInfo(const uint32_t* nineWords) {
  if (nineWords != nullptr) std::memcpy(state().info, nineWords, sizeof state().info);
}

DOUBLE_API void doubleSetRunning(int32_t running) { state().running = running; }

DOUBLE_API void doubleSetInfoAnswer(int32_t answer) { state().infoAnswer = answer; }
