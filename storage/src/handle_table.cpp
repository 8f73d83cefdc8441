/*
 * Keeps the objects behind the ids in one map, guarded by one mutex. The typed add overloads go
 * through insert, which builds the id and stores the object untyped with its kind and role.
 * Lookups go through find and share the object, while takeStorage, takeStream and remove drop the
 * entry. Committing and closing are left to the callers, outside the lock.
 */
#include "handle_table.h"

#include <new>
#include <utility>

namespace docstore {

namespace {
constexpr uint32_t kKindBits = 3;
// The 29 bits left above the kind: (1 << 29) - 1.
constexpr uint32_t kCounterMask = (1u << (32 - kKindBits)) - 1;
}  // namespace

HandleTable& HandleTable::instance() {
  // Never destroyed: documents still open at exit must not be released after
  // the storage layer's own statics are gone.
  static HandleTable* table = new HandleTable;
  return *table;
}

uint32_t HandleTable::insert(Kind kind, Role role, std::shared_ptr<void> object) noexcept {
  if (!object)
    return 0;
  std::lock_guard<std::mutex> guard(lock_);
  // After a wrap, step over ids still in use; the table can never hold all
  // 2^29 of one kind, so this ends.
  uint32_t id;
  // The counter is shared by all kinds and skips 0. In a new table a storage gets 1 << 3 | 1 = 9,
  // and a stream added next gets 2 << 3 | 2 = 18.
  do {
    counter_ = (counter_ + 1) & kCounterMask;
    if (counter_ == 0)
      counter_ = 1;
    id = (counter_ << kKindBits) | static_cast<uint32_t>(kind);
  } while (entries_.count(id) != 0);
  try {
    entries_.emplace(id, Entry{kind, role, std::move(object)});
  } catch (const std::bad_alloc&) {
    // The reference passed in is dropped here, so a caller that must still close the object keeps
    // its own.
    return 0;
  }
  return id;
}

uint32_t HandleTable::add(std::shared_ptr<cfb::Storage> storage, Role role) noexcept {
  return insert(Kind::Storage, role, std::move(storage));
}

uint32_t HandleTable::add(std::shared_ptr<cfb::Stream> stream) noexcept {
  // The role is a filler for everything but storages; only takeStorage compares it.
  return insert(Kind::Stream, Role::Folder, std::move(stream));
}

uint32_t HandleTable::add(std::shared_ptr<Enumerator> enumerator) noexcept {
  return insert(Kind::Enumerator, Role::Folder, std::move(enumerator));
}

uint32_t HandleTable::add(std::shared_ptr<Allocator> allocator) noexcept {
  return insert(Kind::Allocator, Role::Folder, std::move(allocator));
}

uint32_t HandleTable::add(std::shared_ptr<std::u16string> name) noexcept {
  return insert(Kind::Name, Role::Folder, std::move(name));
}

uint32_t HandleTable::add(std::shared_ptr<cfb::MemoryByteStore> bytes) noexcept {
  return insert(Kind::Bytes, Role::Folder, std::move(bytes));
}

// Answers a shared reference, so an object in use outlives a removal by another thread.
std::shared_ptr<void> HandleTable::find(uint32_t id, Kind kind) const {
  if (kindOf(id) != kind)
    return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.kind != kind)
    return nullptr;
  return it->second.object;
}

std::shared_ptr<cfb::Storage> HandleTable::storage(uint32_t id) const {
  // The cast from void is sound because the add overload for this type is what stored the entry
  // under this kind.
  return std::static_pointer_cast<cfb::Storage>(find(id, Kind::Storage));
}

std::shared_ptr<cfb::Stream> HandleTable::stream(uint32_t id) const {
  return std::static_pointer_cast<cfb::Stream>(find(id, Kind::Stream));
}

std::shared_ptr<Enumerator> HandleTable::enumerator(uint32_t id) const {
  return std::static_pointer_cast<Enumerator>(find(id, Kind::Enumerator));
}

// The role must match too, so a disk root cannot be taken as a folder. Lookup and erase share one
// lock, so of two threads closing the same id only one gets the object.
std::shared_ptr<cfb::Storage> HandleTable::takeStorage(uint32_t id, Role role) {
  if (kindOf(id) != Kind::Storage)
    return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.kind != Kind::Storage || it->second.role != role)
    return nullptr;
  auto storage = std::static_pointer_cast<cfb::Storage>(std::move(it->second.object));
  entries_.erase(it);
  return storage;
}

std::shared_ptr<cfb::Stream> HandleTable::takeStream(uint32_t id) {
  if (kindOf(id) != Kind::Stream)
    return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.kind != Kind::Stream)
    return nullptr;
  auto stream = std::static_pointer_cast<cfb::Stream>(std::move(it->second.object));
  entries_.erase(it);
  return stream;
}

// Unlike takeStorage, this ignores the role and does not hand the object back.
bool HandleTable::remove(uint32_t id, Kind kind) {
  if (kindOf(id) != kind)
    return false;
  std::shared_ptr<void> doomed;  // destroyed after the lock is dropped
  std::lock_guard<std::mutex> guard(lock_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.kind != kind)
    return false;
  doomed = std::move(it->second.object);
  entries_.erase(it);
  return true;
}

}  // namespace docstore
