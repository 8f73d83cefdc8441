// Pieces that every routine family of the library uses.
#pragma once

#include "docstore.h"
#include "docstore_internal.h"
#include "handle_table.h"

#include <cfb/cfb.h>

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace docstore {

static_assert(DS_S_FALSE == cfb::kFalse && DS_E_FILENOTFOUND == cfb::kFileNotFound &&
                  DS_E_PATHNOTFOUND == cfb::kPathNotFound &&
                  DS_E_ACCESSDENIED == cfb::kAccessDenied &&
                  DS_E_INVALIDHANDLE == cfb::kInvalidHandle &&
                  DS_E_INSUFFICIENTMEMORY == cfb::kInsufficientMemory &&
                  DS_E_SHAREVIOLATION == cfb::kShareViolation &&
                  DS_E_FILEALREADYEXISTS == cfb::kFileAlreadyExists &&
                  DS_E_INVALIDPARAMETER == cfb::kInvalidParameter &&
                  DS_E_INVALIDHEADER == cfb::kInvalidHeader &&
                  DS_E_INVALIDNAME == cfb::kInvalidName &&
                  DS_E_DOCFILECORRUPT == cfb::kDocFileCorrupt,
              "the public status codes are the storage layer's");

// Longest path or new name, terminator excluded.
inline constexpr size_t kMaxPathLength = DS_MAX_PATH - 1;
// Folders a path may cross: the chain holds them and the start storage.
inline constexpr size_t kMaxFolders = DS_MAX_CHAIN - 1;

inline void setStatus(cfb::Status status) { ds_setLastResult(status); }

// Windows-1252 text to the storage layer's 16-bit names.
std::u16string widen(const char* text, size_t length);
// The same into out, whose room is kept.
void widenInto(const char* text, size_t length, std::u16string& out);
// The reverse, into a zero-padded field; a character the code page lacks
// becomes its replacement, '?'.
void narrow(const std::u16string& text, char* field, size_t fieldSize);
// A name with '?' in it that no element of parent has may be how an
// enumeration listed one whose name the code page cannot spell: the one
// element (and only one) that lists that way is meant.
// The name is changed in place.
void resolveName(cfb::Storage& parent, std::u16string& name);

// False, with the last result set and nothing touched, for a null path, a
// path of kMaxPathLength + 1 or more characters, or one that crosses more
// than maxFolders folders.
bool checkPath(const char* path, size_t maxFolders);
// The same for a single new name.
bool checkName(const char* name);

// Folders opened on the way to an element, outermost first. Whatever is
// still held when the chain goes away is released deepest first, committed
// before when commitOnRelease is set.
class FolderChain {
 public:
  FolderChain() = default;
  FolderChain(const FolderChain&) = delete;
  FolderChain& operator=(const FolderChain&) = delete;
  ~FolderChain() { release(); }

  bool commitOnRelease = true;

  // At most DS_MAX_CHAIN, as checkPath allows.
  void push(std::shared_ptr<cfb::Storage> folder) {
    assert(count_ < folders_.size());
    folders_[count_++] = std::move(folder);
  }
  size_t size() const { return count_; }
  const std::shared_ptr<cfb::Storage>& operator[](size_t i) const { return folders_[i]; }
  void release();
  // Gives the folders to the table as Role::Folder ids, outermost first,
  // into ids. On failure nothing is added and the chain keeps its folders.
  bool publish(uint32_t* ids);
  // After publish: the table holds them now.
  void disown() {
    while (count_ > 0)
      folders_[--count_].reset();
  }

 private:
  // Only the first count_ hold a folder.
  std::array<std::shared_ptr<cfb::Storage>, DS_MAX_CHAIN> folders_;
  size_t count_ = 0;
};

// Checks the path (nothing is touched when it fails checkPath), takes the
// storage startId names and opens each folder that the path crosses below it
// (open mode) into chain; the last component goes to name. Answers the start
// storage, or null with the last result set; the folders opened so far by a
// failed walk are released.
std::shared_ptr<cfb::Storage> walkPath(uint32_t startId, const char* path, size_t maxFolders,
                                       FolderChain& chain, std::u16string& name);

// The parts of a path that passed checkPath, widened: the folders it
// crosses into folders (room for kMaxFolders), their number into depth, the
// last part into name. False when a part has a '?', which only a walk that
// asks each folder (resolveName) can read.
bool splitPath(const char* path, std::u16string* folders, size_t& depth, std::u16string& name);

// The storage the walk ends in: the deepest folder, or start.
inline const std::shared_ptr<cfb::Storage>& parentOf(const std::shared_ptr<cfb::Storage>& start,
                                                     const FolderChain& chain) {
  return chain.size() == 0 ? start : chain[chain.size() - 1];
}

// Records the status and answers 1 for success, 0 otherwise.
inline int32_t answer(cfb::Status status) {
  setStatus(status);
  return status == cfb::kOk ? 1 : 0;
}

// A storage of any role from the table; null with the last result set when
// the id is not one.
std::shared_ptr<cfb::Storage> storageOf(uint32_t id);

// Writes all the bytes; a short write is a write fault.
cfb::Status writeAll(cfb::Stream& stream, const void* buf, uint32_t count);

// Commits and closes an element taken from the table; kInvalidHandle when
// there was none.
template <class Element>
cfb::Status commitAndClose(const std::shared_ptr<Element>& element) {
  if (!element)
    return cfb::kInvalidHandle;
  cfb::Status status = element->commit();
  element->close();
  return status;
}

// Releases the chain entries of a record from count-1 down to 1 (never the
// start storage); false when one of them was not a live folder. A count
// outside 1..DS_MAX_CHAIN is clamped.
bool releaseChain(const uint32_t* chain, uint32_t count);

// The element-status record of an element; nameId is its name word.
void fillStatus(const cfb::ElementStat& stat, uint32_t nameId, ElementStatusRec* out);

// Runs an exported routine so that nothing is thrown across the boundary.
template <class R, class F>
R guarded(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    setStatus(cfb::kInsufficientMemory);
  } catch (...) {
    setStatus(cfb::kInvalidFunction);
  }
  return failure;
}

}  // namespace docstore
