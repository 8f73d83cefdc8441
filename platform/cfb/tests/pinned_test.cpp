// What the code leaves on the medium, held to what earlier releases left:
// the bytes of a document closed after a fixed run of changes (with a
// journal, without one, on disk), and what an open makes of a document and
// the undo journal that earlier releases left at every moment of a session
// (recorded in data/undo_journals.bin with the outcome they had then).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "recording_store.h"
#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;

uint64_t fnv(const std::vector<uint8_t>& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A storage's times come from the clock; they are left out of the hash.
uint64_t closedHash(std::vector<uint8_t> bytes) {
  RawDoc raw;
  std::string why;
  if (!parseRaw(bytes, raw, why)) return 0;
  for (uint32_t id = 0; id < raw.entries.size(); ++id)
    if (raw.entries[id].type == 1) std::memset(bytes.data() + raw.entryOffset(id) + 100, 0, 16);
  return fnv(bytes);
}

#define OK(call) ASSERT_EQ((call), kOk) << #call

void writeAt(Storage& st, const std::u16string& name, uint64_t at, const std::vector<uint8_t>& v) {
  std::shared_ptr<Stream> s;
  OK(st.openStream(name, s));
  OK(s->seek(at));
  uint32_t n = 0;
  OK(s->write(v.data(), uint32_t(v.size()), n));
  s->close();
}

void setSize(Storage& st, const std::u16string& name, uint64_t size) {
  std::shared_ptr<Stream> s;
  OK(st.openStream(name, s));
  OK(s->setSize(size));
  s->close();
}

// Items made, written in part, deleted, renamed, grown past the mini
// stream and shrunk back into it, a folder, a commit on the way.
void firstSession(Storage& root) {
  OK(putStream(root, u"a", pattern(120, 1)));
  OK(putStream(root, u"b", pattern(300, 2)));
  std::shared_ptr<Storage> f;
  OK(root.createStorage(u"f", f));
  OK(putStream(*f, u"inner", pattern(5000, 3)));
  OK(putStream(root, u"big", pattern(70000, 4)));
  for (int i = 0; i < 40; ++i) OK(putStream(root, u("n" + std::to_string(i)), pattern(120, 10 + i)));
  writeAt(root, u"a", 50, pattern(30, 5));
  OK(root.destroyElement(u"b"));
  OK(root.renameElement(u"a", u"c"));
  setSize(root, u"big", 3000);
  setSize(*f, u"inner", 9000);
  const std::vector<uint8_t> r = pattern(10, 6);
  OK(root.replaceStream(u"r", r.data(), uint32_t(r.size())));
  for (int i = 0; i < 40; i += 3) OK(root.destroyElement(u("n" + std::to_string(i))));
  OK(root.commit());
  OK(putStream(root, u"after", pattern(200, 7)));
  writeAt(root, u"big", 2000, pattern(8000, 8));
  f->close();
}

// Reopened: a mini item becomes a regular one, a folder goes, new items
// take the space it leaves.
void secondSession(Storage& root) {
  OK(putStream(root, u"c", pattern(4100, 9)));
  OK(root.destroyElement(u"f"));
  for (int i = 0; i < 12; ++i) OK(putStream(root, u("m" + std::to_string(i)), pattern(700, 60 + i)));
  setSize(root, u"c", 100);
}

struct Mode {
  const char* what;
  // Makes (first) or opens the document, runs the session, closes it and
  // answers its bytes.
  std::function<std::vector<uint8_t>(bool first, void (*session)(Storage&))> run;
};

TEST(Pinned, AClosedDocumentHoldsTheBytesEarlierReleasesWrote) {
  // Recorded from the releases before the journal kept changes ahead.
  constexpr uint64_t kAfterFirst = 6228947003546680635ull, kAfterSecond = 18281713752609558198ull;
  TempDir dir;
  const std::string path = dir.file("doc.cfb");
  auto mem = std::make_shared<MemoryByteStore>();
  auto journal = std::make_shared<MemoryByteStore>();
  const Mode modes[] = {
      {"in memory without a journal",
       [&](bool first, void (*session)(Storage&)) {
         std::shared_ptr<Storage> root;
         if (first) mem = std::make_shared<MemoryByteStore>();
         EXPECT_EQ(first ? createOn(mem, root) : openOn(mem, root), kOk);
         if (root) session(*root), root->close();
         return mem->bytes();
       }},
      {"in memory with a journal",
       [&](bool first, void (*session)(Storage&)) {
         std::shared_ptr<Storage> root;
         if (first) mem = std::make_shared<MemoryByteStore>(), journal = std::make_shared<MemoryByteStore>();
         EXPECT_EQ(first ? createOn(mem, journal, root) : openOn(mem, journal, root), kOk);
         if (root) session(*root), root->close();
         return mem->bytes();
       }},
      {"on disk",
       [&](bool first, void (*session)(Storage&)) {
         std::shared_ptr<Storage> root;
         EXPECT_EQ(first ? createFile(path, root) : openFile(path, root), kOk);
         if (root) session(*root), root->close();
         return readFile(path);
       }},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(closedHash(m.run(true, firstSession)), kAfterFirst);
    EXPECT_EQ(closedHash(m.run(false, secondSession)), kAfterSecond);
  }
}

// The recorded session: a document, the log of every write, size change
// and sync to the document (store 0) and its journal (store 1), and per
// moment of a crash what an open made of the two.
struct Recorded {
  std::vector<uint8_t> initial;
  std::vector<StoreOp> log;
  struct Case {
    uint32_t cut;
    uint8_t model;
    Status rwStatus;
    uint64_t rwHash, rwJournal;
    Status roStatus;
    uint64_t roDigest;
  };
  std::vector<Case> cases;
};

constexpr char kRecordedMagic[8] = {'C', 'F', 'B', 'P', 'I', 'N', '1', 0};

// What an open makes of a document and its journal: read-write, the bytes
// left in both; read-only, what it reads and that it leaves both alone.
Recorded::Case outcomeOf(const std::vector<uint8_t>& doc, const std::vector<uint8_t>& jrnl) {
  Recorded::Case c{};
  auto digest = [](Storage& root) {
    std::vector<uint8_t> all;
    std::function<void(Storage&, const std::string&)> walk = [&](Storage& st, const std::string& at) {
      std::vector<ElementStat> list;
      if (st.enumerate(list) != kOk) return all.push_back(0xEE);
      for (const auto& e : list) {
        const std::string name = at + narrow(e.name);
        all.insert(all.end(), name.begin(), name.end());
        std::shared_ptr<Storage> sub;
        std::vector<uint8_t> bytes;
        if (e.type != ElementType::Storage) {
          if (!getStream(st, e.name, bytes)) bytes = {0xEE};
          all.insert(all.end(), bytes.begin(), bytes.end());
        } else if (st.openStorage(e.name, sub) == kOk) {
          walk(*sub, name + "\\");
        } else {
          all.push_back(0xEE);
        }
      }
    };
    walk(root, "");
    return fnv(all);
  };
  {
    auto store = std::make_shared<MemoryByteStore>(doc);
    auto journal = std::make_shared<MemoryByteStore>(jrnl);
    std::shared_ptr<Storage> root;
    c.roStatus = openOn(store, journal, root, true);
    if (c.roStatus == kOk) c.roDigest = digest(*root);
    if (store->bytes() != doc || journal->bytes() != jrnl) c.roDigest ^= 1;
  }
  auto store = std::make_shared<MemoryByteStore>(doc);
  auto journal = std::make_shared<MemoryByteStore>(jrnl);
  std::shared_ptr<Storage> root;
  c.rwStatus = openOn(store, journal, root);
  c.rwHash = fnv(store->bytes());
  c.rwJournal = journal->bytes().size();
  return c;
}

bool readRecorded(const std::vector<uint8_t>& b, Recorded& out) {
  size_t at = 0;
  auto need = [&](size_t n) { return b.size() - at >= n; };
  auto u8 = [&] { return b[at++]; };
  auto u32 = [&] { uint32_t v = get32(b, at); at += 4; return v; };
  auto u64 = [&] { uint64_t lo = u32(); return lo | uint64_t(u32()) << 32; };
  auto bytes = [&](std::vector<uint8_t>& v) {
    if (!need(4)) return false;
    const uint32_t n = u32();
    if (!need(n)) return false;
    v.assign(b.begin() + long(at), b.begin() + long(at + n));
    at += n;
    return true;
  };
  if (!need(8) || std::memcmp(b.data(), kRecordedMagic, 8) != 0) return false;
  at = 8;
  if (!bytes(out.initial) || !need(4)) return false;
  for (uint32_t n = u32(); n > 0; --n) {
    if (!need(10)) return false;
    StoreOp op{StoreOp::Kind(u8()), 0, 0, {}};
    op.store = u8();
    op.at = u64();
    if (!bytes(op.bytes)) return false;
    out.log.push_back(std::move(op));
  }
  if (!need(4)) return false;
  for (uint32_t n = u32(); n > 0; --n) {
    if (!need(37)) return false;
    Recorded::Case c{};
    c.cut = u32();
    c.model = u8();
    c.rwStatus = u32();
    c.rwHash = u64();
    c.rwJournal = u64();
    c.roStatus = u32();
    c.roDigest = u64();
    out.cases.push_back(c);
  }
  return at == b.size();
}

// Models past the crash models: the journal beside the document as it was
// before the session, which it was not made for.
constexpr uint8_t kBesideTheFirstDocument = 3;

std::vector<uint8_t> documentAt(const Recorded& rec, const Recorded::Case& c) {
  if (c.model == kBesideTheFirstDocument) return rec.initial;
  return rebuild(rec.initial, rec.log, c.cut, 0, CrashModel(c.model));
}

std::vector<uint8_t> journalAt(const Recorded& rec, const Recorded::Case& c) {
  const auto model = c.model == kBesideTheFirstDocument ? CrashModel::KeepAll : CrashModel(c.model);
  return rebuild({}, rec.log, c.cut, 1, model);
}

TEST(Pinned, AnUndoJournalLeftByEarlierReleasesIsPlayedOrRefusedAsThen) {
  Recorded rec;
  ASSERT_TRUE(readRecorded(readFile(CFB_SOURCE_DIR "/data/undo_journals.bin"), rec));
  ASSERT_GT(rec.cases.size(), 100u);
  for (const Recorded::Case& want : rec.cases) {
    SCOPED_TRACE("crash after operation " + std::to_string(want.cut) + ", model " +
                 std::to_string(want.model));
    const Recorded::Case got = outcomeOf(documentAt(rec, want), journalAt(rec, want));
    EXPECT_EQ(got.rwStatus, want.rwStatus);
    EXPECT_EQ(got.rwHash, want.rwHash);
    EXPECT_EQ(got.rwJournal, want.rwJournal);
    EXPECT_EQ(got.roStatus, want.roStatus);
    EXPECT_EQ(got.roDigest, want.roDigest);
  }
}

}  // namespace
}  // namespace cfbtest
