// Folders and items kept open in a caller's ItemHandle.
#include "common.h"

#include <cstring>

using namespace docstore;

namespace {

int32_t openElement(uint32_t file, const char* path, bool create, ItemHandle* h, bool folder) {
  if (file == 0)
    return 0;
  if (!h) {
    setStatus(cfb::kInvalidParameter);
    return 0;
  }
  // From here on a failed call leaves a record that closes as nothing.
  h->element = 0;
  FolderChain chain;
  std::u16string name;
  std::shared_ptr<cfb::Storage> start = walkPath(file, path, kMaxFolders, chain, name);
  if (!start)
    return 0;

  const std::shared_ptr<cfb::Storage>& parent = parentOf(start, chain);
  std::shared_ptr<cfb::Storage> storage;
  std::shared_ptr<cfb::Stream> stream;
  cfb::Status status;
  if (folder)
    status = create ? parent->createStorage(name, storage) : parent->openStorage(name, storage);
  else
    status = create ? parent->createStream(name, stream) : parent->openStream(name, stream);
  setStatus(status);
  if (status != cfb::kOk)
    return 0;

  HandleTable& table = HandleTable::instance();
  uint32_t ids[DS_MAX_CHAIN] = {file};
  uint32_t element = folder ? table.add(storage, Role::Folder) : table.add(stream);
  if (element == 0 || !chain.publish(ids + 1)) {
    if (element != 0)
      table.remove(element, folder ? Kind::Storage : Kind::Stream);
    if (folder)
      storage->close();
    else
      stream->close();
    return answer(cfb::kInsufficientMemory);
  }
  h->count = static_cast<uint32_t>(chain.size() + 1);
  chain.disown();
  h->element = element;
  std::memcpy(h->chain, ids, sizeof ids);
  return 1;
}

// The element first, then the folders deepest first; a record whose element
// is not a live object of the right kind is left alone.
int32_t closeElement(ItemHandle* h, bool folder) {
  if (!h || h->element == 0)
    return 0;
  HandleTable& table = HandleTable::instance();
  cfb::Status status = folder ? commitAndClose(table.takeStorage(h->element, Role::Folder))
                              : commitAndClose(table.takeStream(h->element));
  if (status == cfb::kInvalidHandle)
    return answer(status);
  if (!releaseChain(h->chain, h->count) && status == cfb::kOk)
    status = cfb::kInvalidHandle;
  return answer(status);
}

// The open item of a record that reads or writes count bytes at buf; null
// with the last result set when there is none or the buffer is missing.
std::shared_ptr<cfb::Stream> itemFor(const ItemHandle* h, const void* buf, uint32_t count) {
  if (!h || (!buf && count != 0)) {
    setStatus(cfb::kInvalidParameter);
    return nullptr;
  }
  std::shared_ptr<cfb::Stream> stream = HandleTable::instance().stream(h->element);
  if (!stream)
    setStatus(cfb::kInvalidHandle);
  return stream;
}

}  // namespace

extern "C" {

DOCSTORE_API int32_t OpenFolder(uint32_t file, const char* path, int32_t create, ItemHandle* h) {
  return guarded(0, [&] { return openElement(file, path, create != 0, h, true); });
}

DOCSTORE_API int32_t OpenItem(uint32_t file, const char* path, int32_t create, ItemHandle* h) {
  return guarded(0, [&] { return openElement(file, path, create != 0, h, false); });
}

DOCSTORE_API int32_t CloseFolder(ItemHandle* h) {
  return guarded(0, [&] { return closeElement(h, true); });
}

DOCSTORE_API int32_t CloseItem(ItemHandle* h) {
  return guarded(0, [&] { return closeElement(h, false); });
}

DOCSTORE_API int32_t ReadItem(ItemHandle* h, void* buf, uint32_t count) {
  return guarded(0, [&] {
    std::shared_ptr<cfb::Stream> stream = itemFor(h, buf, count);
    uint32_t got = 0;
    return stream ? answer(stream->read(buf, count, got)) : 0;
  });
}

DOCSTORE_API int32_t WriteItem(ItemHandle* h, const void* buf, uint32_t count) {
  return guarded(0, [&] {
    std::shared_ptr<cfb::Stream> stream = itemFor(h, buf, count);
    return stream ? answer(writeAll(*stream, buf, count)) : 0;
  });
}

DOCSTORE_API int32_t SeekItem(ItemHandle* h, const uint32_t* offset) {
  return guarded(0, [&] {
    std::shared_ptr<cfb::Stream> stream = itemFor(h, offset, 1);
    if (!stream)
      return 0;
    return answer(stream->seek(static_cast<uint64_t>(offset[1]) << 32 | offset[0]));
  });
}

// An open folder's record is answered too: kind 1, size 0.
DOCSTORE_API int32_t StatItem(ItemHandle* h, ElementInfoRec* info, ElementStatusRec* scratch) {
  return guarded(0, [&] {
    if (!h || !info)
      return answer(cfb::kInvalidParameter);
    HandleTable& table = HandleTable::instance();
    cfb::ElementStat stat;
    cfb::Status status;
    if (HandleTable::kindOf(h->element) == Kind::Storage) {
      std::shared_ptr<cfb::Storage> storage = table.storage(h->element);
      status = storage ? storage->stat(stat) : cfb::kInvalidHandle;
    } else {
      std::shared_ptr<cfb::Stream> stream = table.stream(h->element);
      status = stream ? stream->stat(stat) : cfb::kInvalidHandle;
    }
    if (status != cfb::kOk)
      return answer(status);
    ElementStatusRec own;
    if (!scratch) {
      scratch = &own;
    } else if (scratch->name != 0) {
      // A name left there by an enumeration would otherwise never be freed.
      table.remove(scratch->name, Kind::Name);
    }
    fillStatus(stat, 0, scratch);
    std::memset(info->name, 0, sizeof info->name);
    info->kind = scratch->type;
    info->sizeLow = scratch->sizeLow;
    info->sizeHigh = scratch->sizeHigh;
    return answer(cfb::kOk);
  });
}

}  // extern "C"
