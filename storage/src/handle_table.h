// The ids that the routines hand out in their 32-bit words.
//
// Every object a caller may name (documents, folders, items, enumerators,
// the allocator references, the names delivered by an enumeration and the
// byte arrays of memory documents) lives in one table under a 32-bit id.
// The low three bits of an id tell its kind, the rest is a counter that only
// wraps after 2^29 ids, so an id is never 0, is not reused soon, and an id of
// one kind is never taken for another.
#pragma once

#include <cfb/cfb.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace docstore {

enum class Kind : uint32_t {
  Storage = 1,
  Stream = 2,
  Enumerator = 3,
  Allocator = 4,
  Name = 5,
  Bytes = 6,
};

// What a storage id stands for; only a folder may be released through a chain.
enum class Role : uint8_t { Folder, DiskRoot, MemoryRoot };

// The snapshot of a folder's direct elements and the place reached in it.
struct Enumerator {
  std::mutex lock;
  std::vector<cfb::ElementStat> elements;
  size_t next = 0;
};

// A counted reference to the allocator of enumeration names. The names are
// table entries of their own, so it carries no state.
struct Allocator {};

class HandleTable {
 public:
  static HandleTable& instance();

  // 0 when the table cannot grow.
  uint32_t add(std::shared_ptr<cfb::Storage> storage, Role role) noexcept;
  uint32_t add(std::shared_ptr<cfb::Stream> stream) noexcept;
  uint32_t add(std::shared_ptr<Enumerator> enumerator) noexcept;
  uint32_t add(std::shared_ptr<Allocator> allocator) noexcept;
  uint32_t add(std::shared_ptr<std::u16string> name) noexcept;
  uint32_t add(std::shared_ptr<cfb::MemoryByteStore> bytes) noexcept;

  // Null when the id is not a live object of that kind; a storage of any role.
  std::shared_ptr<cfb::Storage> storage(uint32_t id) const;
  std::shared_ptr<cfb::Stream> stream(uint32_t id) const;
  std::shared_ptr<Enumerator> enumerator(uint32_t id) const;

  // Remove the entry and answer its object; null (and nothing removed) when
  // the id is not live or not of that kind and role.
  std::shared_ptr<cfb::Storage> takeStorage(uint32_t id, Role role);
  std::shared_ptr<cfb::Stream> takeStream(uint32_t id);
  bool remove(uint32_t id, Kind kind);

  static Kind kindOf(uint32_t id) { return static_cast<Kind>(id & 7u); }

 private:
  struct Entry {
    Kind kind;
    Role role;
    std::shared_ptr<void> object;
  };

  HandleTable() = default;
  uint32_t insert(Kind kind, Role role, std::shared_ptr<void> object) noexcept;
  std::shared_ptr<void> find(uint32_t id, Kind kind) const;

  mutable std::mutex lock_;
  std::unordered_map<uint32_t, Entry> entries_;
  uint32_t counter_ = 0;
};

}  // namespace docstore
