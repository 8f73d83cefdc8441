// Byte stores that log every write, size change and sync, so that a test can
// rebuild what the medium would hold after a crash at any point: with every
// write kept (the process died), with the writes after each store's last
// sync lost (the power went), or with the last write torn at a page.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "cfb/cfb.h"

namespace cfbtest {

struct StoreOp {
  enum Kind { Write, SetSize, Sync } kind;
  int store;
  uint64_t at = 0;  // offset, or the new size
  std::vector<uint8_t> bytes;
};

class RecordingStore final : public cfb::ByteStore {
 public:
  RecordingStore(int index, std::vector<uint8_t> initial, std::shared_ptr<std::vector<StoreOp>> log)
      : index_(index), mem_(std::move(initial)), log_(std::move(log)) {}
  cfb::Status readAt(uint64_t offset, void* buf, size_t count, size_t& got) override {
    return mem_.readAt(offset, buf, count, got);
  }
  cfb::Status writeAt(uint64_t offset, const void* buf, size_t count) override {
    auto* p = static_cast<const uint8_t*>(buf);
    log_->push_back({StoreOp::Write, index_, offset, std::vector<uint8_t>(p, p + count)});
    return mem_.writeAt(offset, buf, count);
  }
  cfb::Status size(uint64_t& out) override { return mem_.size(out); }
  cfb::Status setSize(uint64_t size) override {
    log_->push_back({StoreOp::SetSize, index_, size, {}});
    return mem_.setSize(size);
  }
  cfb::Status flush() override {
    log_->push_back({StoreOp::Sync, index_, 0, {}});
    return cfb::kOk;
  }
  std::vector<uint8_t> bytes() const { return mem_.bytes(); }

 private:
  int index_;
  cfb::MemoryByteStore mem_;
  std::shared_ptr<std::vector<StoreOp>> log_;
};

enum class CrashModel { KeepAll, LoseUnsynced, TearLast };
inline constexpr uint64_t kPage = 4096;

// The bytes of store `index` after the first `count` operations of the log,
// starting from `initial`.
inline std::vector<uint8_t> rebuild(const std::vector<uint8_t>& initial,
                                    const std::vector<StoreOp>& log, size_t count, int index,
                                    CrashModel model) {
  size_t end = count;
  if (model == CrashModel::LoseUnsynced) {
    end = 0;
    for (size_t i = 0; i < count; ++i)
      if (log[i].store == index && log[i].kind == StoreOp::Sync) end = i + 1;
  }
  cfb::MemoryByteStore mem(initial);
  for (size_t i = 0; i < end; ++i) {
    const StoreOp& op = log[i];
    if (op.store != index) continue;
    if (op.kind == StoreOp::SetSize) mem.setSize(op.at);
    if (op.kind != StoreOp::Write) continue;
    size_t n = op.bytes.size();
    if (model == CrashModel::TearLast && i + 1 == end) {
      // The kernel copies a write page by page; a crash cuts it between pages.
      const uint64_t cut = (op.at + n / 2) / kPage * kPage;
      if (cut > op.at) n = size_t(cut - op.at);
    }
    mem.writeAt(op.at, op.bytes.data(), n);
  }
  return mem.bytes();
}

// The same after a power loss that kept, of the operations after each
// store's last sync, only those `keep` says to keep.
template <typename Keep>
std::vector<uint8_t> rebuildKeeping(const std::vector<uint8_t>& initial,
                                    const std::vector<StoreOp>& log, size_t count, int index,
                                    Keep&& keep) {
  size_t synced = 0;
  for (size_t i = 0; i < count; ++i)
    if (log[i].store == index && log[i].kind == StoreOp::Sync) synced = i + 1;
  cfb::MemoryByteStore mem(initial);
  for (size_t i = 0; i < count; ++i) {
    const StoreOp& op = log[i];
    if (op.store != index || (i >= synced && !keep(i))) continue;
    if (op.kind == StoreOp::SetSize) mem.setSize(op.at);
    if (op.kind == StoreOp::Write) mem.writeAt(op.at, op.bytes.data(), op.bytes.size());
  }
  return mem.bytes();
}

}  // namespace cfbtest
