// Compound file binary format: documents made of storages (folders) and
// streams (items), on disk or in memory.
//
// Version 3 (512-byte sectors) is written; versions 3 and 4 are read.
// Without a journal, everything works in direct mode: when a call returns,
// its change is in the backing bytes and those bytes form a valid compound
// file. Each changing call is atomic: a document on disk keeps a journal
// beside the file itself (".<file>-journal", while it is open) that holds
// each change when its call returns; the file itself is brought up to date,
// and stays a valid compound file, at each durable point. The next open
// plays, before anything is read, a journal that a crash left valid and
// that was made for that very file by its owner. After a kill the
// document is as before the call in flight or as after it; after a power
// loss, as at its last durable point or after a later call. Closing the
// document, committing its root, or committing a stream changed through it,
// is a durable point; after the last, the file itself holds the changes
// while the journal stays to redo them, and the file reaches the medium at
// the next of the others.
// Opening reads only; a document without write permission opens read-only,
// and every changing call on it answers kAccessDenied.
// Damage is reported, never mended: a defect of the whole structure fails
// the open with kDocFileCorrupt; an element whose own entry or chain is
// damaged fails to open with kDocFileCorrupt, the others stay readable.
// Every element is opened exclusively: an open document, storage or stream
// cannot be opened a second time until it is closed.
// All objects of one document share one mutex, so a document may be used
// from several threads (one element by one thread at a time).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cfb {

// Status codes use the storage layer's own values.
using Status = uint32_t;
inline constexpr Status kOk = 0;
inline constexpr Status kFalse = 1;                      // S_FALSE
inline constexpr Status kInvalidFunction = 0x80030001;
inline constexpr Status kFileNotFound = 0x80030002;      // missing file or element
inline constexpr Status kPathNotFound = 0x80030003;
inline constexpr Status kTooManyOpenFiles = 0x80030004;
inline constexpr Status kAccessDenied = 0x80030005;      // element already open, or in use
inline constexpr Status kInvalidHandle = 0x80030006;
inline constexpr Status kInsufficientMemory = 0x80030008;
inline constexpr Status kInvalidPointer = 0x80030009;
inline constexpr Status kSeekError = 0x80030019;
inline constexpr Status kWriteFault = 0x8003001D;
inline constexpr Status kReadFault = 0x8003001E;
inline constexpr Status kShareViolation = 0x80030020;    // document held by another holder
inline constexpr Status kLockViolation = 0x80030021;
inline constexpr Status kFileAlreadyExists = 0x80030050;
inline constexpr Status kInvalidParameter = 0x80030057;
inline constexpr Status kMediumFull = 0x80030070;
inline constexpr Status kInvalidHeader = 0x800300FB;     // not a compound file
inline constexpr Status kInvalidName = 0x800300FC;
inline constexpr Status kReverted = 0x80030102;          // object already closed
inline constexpr Status kDocFileCorrupt = 0x80030109;    // structure damaged

// Directory entry object types of the format.
enum class ElementType : uint32_t { Storage = 1, Stream = 2, Root = 5 };

struct ElementStat {
  std::u16string name;
  ElementType type = ElementType::Stream;
  uint64_t size = 0;    // streams: byte length; storages: 0
  uint64_t ctime = 0;   // file times (100 ns since 1601); streams keep 0
  uint64_t mtime = 0;
  uint8_t clsid[16] = {};
  uint32_t stateBits = 0;
};

// Longest element name in UTF-16 units, terminator excluded.
inline constexpr size_t kMaxNameLength = 31;

// False when empty, too long, or containing '/', '\\', ':', '!' or NUL.
bool isValidName(const std::u16string& name);
// The format's order of sibling names: shorter first, then by upper case.
int compareNames(const std::u16string& a, const std::u16string& b);

// The bytes under a document (ILockBytes in the original platform).
class ByteStore {
 public:
  virtual ~ByteStore() = default;
  virtual Status readAt(uint64_t offset, void* buf, size_t count, size_t& got) = 0;
  virtual Status writeAt(uint64_t offset, const void* buf, size_t count) = 0;
  virtual Status size(uint64_t& out) = 0;
  virtual Status setSize(uint64_t size) = 0;
  virtual Status flush() = 0;
};

// A growable byte array.
class MemoryByteStore : public ByteStore {
 public:
  MemoryByteStore() = default;
  explicit MemoryByteStore(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Status readAt(uint64_t offset, void* buf, size_t count, size_t& got) override;
  Status writeAt(uint64_t offset, const void* buf, size_t count) override;
  Status size(uint64_t& out) override;
  Status setSize(uint64_t size) override;
  Status flush() override { return kOk; }
  // A copy of the current bytes.
  std::vector<uint8_t> bytes() const;

 private:
  std::vector<uint8_t> bytes_;
};

class Stream;

// A storage: the root of a document or a folder in it.
class Storage {
 public:
  virtual ~Storage() = default;
  // Create or replace: an existing element of that name (storage or stream)
  // is destroyed first; kAccessDenied when it (or anything in it) is open.
  virtual Status createStorage(const std::u16string& name, std::shared_ptr<Storage>& out) = 0;
  virtual Status openStorage(const std::u16string& name, std::shared_ptr<Storage>& out) = 0;
  virtual Status createStream(const std::u16string& name, std::shared_ptr<Stream>& out) = 0;
  virtual Status openStream(const std::u16string& name, std::shared_ptr<Stream>& out) = 0;
  // Creates or replaces a stream holding exactly count bytes, as one change:
  // after a crash the element is the old one or the new one, never a part.
  virtual Status replaceStream(const std::u16string& name, const void* buf, uint32_t count) = 0;
  // replaceStream in the storage that folders[0..depth) lead to below this
  // one, and the first count bytes of a stream there read into buf. Each
  // folder is crossed as openStorage would open it, with its answer when it
  // cannot be, but none is opened; the whole call holds the lock once.
  virtual Status replaceStreamBelow(const std::u16string* folders, size_t depth,
                                    const std::u16string& name, const void* buf,
                                    uint32_t count) = 0;
  virtual Status readStreamBelow(const std::u16string* folders, size_t depth,
                                 const std::u16string& name, void* buf, uint32_t count) = 0;
  // Deletes a storage with all its content, or a stream.
  virtual Status destroyElement(const std::u16string& name) = 0;
  // Within this storage; kFileAlreadyExists when newName is taken.
  virtual Status renameElement(const std::u16string& oldName, const std::u16string& newName) = 0;
  // The direct children, in directory order (a snapshot).
  virtual Status enumerate(std::vector<ElementStat>& out) = 0;
  virtual Status stat(ElementStat& out) = 0;
  // Copies every child of this storage, recursively, into dest.
  virtual Status copyTo(Storage& dest) = 0;
  // Direct mode: everything is already written; fails only when closed.
  // The root's commit also waits until the writes are durable.
  virtual Status commit() = 0;
  // Releases the element (closing the root closes the document and drops
  // its lock). Further calls answer kReverted. Idempotent.
  virtual void close() = 0;
};

class Stream {
 public:
  virtual ~Stream() = default;
  // From the current position, which advances. Reading at or past the end
  // succeeds with got < count.
  virtual Status read(void* buf, uint32_t count, uint32_t& got) = 0;
  virtual Status write(const void* buf, uint32_t count, uint32_t& written) = 0;
  // Any offset, also past the end; a write there extends the stream.
  virtual Status seek(uint64_t offset) = 0;
  virtual uint64_t position() = 0;
  virtual Status setSize(uint64_t size) = 0;
  virtual Status stat(ElementStat& out) = 0;
  // After a write or size change through this stream, a durable point
  // whose changes the file itself then holds; else nothing.
  virtual Status commit() = 0;
  virtual void close() = 0;
};

// Opening documents. Each answers the root storage.
// createFile replaces any file of that name, but only after it holds the
// exclusive lock, so a document open elsewhere is never wiped.
Status createFile(const std::string& path, std::shared_ptr<Storage>& root);
Status openFile(const std::string& path, std::shared_ptr<Storage>& root);
// An empty document built on the store (which it keeps alive).
Status createOn(std::shared_ptr<ByteStore> store, std::shared_ptr<Storage>& root);
// A document whose bytes are already in the store.
Status openOn(std::shared_ptr<ByteStore> store, std::shared_ptr<Storage>& root);
// The same with a rollback journal in its own store: a valid journal is
// played back before anything is read (onto a copy in memory when
// readOnly), and each change is journaled.
Status createOn(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal,
                std::shared_ptr<Storage>& root);
Status openOn(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal,
              std::shared_ptr<Storage>& root, bool readOnly = false);
// Where the journal of a disk document lives.
std::string journalPath(const std::string& path);

}  // namespace cfb
