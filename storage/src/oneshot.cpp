// Routines that open, act and close in one call: CreateItem, GetItem,
// CreateFolder, DestroyElement, RenameItem.
#include "common.h"

#include <array>
#include <cstddef>
#include <type_traits>

using namespace docstore;

namespace {

// Walks the path from the folder an enumeration walks (with a context) or
// from the file handle, and runs op(parent, name) on the storage it ends in;
// op answers the status. The folders of the walk are released afterwards,
// committed unless commitFolders is false. When direct is given and no part
// of the path needs resolving, direct(start, folders, depth, name) does the
// same in one call of the storage layer, without opening the folders.
template <class Op, class Direct = std::nullptr_t>
int32_t oneShot(uint32_t file, const char* path, const EnumContext* ctx, bool commitFolders,
                Op&& op, Direct&& direct = nullptr) {
  if (file == 0)
    return 0;
  uint32_t startId = file;
  if (ctx) {
    if (ctx->count == 0 || ctx->count > DS_MAX_CHAIN)
      return answer(cfb::kInvalidParameter);
    startId = ctx->chain[ctx->count - 1];
  }
  // Their room stays for the thread's next call: most names outgrow the
  // string's own buffer.
  thread_local std::u16string name;
  if constexpr (!std::is_null_pointer_v<std::decay_t<Direct>>) {
    thread_local std::array<std::u16string, kMaxFolders> folders;
    if (!checkPath(path, kMaxFolders))
      return 0;
    std::shared_ptr<cfb::Storage> start = storageOf(startId);
    if (!start)
      return 0;
    size_t depth = 0;
    if (splitPath(path, folders.data(), depth, name))
      return answer(direct(*start, folders.data(), depth, name));
  }
  FolderChain chain;
  std::shared_ptr<cfb::Storage> start = walkPath(startId, path, kMaxFolders, chain, name);
  if (!start)
    return 0;
  chain.commitOnRelease = commitFolders;
  return answer(op(*parentOf(start, chain), name));
}

}  // namespace

extern "C" {

DOCSTORE_API int32_t CreateItem(uint32_t file, const char* path, const void* buf, uint32_t count,
                                EnumContext* ctx) {
  return guarded(0, [&] {
    if (file != 0 && !buf && count != 0) {
      setStatus(cfb::kInvalidParameter);
      return 0;
    }
    // One change: after a crash the item holds its old bytes or the new ones.
    return oneShot(
        file, path, ctx, true,
        [&](cfb::Storage& parent, const std::u16string& name) {
          return parent.replaceStream(name, buf, count);
        },
        [&](cfb::Storage& start, const std::u16string* folders, size_t depth,
            const std::u16string& name) {
          return start.replaceStreamBelow(folders, depth, name, buf, count);
        });
  });
}

DOCSTORE_API int32_t GetItem(uint32_t file, const char* path, void* buf, uint32_t count,
                             EnumContext* ctx) {
  return guarded(0, [&] {
    if (file != 0 && !buf && count != 0) {
      setStatus(cfb::kInvalidParameter);
      return 0;
    }
    return oneShot(file, path, ctx, false, [&](cfb::Storage& parent, const std::u16string& name) {
      std::shared_ptr<cfb::Stream> stream;
      cfb::Status status = parent.openStream(name, stream);
      if (status != cfb::kOk)
        return status;
      uint32_t got = 0;
      status = stream->read(buf, count, got);
      stream->close();
      return status;
    }, [&](cfb::Storage& start, const std::u16string* folders, size_t depth,
           const std::u16string& name) {
      return start.readStreamBelow(folders, depth, name, buf, count);
    });
  });
}

DOCSTORE_API int32_t CreateFolder(uint32_t file, const char* path, EnumContext* ctx) {
  return guarded(0, [&] {
    return oneShot(file, path, ctx, true, [&](cfb::Storage& parent, const std::u16string& name) {
      std::shared_ptr<cfb::Storage> folder;
      cfb::Status status = parent.createStorage(name, folder);
      if (status != cfb::kOk)
        return status;
      folder->commit();
      folder->close();
      return status;
    });
  });
}

DOCSTORE_API int32_t DestroyElement(uint32_t file, const char* path, EnumContext* ctx) {
  return guarded(0, [&] {
    return oneShot(file, path, ctx, true, [&](cfb::Storage& parent, const std::u16string& name) {
      return parent.destroyElement(name);
    });
  });
}

DOCSTORE_API int32_t RenameItem(uint32_t file, const char* path, const char* newName,
                                EnumContext* ctx) {
  return guarded(0, [&] {
    if (file != 0 && !checkName(newName))
      return 0;
    return oneShot(file, path, ctx, true, [&](cfb::Storage& parent, const std::u16string& name) {
      return parent.renameElement(name, widen(newName, std::char_traits<char>::length(newName)));
    });
  });
}

}  // extern "C"
