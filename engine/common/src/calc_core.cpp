/*
 * Lends a calculation its system file: a non-zero handle given at construction is passed out as it
 * is, otherwise the stored path is opened anew on each call and CloseSystemFile has to close it
 * again.
 */
#include "enginecommon/calc_core.h"

#include <docstore.h>

#include "enginecommon/bounded_text.h"

namespace enginecommon {

CalcCore::CalcCore(const char* systemPath, uint32_t file) : file_(file) { SetFileName(systemPath); }

int32_t CalcCore::SetFileName(const char* path) {
  return static_cast<int32_t>(CopyCutText(systemPath_, kPathSize, path) + 1);
}

uint32_t CalcCore::OpenSystemFile() {
  if (file_)
    return file_;
  return systemPath_[0] ? OpenXFile(systemPath_, 0, 0) : 0;
}

uint32_t CalcCore::OpenSystemFileChecked() {
  const uint32_t file = OpenSystemFile();
  if (!file)
    AddError(calc::kErrSystemFile);
  return file;
}

void CalcCore::CloseSystemFile(uint32_t file) {
  if (file && file != file_)
    CloseXFile(file);
}

}  // namespace enginecommon
