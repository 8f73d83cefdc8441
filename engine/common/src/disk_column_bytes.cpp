#include "enginecommon/column_bytes.h"

#include <cstdio>
#include <limits>

#include <sys/types.h>

namespace enginecommon {

bool DiskColumnBytes::Open(bool readOnly) {
  Close();
  file_ = std::fopen(path_.c_str(), readOnly ? "rb" : "r+b");
  readOnly_ = readOnly;
  last_ = LastOp::kNone;
  return file_ != nullptr;
}

bool DiskColumnBytes::Create(const void* bytes, uint32_t count) {
  Close();
  FILE* f = std::fopen(path_.c_str(), "wb");
  if (!f)
    return false;
  bool ok = count == 0 || std::fwrite(bytes, 1, count, f) == count;
  if (std::fclose(f) != 0)
    ok = false;
  return ok;
}

void DiskColumnBytes::Close() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  last_ = LastOp::kNone;
}

void DiskColumnBytes::SwitchTo(LastOp op) {
  if (last_ != LastOp::kNone && last_ != op)
    fseeko(file_, 0, SEEK_CUR);
  last_ = op;
}

bool DiskColumnBytes::Seek(uint64_t offset) {
  if (!file_ || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
    return false;
  last_ = LastOp::kNone;
  return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

uint32_t DiskColumnBytes::Read(void* buffer, uint32_t count) {
  if (!file_ || count == 0)
    return 0;
  SwitchTo(LastOp::kRead);
  return static_cast<uint32_t>(std::fread(buffer, 1, count, file_));
}

bool DiskColumnBytes::Write(const void* buffer, uint32_t count) {
  if (!file_ || readOnly_)
    return false;
  if (count == 0)
    return true;
  SwitchTo(LastOp::kWrite);
  return std::fwrite(buffer, 1, count, file_) == count;
}

bool DiskColumnBytes::Flush() { return file_ && std::fflush(file_) == 0; }

uint64_t DiskColumnBytes::Size() {
  if (!file_)
    return 0;
  off_t here = ftello(file_);
  if (here < 0 || fseeko(file_, 0, SEEK_END) != 0)
    return 0;
  off_t end = ftello(file_);
  fseeko(file_, here, SEEK_SET);
  last_ = LastOp::kNone;
  return end < 0 ? 0 : static_cast<uint64_t>(end);
}

bool DiskColumnBytes::Rename(const char* newName) {
  if (!newName || !*newName)
    return false;
  // rename() replaces an existing target in one step.
  return std::rename(path_.c_str(), newName) == 0;
}

}  // namespace enginecommon
