/*
 * Turns the byte paths and 32-bit ids of the C interface into storages, and turns wide names and
 * element facts back into the caller's fixed-size records. A path is first checked for length and
 * depth, then walked folder by folder from a start storage. The folders opened on the way gather
 * in a FolderChain, which is either released or published as ids in the handle table; releaseChain
 * later takes such ids back.
 */
#include "common.h"

#include <text/codepage.h>

#include <cstring>

namespace {
// Each thread's own: a worker's calls never change what the interface
// thread's GetResult answers.
thread_local uint32_t lastResult = 0;
}  // namespace

void ds_setLastResult(uint32_t status) { lastResult = status; }

uint32_t ds_lastResult() { return lastResult; }

extern "C" DOCSTORE_API uint32_t GetResult(void) { return ds_lastResult(); }

namespace docstore {

void widenInto(const char* text, size_t length, std::u16string& out) {
  out.resize(length);
  char16_t* wide = out.data();
  for (size_t i = 0; i < length; ++i) {
    // Paths are mostly ASCII, which widens as it stands.
    const auto byte = static_cast<uint8_t>(text[i]);
    wide[i] = byte < 0x80 ? char16_t(byte) : static_cast<char16_t>(text::cp1252ToUnicode(byte));
  }
}

std::u16string widen(const char* text, size_t length) {
  std::u16string wide;
  widenInto(text, length, wide);
  return wide;
}

// Characters outside the code page become '?', so different names can narrow to the same text;
// resolveName undoes this where it can. A field of 5 given "abcdef" holds "abcd" and a zero.
void narrow(const std::u16string& text, char* field, size_t fieldSize) {
  if (fieldSize == 0)
    return;
  std::memset(field, 0, fieldSize);
  size_t n = text.size() < fieldSize - 1 ? text.size() : fieldSize - 1;
  for (size_t i = 0; i < n; ++i) {
    int byte = text::unicodeToCp1252(text[i]);
    field[i] = byte < 0 ? '?' : static_cast<char>(byte);
  }
}

// Maps a name containing '?', as a caller may have got it from a listing, back to the child it was
// narrowed from. The name stays as given when enumeration fails or no single child fits.
void resolveName(cfb::Storage& parent, std::u16string& name) {
  if (name.find(u'?') == std::u16string::npos)
    return;
  std::vector<cfb::ElementStat> children;
  if (parent.enumerate(children) != cfb::kOk)
    return;
  const std::u16string* match = nullptr;
  char asListed[DS_MAX_PATH];
  char given[DS_MAX_PATH];
  narrow(name, given, sizeof given);
  for (const cfb::ElementStat& child : children) {
    // A child really bearing this name wins, even over a narrowed match found earlier in the loop.
    if (cfb::compareNames(child.name, name) == 0)
      return;
    narrow(child.name, asListed, sizeof asListed);
    if (text::equalNoCase(asListed, given)) {
      if (match)
        return;  // more than one: none is meant
      match = &child.name;
    }
  }
  if (match)
    name = *match;
}

bool checkPath(const char* path, size_t maxFolders) {
  if (!path) {
    setStatus(cfb::kInvalidParameter);
    return false;
  }
  // Bounded, so an unterminated buffer is never read far past the limit.
  size_t length = strnlen(path, kMaxPathLength + 1);
  size_t folders = 0;
  // Each backslash ends one folder, so "f\a" counts as 1.
  for (size_t i = 0; i < length; ++i)
    folders += path[i] == '\\';
  if (length > kMaxPathLength || folders > maxFolders) {
    setStatus(cfb::kInvalidName);
    return false;
  }
  return true;
}

bool checkName(const char* name) {
  if (!name) {
    setStatus(cfb::kInvalidParameter);
    return false;
  }
  if (strnlen(name, kMaxPathLength + 1) > kMaxPathLength) {
    setStatus(cfb::kInvalidName);
    return false;
  }
  return true;
}

void FolderChain::release() {
  while (count_ > 0) {
    // Last pushed goes first, so a folder is closed before the one it was opened from. Lowering
    // the count here makes a second release do nothing.
    std::shared_ptr<cfb::Storage> folder = std::move(folders_[--count_]);
    if (commitOnRelease)
      folder->commit();
    folder->close();
  }
}

bool FolderChain::publish(uint32_t* ids) {
  HandleTable& table = HandleTable::instance();
  for (size_t i = 0; i < count_; ++i) {
    ids[i] = table.add(folders_[i], Role::Folder);
    if (ids[i] == 0) {
      // All or nothing: the ids already added are withdrawn, from the latest back to the first.
      while (i-- > 0)
        table.takeStorage(ids[i], Role::Folder);
      setStatus(cfb::kInsufficientMemory);
      return false;
    }
  }
  return true;
}

// Splits without opening anything. The path must have passed checkPath, and the array needs room
// for every backslash in it. Answers false for a path with '?', since such a name can only be
// settled against a real parent, as walkPath does.
bool splitPath(const char* path, std::u16string* folders, size_t& depth, std::u16string& name) {
  const size_t length = std::strlen(path);
  if (std::memchr(path, '?', length))
    return false;
  depth = 0;
  for (size_t begin = 0;;) {
    const auto* slash = static_cast<const char*>(std::memchr(path + begin, '\\', length - begin));
    const size_t end = slash ? size_t(slash - path) : length;
    std::u16string& part = slash ? folders[depth++] : name;
    widenInto(path + begin, end - begin, part);
    if (!slash)
      return true;
    begin = end + 1;
  }
}

// Answers the start storage, with the opened folders in the chain and the last part in name. For
// "f\a" it opens f, pushes it and leaves "a" unopened for the caller.
std::shared_ptr<cfb::Storage> walkPath(uint32_t startId, const char* path, size_t maxFolders,
                                       FolderChain& chain, std::u16string& name) {
  if (!checkPath(path, maxFolders))
    return nullptr;
  std::shared_ptr<cfb::Storage> start = storageOf(startId);
  if (!start)
    return nullptr;
  setStatus(cfb::kOk);
  // A byte of the code page widens to a backslash only when it is one, so
  // the path parts where its bytes do.
  const size_t length = std::strlen(path);
  for (size_t begin = 0;;) {
    const auto* slash = static_cast<const char*>(std::memchr(path + begin, '\\', length - begin));
    const size_t end = slash ? size_t(slash - path) : length;
    cfb::Storage& parent = *parentOf(start, chain);
    widenInto(path + begin, end - begin, name);
    resolveName(parent, name);
    if (!slash)
      return start;
    std::shared_ptr<cfb::Storage> folder;
    cfb::Status status = parent.openStorage(name, folder);
    setStatus(status);
    if (status != cfb::kOk) {
      // Folders opened before the failing one are closed here, so a caller that gets null has none
      // left over.
      chain.release();
      return nullptr;
    }
    chain.push(std::move(folder));
    begin = end + 1;
  }
}

std::shared_ptr<cfb::Storage> storageOf(uint32_t id) {
  std::shared_ptr<cfb::Storage> storage = HandleTable::instance().storage(id);
  if (!storage)
    setStatus(cfb::kInvalidHandle);
  return storage;
}

cfb::Status writeAll(cfb::Stream& stream, const void* buf, uint32_t count) {
  uint32_t written = 0;
  cfb::Status status = stream.write(buf, count, written);
  // A short write that reports success still counts as a failure.
  if (status == cfb::kOk && written != count)
    status = cfb::kWriteFault;
  return status;
}

bool releaseChain(const uint32_t* chain, uint32_t count) {
  if (count > DS_MAX_CHAIN)
    count = DS_MAX_CHAIN;
  HandleTable& table = HandleTable::instance();
  bool ok = true;
  // Stops before word 0, the start storage, which the chain doesn't own: a count of 3 closes word
  // 2, then word 1. The close stands before "&& ok" so that one bad id doesn't keep the rest open.
  for (uint32_t i = count; i-- > 1;)
    ok = commitAndClose(table.takeStorage(chain[i], Role::Folder)) != cfb::kInvalidHandle && ok;
  return ok;
}

void fillStatus(const cfb::ElementStat& stat, uint32_t nameId, ElementStatusRec* out) {
  // Fields not set below, such as the access time and mode, read as zero.
  std::memset(out, 0, sizeof *out);
  out->name = nameId;
  out->type = static_cast<uint32_t>(stat.type);
  out->sizeLow = static_cast<uint32_t>(stat.size);
  out->sizeHigh = static_cast<uint32_t>(stat.size >> 32);
  out->mtimeLow = static_cast<uint32_t>(stat.mtime);
  out->mtimeHigh = static_cast<uint32_t>(stat.mtime >> 32);
  out->ctimeLow = static_cast<uint32_t>(stat.ctime);
  out->ctimeHigh = static_cast<uint32_t>(stat.ctime >> 32);
  std::memcpy(out->clsid, stat.clsid, sizeof out->clsid);
  out->stateBits = stat.stateBits;
}

}  // namespace docstore
