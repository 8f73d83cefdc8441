// Documents on disk and in memory, and copying one into another.
#include "common.h"

using namespace docstore;

namespace {

// A root from the storage layer, given an id; 0 (root closed) when the table
// cannot take it.
uint32_t publishRoot(cfb::Status status, const std::shared_ptr<cfb::Storage>& root, Role role) {
  setStatus(status);
  if (status != cfb::kOk)
    return 0;
  uint32_t id = HandleTable::instance().add(root, role);
  if (id == 0) {
    root->close();
    setStatus(cfb::kInsufficientMemory);
  }
  return id;
}

uint32_t openDocument(const char* path, bool create) {
  if (!path) {
    setStatus(cfb::kInvalidParameter);
    return 0;
  }
  std::shared_ptr<cfb::Storage> root;
  cfb::Status status = create ? cfb::createFile(path, root) : cfb::openFile(path, root);
  return publishRoot(status, root, Role::DiskRoot);
}

}  // namespace

extern "C" {

DOCSTORE_API uint32_t CreateXFile(const char* path) {
  return guarded(0u, [&] { return openDocument(path, true); });
}

DOCSTORE_API uint32_t OpenXFile(const char* path, int32_t, int32_t) {
  return guarded(0u, [&] { return openDocument(path, false); });
}

// Only the root of a disk document: a memory document's root belongs to its
// XMemFileRec, and a folder to the record that opened it.
DOCSTORE_API int32_t CloseXFile(uint32_t file) {
  if (file == 0)
    return 0;
  return guarded(0, [&] {
    return answer(commitAndClose(HandleTable::instance().takeStorage(file, Role::DiskRoot)));
  });
}

DOCSTORE_API int32_t CreateXMemFile(XMemFileRec* rec) {
  if (!rec) {
    setStatus(cfb::kInvalidParameter);
    return 0;
  }
  rec->bytes = 0;
  rec->root = 0;
  return guarded(0, [&] {
    HandleTable& table = HandleTable::instance();
    auto store = std::make_shared<cfb::MemoryByteStore>();
    uint32_t bytes = table.add(store);
    if (bytes == 0) {
      setStatus(cfb::kInsufficientMemory);
      return 0;
    }
    std::shared_ptr<cfb::Storage> root;
    uint32_t rootId = publishRoot(cfb::createOn(store, root), root, Role::MemoryRoot);
    if (rootId == 0) {
      table.remove(bytes, Kind::Bytes);
      return 0;
    }
    rec->bytes = bytes;
    rec->root = rootId;
    return 1;
  });
}

DOCSTORE_API int32_t CloseXMemFile(XMemFileRec* rec) {
  if (!rec || (rec->root == 0 && rec->bytes == 0))
    return 0;
  return guarded(0, [&] {
    HandleTable& table = HandleTable::instance();
    bool ok = true;
    if (rec->root != 0) {
      std::shared_ptr<cfb::Storage> root = table.takeStorage(rec->root, Role::MemoryRoot);
      if (root)
        root->close();
      else
        ok = false;
    }
    if (rec->bytes != 0)
      ok = table.remove(rec->bytes, Kind::Bytes) && ok;
    return answer(ok ? cfb::kOk : cfb::kInvalidHandle);
  });
}

DOCSTORE_API int32_t CopyTo(uint32_t source, uint32_t target) {
  if (source == 0 || target == 0)
    return 0;
  return guarded(0, [&] {
    std::shared_ptr<cfb::Storage> from = storageOf(source);
    std::shared_ptr<cfb::Storage> to = from ? storageOf(target) : nullptr;
    return to ? answer(from->copyTo(*to)) : 0;
  });
}

}  // extern "C"
