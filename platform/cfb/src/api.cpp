// Storage and Stream objects over a shared Document, and the entry points.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "document.h"
#include "file_store.h"

namespace cfb {

namespace {

using detail::Chain;
using detail::Document;

// Turns a failed allocation, or a container asked to grow past its limit, into a status, so that
// neither leaves the library as an exception. Other exceptions pass through.
template <typename F>
Status guarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return kInsufficientMemory;
  } catch (const std::length_error&) {
    return kInsufficientMemory;
  }
}

// What storages and streams share: the document, the entry, the state.
class Element {
 protected:
  Element(std::shared_ptr<Document> doc, uint32_t id) : doc_(std::move(doc)), id_(id) {}

  // Needs the document's lock. Closing the root sets no flag in the other elements; they learn of
  // it through isClosed and answer kReverted from then on.
  bool gone() const { return closed_ || doc_->isClosed(); }

  // Runs f under the document's lock, unless this object or the document
  // is closed.
  template <typename F>
  Status locked(F&& f) {
    // The mutex is not recursive, so f must not call locked, changed or a public method of an
    // element of this document. Code already under the lock calls change directly, as child does.
    std::lock_guard<std::mutex> lock(doc_->mutex);
    if (gone()) return kReverted;
    return guarded(f);
  }

  // The same for a change: all of it or none of it survives a crash.
  // A stream's own change that fails leaves its chain as the document
  // has it again.
  template <typename F>
  Status changed(F&& f, bool ownChain = false) {
    return locked([&] {
      Status s = change(*doc_, f);
      // Still under the lock, so no other call can alter the document between the failed change
      // and the reload.
      if (s != kOk && ownChain) reloadChain();
      return s;
    });
  }
  virtual void reloadChain() {}

  // Under the document's lock.
  template <typename F>
  static Status change(Document& doc, F&& f) {
    // When the change cannot begin, f does not run and endChange is not called.
    Status s = doc.beginChange();
    if (s != kOk) return s;
    try {
      s = f();
    } catch (...) {
      // A change once begun is ended on this path too, before the exception travels on to guarded,
      // which makes it kInsufficientMemory.
      doc.endChange(kInsufficientMemory);
      throw;
    }
    // The answer is endChange's, not f's: a change whose own work succeeded can still fail here.
    return doc.endChange(s);
  }

  // Closing the root closes the document and lets its store go.
  void release() {
    std::lock_guard<std::mutex> lock(doc_->mutex);
    if (closed_) return;
    closed_ = true;
    // Once the document is closed its entries are left alone; only this object's own flag is set.
    if (doc_->isClosed()) return;
    // Clearing the entry's open flag is what lets openable admit the element again. The root has
    // no such step, since the whole document goes with it.
    if (id_ == Document::kRootId)
      doc_->close();
    else
      doc_->entry(id_).open = false;
  }

  // Shared by every element, so the document and its mutex stay alive for a stream that outlasts
  // the root; its calls then answer kReverted instead of touching freed memory.
  std::shared_ptr<Document> doc_;
  uint32_t id_;
  bool closed_ = false;
};

class StreamImpl final : public Stream, private Element {
 public:
  StreamImpl(std::shared_ptr<Document> doc, uint32_t id, Chain chain)
      : Element(std::move(doc), id), chain_(std::move(chain)) {}
  // Nothing else holds the object any more, so closed_ needs no lock here.
  ~StreamImpl() override {
    if (!closed_) close();
  }

  Status read(void* buf, uint32_t count, uint32_t& got) override {
    got = 0;
    if (!buf && count) return kInvalidPointer;
    return locked([&] {
      size_t n = 0;
      Status s = doc_->readStream(id_, chain_, pos_, buf, count, n);
      // The position moves by what was read even when the status is an error, so it agrees with
      // got.
      pos_ += n;
      got = uint32_t(n);
      return s;
    });
  }

  Status write(const void* buf, uint32_t count, uint32_t& written) override {
    written = 0;
    if (!buf && count) return kInvalidPointer;
    // Written is either 0 or the full count, never a part, because the position and the count are
    // set only after writeStream has taken the whole buffer.
    const Status s = changed([&] {
      Status s = doc_->writeStream(id_, chain_, pos_, buf, count);
      if (s == kOk) {
        pos_ += count;
        written = count;
      }
      return s;
    }, true);
    // Stays set once a change has succeeded: a later failed write must not make commit skip the
    // durable point that the earlier one still needs.
    changedHere_ = changedHere_ || s == kOk;
    return s;
  }

  void reloadChain() override {
    // If the chain cannot be loaded, an empty one takes its place, so that the stream does not go
    // on with sectors the failed change had given it.
    if (doc_->loadChain(id_, chain_) != kOk) chain_ = Chain{};
  }

  Status seek(uint64_t offset) override {
    return locked([&] {
      pos_ = offset;
      return kOk;
    });
  }

  uint64_t position() override {
    // Has no status to answer with, so it does not check for closing: a closed stream still tells
    // its last position.
    std::lock_guard<std::mutex> lock(doc_->mutex);
    return pos_;
  }

  Status setSize(uint64_t size) override {
    // The position is not moved. After shrinking from 100 bytes to 10 with the position at 50, a
    // read gets nothing and a write at 50 extends the stream again.
    const Status s = changed([&] { return doc_->resizeStream(id_, chain_, size); }, true);
    changedHere_ = changedHere_ || s == kOk;
    return s;
  }

  Status stat(ElementStat& out) override {
    return locked([&] {
      doc_->fillStat(id_, out);
      return kOk;
    });
  }

  // After changes through this stream, the file itself holds them, as a
  // reader of its bytes expects once the item is done, and they are durable.
  Status commit() override {
    return locked([&] {
      if (!changedHere_) return kOk;
      Status s = doc_->writeBack();
      // Cleared only on success, so a commit that failed can be tried again.
      if (s == kOk) changedHere_ = false;
      return s;
    });
  }

  void close() override { release(); }

 private:
  Chain chain_;
  uint64_t pos_ = 0;
  bool changedHere_ = false;
};

class StorageImpl final : public Storage, private Element {
 public:
  StorageImpl(std::shared_ptr<Document> doc, uint32_t id) : Element(std::move(doc), id) {}
  ~StorageImpl() override {
    if (!closed_) close();
  }

  Status createStorage(const std::u16string& name, std::shared_ptr<Storage>& out) override {
    return child(name, ElementType::Storage, true, &out, nullptr);
  }
  Status openStorage(const std::u16string& name, std::shared_ptr<Storage>& out) override {
    return child(name, ElementType::Storage, false, &out, nullptr);
  }
  Status createStream(const std::u16string& name, std::shared_ptr<Stream>& out) override {
    return child(name, ElementType::Stream, true, nullptr, &out);
  }
  Status openStream(const std::u16string& name, std::shared_ptr<Stream>& out) override {
    return child(name, ElementType::Stream, false, nullptr, &out);
  }

  Status destroyElement(const std::u16string& name) override {
    return changed([&] { return doc_->destroyElement(id_, name); });
  }

  Status renameElement(const std::u16string& oldName, const std::u16string& newName) override {
    return changed([&] { return doc_->renameElement(id_, oldName, newName); });
  }

  Status enumerate(std::vector<ElementStat>& out) override {
    // Cleared ahead of the lock, so a closed storage leaves an empty list and not the caller's old
    // one.
    out.clear();
    return locked([&] {
      std::vector<uint32_t> ids;
      doc_->children(id_, ids);
      out.resize(ids.size());
      for (size_t i = 0; i < ids.size(); ++i) doc_->fillStat(ids[i], out[i]);
      return kOk;
    });
  }

  Status stat(ElementStat& out) override {
    return locked([&] {
      doc_->fillStat(id_, out);
      return kOk;
    });
  }

  Status copyTo(Storage& dest) override {
    // Only this library's own storages will do, since the copy works on the Document behind dest.
    auto* target = dynamic_cast<StorageImpl*>(&dest);
    if (!target) return kInvalidParameter;
    Document& from = *doc_;
    Document& to = *target->doc_;
    std::unique_lock<std::mutex> a(from.mutex, std::defer_lock);
    std::unique_lock<std::mutex> b(to.mutex, std::defer_lock);
    // Within one document there is a single mutex, and taking it twice would hang. For two,
    // std::lock avoids the deadlock of one thread copying from X to Y while another copies from Y
    // to X.
    if (&from == &to)
      a.lock();
    else
      std::lock(a, b);
    if (gone() || target->gone()) return kReverted;
    // A copy into itself or its own content would never end.
    if (&from == &to && from.contains(id_, target->id_)) return kAccessDenied;
    // Only the target document is changed, and the whole recursive copy is one change there. It
    // uses change and not changed because the locks are already held.
    return guarded([&] { return change(to, [&] { return from.copyChildren(id_, to, target->id_); }); });
  }

  Status replaceStream(const std::u16string& name, const void* buf, uint32_t count) override {
    if (!buf && count) return kInvalidPointer;
    return changed([&] { return doc_->replaceStream(id_, name, buf, count); });
  }

  Status replaceStreamBelow(const std::u16string* folders, size_t depth,
                            const std::u16string& name, const void* buf,
                            uint32_t count) override {
    if (!buf && count) return kInvalidPointer;
    return locked([&] {
      uint32_t at;
      Status s = descend(folders, depth, at);
      if (s != kOk) return s;
      // The change begins only after the path has been followed, so a wrong folder name costs no
      // journal work.
      return change(*doc_, [&] { return doc_->replaceStream(at, name, buf, count); });
    });
  }

  Status readStreamBelow(const std::u16string* folders, size_t depth, const std::u16string& name,
                         void* buf, uint32_t count) override {
    if (!buf && count) return kInvalidPointer;
    return locked([&] {
      uint32_t at, id;
      Status s = descend(folders, depth, at);
      if (s == kOk) s = doc_->find(at, name, id);
      if (s == kOk) s = openable(id, ElementType::Stream);
      if (s != kOk) return s;
      // The chain lives for this call only and the entry is never marked open, so there is nothing
      // to close afterwards.
      Chain chain;
      s = doc_->loadChain(id, chain);
      if (s != kOk) return s;
      size_t got = 0;
      return doc_->readStream(id, chain, 0, buf, count, got);
    });
  }

  // The root's commit makes everything written so far durable.
  Status commit() override {
    return locked([&] { return id_ == Document::kRootId ? doc_->sync() : kOk; });
  }

  void close() override { release(); }

 private:
  Status child(const std::u16string& name, ElementType type, bool create,
               std::shared_ptr<Storage>* storage, std::shared_ptr<Stream>* stream) {
    // Must come before the lock: dropping the caller's old object may close it, which takes the
    // same mutex. It also lets openStream be called twice for one name with the same pointer, as
    // the first stream is closed here.
    if (storage) storage->reset();
    if (stream) stream->reset();
    return locked([&] {
      uint32_t id;
      Chain chain;
      if (create) {
        // createElement fills in id. The chain stays empty, as a new stream has no content yet.
        Status s = change(*doc_, [&] { return doc_->createElement(id_, name, type, id); });
        if (s != kOk) return s;
      } else {
        Status s = doc_->find(id_, name, id);
        if (s == kOk) s = openable(id, type);
        if (s != kOk) return s;
        if (stream) {
          s = doc_->loadChain(id, chain);
          if (s != kOk) return s;
        }
      }
      if (storage)
        *storage = std::make_shared<StorageImpl>(doc_, id);
      else
        *stream = std::make_shared<StreamImpl>(doc_, id, std::move(chain));
      // Marked last, after the allocation that may throw; otherwise the element would stay open
      // with no object left to close it.
      doc_->entry(id).open = true;
      return kOk;
    });
  }

  // Under the lock: whether the element may be opened as that type.
  Status openable(uint32_t id, ElementType type) {
    const auto& entry = doc_->entry(id);
    // An element of the other type counts as missing: openStorage on a stream answers
    // kFileNotFound, even when that stream is open or damaged.
    if (entry.type != uint8_t(type)) return kFileNotFound;
    if (entry.open) return kAccessDenied;
    if (entry.damaged) return kDocFileCorrupt;
    return kOk;
  }

  // Under the lock: the storage the folder names lead to, each checked as
  // if it were opened.
  Status descend(const std::u16string* folders, size_t depth, uint32_t& at) {
    // With depth 0 the result is this storage itself, which is not put through openable, as it is
    // open already. A folder on the way that is open gives kAccessDenied.
    at = id_;
    for (size_t i = 0; i < depth; ++i) {
      uint32_t id;
      Status s = doc_->find(at, folders[i], id);
      if (s == kOk) s = openable(id, ElementType::Storage);
      if (s != kOk) return s;
      at = id;
    }
    return kOk;
  }
};

Status makeRoot(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal, bool create,
                bool readOnly, std::shared_ptr<Storage>& root, const detail::FileId& id = {}) {
  root.reset();
  if (!store) return kInvalidPointer;
  return guarded([&] {
    auto doc = std::make_shared<Document>();
    // Declared after doc, so that on failure the mutex is unlocked before the last reference to
    // the document, which owns it, goes away.
    std::lock_guard<std::mutex> lock(doc->mutex);
    doc->setFileId(id);
    Status s = create ? doc->create(std::move(store), std::move(journal))
                      : doc->load(std::move(store), std::move(journal), readOnly);
    if (s != kOk) return s;
    doc->entry(Document::kRootId).open = true;
    root = std::make_shared<StorageImpl>(doc, Document::kRootId);
    return kOk;
  });
}

Status openPath(const std::string& path, bool create, std::shared_ptr<Storage>& root) {
  // Lets go of a document the caller still held in root before the file is locked, so reopening
  // the same path through the same pointer need not meet its own lock.
  root.reset();
  std::shared_ptr<ByteStore> store, journal;
  bool readOnly = false;
  Status s = detail::FileByteStore::open(path, create, store, readOnly);
  if (s != kOk) return s;
  const struct stat& st = static_cast<detail::FileByteStore&>(*store).fileStat();
  // The journal lives beside the file itself, whatever link led to it.
  std::string real = path;
  // When the path cannot be resolved, it is used as given. A link /x/l.cfb to /d/a.cfb leads to
  // the journal beside a.cfb, so every link to the file finds the same one after a crash.
  if (char* r = ::realpath(path.c_str(), nullptr)) {
    real = r;
    ::free(r);
  }
  // Opened only while the document's lock is held, so the journal is ours.
  s = detail::JournalFile::open(journalPath(real), readOnly, st, journal);
  if (s != kOk) return s;
  // Device and inode identify the file whatever path led to it.
  return makeRoot(std::move(store), std::move(journal), create, readOnly, root,
                  {uint64_t(st.st_dev), uint64_t(st.st_ino)});
}

}  // namespace

// Hidden, so that folder listings and file dialogs do not offer it while
// its document is open.
std::string journalPath(const std::string& path) {
  // "/d/a.cfb" gives "/d/.a.cfb-journal"; without a slash the name starts at 0, and "a.cfb" gives
  // ".a.cfb-journal".
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + "." + path.substr(name) + "-journal";
}

Status createOn(std::shared_ptr<ByteStore> store, std::shared_ptr<Storage>& root) {
  return makeRoot(std::move(store), nullptr, true, false, root);
}

Status openOn(std::shared_ptr<ByteStore> store, std::shared_ptr<Storage>& root) {
  return makeRoot(std::move(store), nullptr, false, false, root);
}

Status createOn(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal,
                std::shared_ptr<Storage>& root) {
  return makeRoot(std::move(store), std::move(journal), true, false, root);
}

Status openOn(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal,
              std::shared_ptr<Storage>& root, bool readOnly) {
  return makeRoot(std::move(store), std::move(journal), false, readOnly, root);
}

Status createFile(const std::string& path, std::shared_ptr<Storage>& root) {
  return openPath(path, true, root);
}

Status openFile(const std::string& path, std::shared_ptr<Storage>& root) {
  return openPath(path, false, root);
}

}  // namespace cfb
