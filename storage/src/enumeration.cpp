// Walking the direct elements of a folder: EnumStart, EnumGetNext, EnumStop.
#include "common.h"

#include <cstring>

using namespace docstore;

namespace {

// A null path enumerates the storage that file names, while a given path opens the folder at its
// end and keeps it in the chain. The context is written only once nothing can fail any more, so a
// failed call leaves it as it was.
int32_t enumStart(uint32_t file, const char* path, EnumContext* ctx, ElementStatusRec* scratch) {
  if (file == 0)
    return 0;
  if (!ctx)
    return answer(cfb::kInvalidParameter);
  FolderChain chain;
  std::shared_ptr<cfb::Storage> start;
  if (path) {
    // The enumerated folder takes a place in the chain after the folders on
    // the way, so one folder fewer may be crossed.
    std::u16string name;
    start = walkPath(file, path, kMaxFolders - 1, chain, name);
    if (!start)
      return 0;
    std::shared_ptr<cfb::Storage> folder;
    cfb::Status status = parentOf(start, chain)->openStorage(name, folder);
    setStatus(status);
    if (status != cfb::kOk)
      return 0;
    chain.push(std::move(folder));
  } else {
    start = storageOf(file);
    if (!start)
      return 0;
  }
  HandleTable& table = HandleTable::instance();
  uint32_t allocator = table.add(std::make_shared<Allocator>());
  if (allocator == 0)
    return answer(cfb::kInsufficientMemory);
  // Sets no status, so the last result must be set before it is called. The folders need no step
  // here, because the chain's destructor releases them.
  auto fail = [&] {
    table.remove(allocator, Kind::Allocator);
    return 0;
  };
  auto enumerator = std::make_shared<Enumerator>();
  // The whole listing is taken now; EnumGetNext steps through this vector and does not ask the
  // storage again.
  cfb::Status status = parentOf(start, chain)->enumerate(enumerator->elements);
  setStatus(status);
  if (status != cfb::kOk)
    return fail();

  // Slot 0 is the caller's own handle and the folders follow from slot 1. At most DS_MAX_CHAIN - 2
  // crossed folders, the enumerated one and the start fill the array exactly.
  uint32_t ids[DS_MAX_CHAIN] = {file};
  uint32_t enumId = table.add(enumerator);
  if (enumId == 0 || !chain.publish(ids + 1)) {
    if (enumId != 0)
      table.remove(enumId, Kind::Enumerator);
    setStatus(cfb::kInsufficientMemory);
    return fail();
  }
  // Counted before disown, which empties the chain. With a null path the count is 1; otherwise
  // chain[count - 1] is the enumerated folder, where the one-shot routines start when given this
  // context.
  ctx->count = static_cast<uint32_t>(chain.size() + 1);
  chain.disown();
  std::memcpy(ctx->chain, ids, sizeof ids);
  ctx->allocator = allocator;
  ctx->enumerator = enumId;
  // Cleared without freeing: the record may hold anything before the first call, and freeName
  // would take a leftover word for an id.
  if (scratch)
    scratch->name = 0;
  return 1;
}

// The name an earlier call left in the scratch record, if it is one of ours.
void freeName(ElementStatusRec* scratch) {
  if (scratch && scratch->name != 0) {
    HandleTable::instance().remove(scratch->name, Kind::Name);
    scratch->name = 0;
  }
}

uint32_t enumGetNext(EnumContext* ctx, ElementStatusRec* scratch, ElementInfoRec* info) {
  if (!ctx || !scratch || !info) {
    setStatus(cfb::kInvalidParameter);
    return cfb::kInvalidParameter;
  }
  // Each call ends the life of the name delivered before it, even when this call then reports the
  // end.
  freeName(scratch);
  HandleTable& table = HandleTable::instance();
  std::shared_ptr<Enumerator> enumerator = table.enumerator(ctx->enumerator);
  if (!enumerator) {
    setStatus(cfb::kInvalidHandle);
    return cfb::kInvalidHandle;
  }
  cfb::ElementStat stat;
  {
    // Guards the position, so two threads sharing a context get different elements. The element is
    // copied out, and the lock is dropped before the table is used.
    std::lock_guard<std::mutex> guard(enumerator->lock);
    if (enumerator->next >= enumerator->elements.size()) {
      setStatus(cfb::kFalse);
      return cfb::kFalse;
    }
    stat = enumerator->elements[enumerator->next++];
  }
  uint32_t nameId = table.add(std::make_shared<std::u16string>(stat.name));
  if (nameId == 0) {
    setStatus(cfb::kInsufficientMemory);
    return cfb::kInsufficientMemory;
  }
  fillStatus(stat, nameId, scratch);
  narrow(stat.name, info->name, sizeof info->name);
  info->kind = scratch->type;
  info->sizeLow = scratch->sizeLow;
  info->sizeHigh = scratch->sizeHigh;
  setStatus(cfb::kOk);
  return cfb::kOk;
}

// A null context is refused before scratch is touched, so its name stays live.
int32_t enumStop(uint32_t file, EnumContext* ctx, ElementStatusRec* scratch) {
  if (file == 0)
    return 0;
  if (!ctx) {
    setStatus(cfb::kInvalidParameter);
    return 0;
  }
  freeName(scratch);
  HandleTable& table = HandleTable::instance();
  // Each removal stands left of && so that it runs even after an earlier one failed. Stopping
  // twice finds the ids gone and answers kInvalidHandle.
  bool ok = table.remove(ctx->allocator, Kind::Allocator);
  ok = table.remove(ctx->enumerator, Kind::Enumerator) && ok;
  ok = releaseChain(ctx->chain, ctx->count) && ok;
  return answer(ok ? cfb::kOk : cfb::kInvalidHandle);
}

}  // namespace

extern "C" {

DOCSTORE_API int32_t EnumStart(uint32_t file, const char* path, EnumContext* ctx,
                               ElementStatusRec* scratch) {
  return guarded(0, [&] { return enumStart(file, path, ctx, scratch); });
}

DOCSTORE_API uint32_t EnumGetNext(EnumContext* ctx, ElementStatusRec* scratch,
                                  ElementInfoRec* info) {
  uint32_t status = cfb::kOk;
  bool answered = guarded(false, [&] {
    status = enumGetNext(ctx, scratch, info);
    return true;
  });
  // When something was thrown, guarded has already recorded the status, and that is returned in
  // place of the initial kOk.
  return answered ? status : ds_lastResult();
}

DOCSTORE_API int32_t EnumStop(uint32_t file, EnumContext* ctx, ElementStatusRec* scratch) {
  return guarded(0, [&] { return enumStop(file, ctx, scratch); });
}

}  // extern "C"
