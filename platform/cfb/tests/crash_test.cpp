// Every changing call survives a crash at any write: rebuilt as the medium
// would hold it after the crash, the document opens, and it is as before
// the call or as after it, everywhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "recording_store.h"
#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;

using Model = std::map<std::string, std::string>;  // path -> size and hash ("/" for a folder)

// The whole document, or an empty model with the reason in "!".
Model readModel(Storage& root) {
  Model m;
  std::function<bool(Storage&, const std::string&)> walk = [&](Storage& st,
                                                               const std::string& prefix) {
    std::vector<ElementStat> list;
    if (st.enumerate(list) != kOk) return false;
    for (const auto& e : list) {
      std::string path = prefix + narrow(e.name);
      if (e.type == ElementType::Storage) {
        std::shared_ptr<Storage> sub;
        if (st.openStorage(e.name, sub) != kOk) return false;
        m[path] = "/";
        if (!walk(*sub, path + "\\")) return false;
        continue;
      }
      std::vector<uint8_t> data;
      if (!getStream(st, e.name, data) || data.size() != e.size) return false;
      // Size and a hash keep failure messages short.
      uint64_t h = 1469598103934665603ull;
      for (uint8_t c : data) h = (h ^ c) * 1099511628211ull;
      m[path] = std::to_string(data.size()) + ":" + std::to_string(h);
    }
    return true;
  };
  if (!walk(root, "")) return {{"!", "unreadable"}};
  return m;
}

// The document in these bytes, opened without a journal.
Model modelOf(const std::vector<uint8_t>& bytes) {
  std::shared_ptr<Storage> root;
  if (openOn(std::make_shared<MemoryByteStore>(bytes), root) != kOk) return {{"!", "does not open"}};
  return readModel(*root);
}

// The document in these bytes, opened with what the journal beside it
// holds played.
Model modelAfterCrash(const std::vector<uint8_t>& file, const std::vector<uint8_t>& journal) {
  std::shared_ptr<Storage> root;
  if (openOn(std::make_shared<MemoryByteStore>(file), std::make_shared<MemoryByteStore>(journal), root) != kOk)
    return {{"!", "does not open"}};
  Model m = readModel(*root);
  root->close();
  return m;
}

// Which of `states` that document is: -1 when it does not open, -2 when it
// is none of them.
long stateAfterCrash(const std::vector<Model>& states, const std::vector<uint8_t>& file,
                     const std::vector<uint8_t>& journal) {
  const Model found = modelAfterCrash(file, journal);
  if (found.count("!") && found.at("!") == "does not open") return -1;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i] == found) return long(i);
  return -2;
}

// A document and its journal over stores that log every operation into
// one log, from which the medium after a crash is rebuilt.
struct Logged {
  explicit Logged(const std::vector<uint8_t>& base, const std::vector<uint8_t>& hot = {})
      : main(std::make_shared<RecordingStore>(0, base, log)),
        journal(std::make_shared<RecordingStore>(1, hot, log)) {}
  Status open() { return openOn(main, journal, root); }
  std::shared_ptr<std::vector<StoreOp>> log = std::make_shared<std::vector<StoreOp>>();
  std::shared_ptr<RecordingStore> main, journal;
  std::shared_ptr<Storage> root;
};

std::vector<uint8_t> baseDocument() {
  auto store = std::make_shared<MemoryByteStore>();
  std::shared_ptr<Storage> root, f, g;
  EXPECT_EQ(createOn(store, root), kOk);
  EXPECT_EQ(putStream(*root, u"small", pattern(300, 1)), kOk);
  EXPECT_EQ(putStream(*root, u"big", pattern(9000, 2)), kOk);
  EXPECT_EQ(putStream(*root, u"edge", pattern(4000, 3)), kOk);
  EXPECT_EQ(root->createStorage(u"folder", f), kOk);
  EXPECT_EQ(putStream(*f, u"inner", pattern(700, 4)), kOk);
  EXPECT_EQ(putStream(*f, u"large", pattern(20000, 5)), kOk);
  EXPECT_EQ(f->createStorage(u"deep", g), kOk);
  EXPECT_EQ(putStream(*g, u"leaf", pattern(64, 6)), kOk);
  for (int i = 0; i < 12; ++i)  // enough siblings for rotations
    EXPECT_EQ(putStream(*root, u("n" + std::to_string(i)), pattern(50 + i, 10 + i)), kOk);
  g->close();
  f->close();
  EXPECT_EQ(root->createStorage(u"target", f), kOk);
  f->close();
  // Regular items that a copy of "smalls" replaces by small ones, more
  // than the mini stream has room for.
  EXPECT_EQ(root->createStorage(u"over", f), kOk);
  EXPECT_EQ(putStream(*f, u"s1", pattern(3000, 30)), kOk);
  EXPECT_EQ(putStream(*f, u"s2", pattern(5000, 31)), kOk);
  f->close();
  EXPECT_EQ(root->createStorage(u"smalls", f), kOk);
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(putStream(*f, u("s" + std::to_string(i)), pattern(1000, 40 + i)), kOk);
  f->close();
  root->close();
  return store->bytes();
}

Status writeAt(Storage& st, const std::u16string& name, uint64_t at, const std::vector<uint8_t>& v) {
  std::shared_ptr<Stream> s;
  Status r = st.openStream(name, s);
  if (r != kOk) return r;
  if ((r = s->seek(at)) != kOk) return r;
  uint32_t w = 0;
  return s->write(v.data(), uint32_t(v.size()), w);
}

struct Change {
  const char* what;
  std::function<Status(Storage&)> run;
};

const Change kChanges[] = {
    {"create a small item", [](Storage& r) { return r.replaceStream(u"fresh", pattern(200, 50).data(), 200); }},
    {"create a large item", [](Storage& r) { return r.replaceStream(u"fresh", pattern(30000, 51).data(), 30000); }},
    {"replace small by large across the cut-off",
     [](Storage& r) { return r.replaceStream(u"small", pattern(6000, 52).data(), 6000); }},
    {"replace large by small across the cut-off",
     [](Storage& r) { return r.replaceStream(u"big", pattern(100, 53).data(), 100); }},
    {"overwrite inside a large item", [](Storage& r) { return writeAt(r, u"big", 1000, pattern(1500, 54)); }},
    {"overwrite inside a small item", [](Storage& r) { return writeAt(r, u"small", 10, pattern(100, 55)); }},
    {"extend across the cut-off", [](Storage& r) { return writeAt(r, u"edge", 4000, pattern(900, 56)); }},
    {"extend a large item", [](Storage& r) { return writeAt(r, u"big", 9000, pattern(5000, 57)); }},
    {"shrink an item",
     [](Storage& r) {
       std::shared_ptr<Stream> s;
       Status st = r.openStream(u"big", s);
       return st == kOk ? s->setSize(10) : st;
     }},
    {"destroy an item", [](Storage& r) { return r.destroyElement(u"n5"); }},
    {"destroy a folder with content", [](Storage& r) { return r.destroyElement(u"folder"); }},
    {"rename", [](Storage& r) { return r.renameElement(u"n3", u"a much longer name"); }},
    {"create a folder",
     [](Storage& r) {
       std::shared_ptr<Storage> f;
       return r.createStorage(u"new folder", f);
     }},
    {"replace a folder by an empty one",
     [](Storage& r) {
       std::shared_ptr<Storage> f;
       return r.createStorage(u"folder", f);
     }},
    {"destroy a nested folder",
     [](Storage& r) {
       std::shared_ptr<Storage> f;
       Status s = r.openStorage(u"folder", f);
       return s == kOk ? f->destroyElement(u"deep") : s;
     }},
    {"copy a folder into another",
     [](Storage& r) {
       std::shared_ptr<Storage> f, g;
       Status s = r.openStorage(u"folder", f);
       if (s == kOk) s = r.openStorage(u"target", g);
       return s == kOk ? f->copyTo(*g) : s;
     }},
    {"copy a folder over items of the same names",
     [](Storage& r) {
       std::shared_ptr<Storage> f, g;
       Status s = r.openStorage(u"smalls", f);
       if (s == kOk) s = r.openStorage(u"over", g);
       return s == kOk ? f->copyTo(*g) : s;
     }},
};

const Change& changeNamed(const std::string& what) {
  for (const Change& c : kChanges)
    if (what == c.what) return c;
  throw std::invalid_argument(what);
}

TEST(Crash, EveryChangeIsWholeOrAbsentAtEveryWrite) {
  const std::vector<uint8_t> base = baseDocument();
  const Model before = modelOf(base);
  ASSERT_EQ(before.count("!"), 0u);
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.what);
    auto log = std::make_shared<std::vector<StoreOp>>();
    auto main = std::make_shared<RecordingStore>(0, base, log);
    auto journal = std::make_shared<RecordingStore>(1, std::vector<uint8_t>{}, log);
    std::shared_ptr<Storage> root;
    ASSERT_EQ(openOn(main, journal, root), kOk);
    EXPECT_TRUE(log->empty()) << "opening wrote";
    ASSERT_EQ(change.run(*root), kOk);
    const Model after = readModel(*root);
    root->close();
    ASSERT_NE(after, before);
    ASSERT_EQ(after.count("!"), 0u);
    ASSERT_EQ(modelOf(main->bytes()), after);

    int asBefore = 0, asAfter = 0;
    for (size_t k = 0; k <= log->size(); ++k) {
      for (CrashModel model : {CrashModel::KeepAll, CrashModel::LoseUnsynced, CrashModel::TearLast}) {
        SCOPED_TRACE("crash after " + std::to_string(k) + " of " + std::to_string(log->size()) +
                     " operations, model " + std::to_string(int(model)));
        auto m = std::make_shared<MemoryByteStore>(rebuild(base, *log, k, 0, model));
        auto j = std::make_shared<MemoryByteStore>(rebuild({}, *log, k, 1, model));
        std::shared_ptr<Storage> r;
        ASSERT_EQ(openOn(m, j, r), kOk);
        const Model found = readModel(*r);
        r->close();
        if (found == before) {
          ++asBefore;
        } else {
          ASSERT_EQ(found, after) << "neither before nor after";
          ++asAfter;
        }
        // What other readers open: the played-back file stands alone.
        RawDoc raw;
        std::string why;
        ASSERT_TRUE(parseRaw(m->bytes(), raw, why)) << why;
        if (model == CrashModel::LoseUnsynced && k < log->size()) {
          // Nothing of the change was made durable before the close did it.
          bool synced = false;
          for (size_t i = 0; i < k; ++i) synced |= (*log)[i].kind == StoreOp::Sync;
          if (!synced) {
            EXPECT_EQ(found, before);
          }
        }
      }
    }
    EXPECT_GT(asBefore, 0);
    EXPECT_GT(asAfter, 0);
  }
}

// A journal left by a crash is played back even when the document may
// only be read: onto a copy, with the file and the journal left as they are.
TEST(Crash, AReadOnlyOpenReadsThroughAHotJournal) {
  const std::vector<uint8_t> base = baseDocument();
  auto log = std::make_shared<std::vector<StoreOp>>();
  auto main = std::make_shared<RecordingStore>(0, base, log);
  auto journal = std::make_shared<RecordingStore>(1, std::vector<uint8_t>{}, log);
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(main, journal, root), kOk);
  Model before = readModel(*root);
  ASSERT_EQ(root->replaceStream(u"small", pattern(7000, 9).data(), 7000), kOk);
  root->close();
  // Crash just before the journal was invalidated: the file holds the
  // change, the journal still holds the old blocks.
  size_t last = 0;
  for (size_t i = 0; i < log->size(); ++i)
    if ((*log)[i].store == 1 && (*log)[i].kind == StoreOp::Write) last = i;
  const std::vector<uint8_t> file = rebuild(base, *log, last, 0, CrashModel::KeepAll);
  const std::vector<uint8_t> hot = rebuild({}, *log, last, 1, CrashModel::KeepAll);
  auto m = std::make_shared<MemoryByteStore>(file);
  auto j = std::make_shared<MemoryByteStore>(hot);
  ASSERT_EQ(openOn(m, j, root, true), kOk);
  EXPECT_EQ(readModel(*root), before);
  std::shared_ptr<Stream> s;
  EXPECT_EQ(root->createStream(u"x", s), kAccessDenied);
  root->close();
  EXPECT_EQ(m->bytes(), file);
  EXPECT_EQ(j->bytes(), hot);
}

}  // namespace
}  // namespace cfbtest

namespace cfbtest {
namespace {

// A medium that fills up at a given size; with `takesPart`, a write that
// does not fit leaves the bytes that did, as a file's write does.
class FullStore final : public ByteStore {
 public:
  FullStore(std::vector<uint8_t> bytes, uint64_t limit) : mem_(std::move(bytes)), limit_(limit) {}
  bool takesPart = false;
  void setLimit(uint64_t limit) { limit_ = limit; }
  Status readAt(uint64_t offset, void* buf, size_t count, size_t& got) override {
    return mem_.readAt(offset, buf, count, got);
  }
  Status writeAt(uint64_t offset, const void* buf, size_t count) override {
    if (offset + count <= limit_) return mem_.writeAt(offset, buf, count);
    if (takesPart && offset < limit_) mem_.writeAt(offset, buf, size_t(limit_ - offset));
    return kMediumFull;
  }
  Status size(uint64_t& out) override { return mem_.size(out); }
  Status setSize(uint64_t size) override { return size > limit_ ? kMediumFull : mem_.setSize(size); }
  Status flush() override { return kOk; }
  std::vector<uint8_t> bytes() const { return mem_.bytes(); }

 private:
  MemoryByteStore mem_;
  uint64_t limit_;
};

TEST(Crash, AReplacementThatDoesNotFitKeepsTheOldItem) {
  const std::vector<uint8_t> base = baseDocument();
  const Model before = modelOf(base);
  for (bool journaled : {true, false}) {
    SCOPED_TRACE(journaled ? "with a journal" : "in memory");
    auto store = std::make_shared<FullStore>(base, base.size() + 2048);
    auto journal = std::make_shared<MemoryByteStore>();
    std::shared_ptr<Storage> root;
    ASSERT_EQ(journaled ? openOn(store, journal, root) : openOn(store, root), kOk);
    const std::vector<uint8_t> huge = pattern(100000, 77);
    EXPECT_EQ(root->replaceStream(u"big", huge.data(), uint32_t(huge.size())), kMediumFull);
    std::vector<uint8_t> got;
    EXPECT_TRUE(getStream(*root, u"big", got) && got == pattern(9000, 2));
    root->close();
    ASSERT_EQ(openOn(std::make_shared<MemoryByteStore>(store->bytes()),
                     std::make_shared<MemoryByteStore>(journal->bytes()), root),
              kOk);
    EXPECT_EQ(readModel(*root), before);
  }
}

}  // namespace
}  // namespace cfbtest

namespace cfbtest {
namespace {

// A session of changes with a commit among them, cut by a power loss after
// any operation, keeping none or a random part of what was not yet synced:
// the document opens whole, at its last durable state or at the state after
// a later change, never at a mix. A kill keeps the guarantee of before or
// after the change in flight.
TEST(Crash, APowerLossLeavesTheLastDurableStateOrALaterOne) {
  const std::vector<uint8_t> base = baseDocument();
  const char* const session[] = {
      "create a small item", "overwrite inside a large item", nullptr /* commit */,
      "replace small by large across the cut-off", "copy a folder over items of the same names",
      "destroy a folder with content", "rename", "overwrite inside a small item",
      "create a large item"};
  auto log = std::make_shared<std::vector<StoreOp>>();
  auto main = std::make_shared<RecordingStore>(0, base, log);
  auto journal = std::make_shared<RecordingStore>(1, std::vector<uint8_t>{}, log);
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(main, journal, root), kOk);
  std::vector<Model> states{readModel(*root)};
  std::vector<size_t> ends;  // log size when each change returned
  for (const char* what : session) {
    if (!what) {
      ASSERT_EQ(root->commit(), kOk);
      continue;
    }
    ASSERT_EQ(changeNamed(what).run(*root), kOk) << what;
    ends.push_back(log->size());
    states.push_back(readModel(*root));
    ASSERT_EQ(states.back().count("!"), 0u);
  }
  root->close();
  const size_t n = ends.size();
  auto doneBy = [&](size_t k) { return size_t(std::upper_bound(ends.begin(), ends.end(), k) - ends.begin()); };

  std::mt19937 rng(4242);
  int later = 0;
  for (size_t k = 0; k <= log->size(); ++k) {
    const size_t done = doneBy(k), last = std::min(done + 1, n);
    size_t durable = 0;
    for (size_t i = 0; i < k; ++i)
      if ((*log)[i].store == 0 && (*log)[i].kind == StoreOp::Sync) durable = doneBy(i);
    auto stateOf = [&](const std::vector<uint8_t>& m, const std::vector<uint8_t>& j) {
      return stateAfterCrash(states, m, j);
    };
    SCOPED_TRACE("crash after " + std::to_string(k) + " of " + std::to_string(log->size()) +
                 " operations, " + std::to_string(done) + " changes done, " +
                 std::to_string(durable) + " durable");
    for (CrashModel model : {CrashModel::KeepAll, CrashModel::TearLast}) {
      const long got = stateOf(rebuild(base, *log, k, 0, model), rebuild({}, *log, k, 1, model));
      // A write torn by the kill was still in flight, and so was its change.
      const size_t whole = model == CrashModel::TearLast && k > 0 ? doneBy(k - 1) : done;
      EXPECT_TRUE(got == long(whole) || got == long(std::min(whole + 1, n))) << "killed: state " << got;
    }
    for (int round = 0; round < 7; ++round) {
      std::bernoulli_distribution half(0.5);
      std::vector<bool> keep(k);
      for (size_t i = 0; i < k; ++i) keep[i] = round > 0 && half(rng);
      auto keeps = [&](size_t i) { return bool(keep[i]); };
      const long got = stateOf(rebuildKeeping(base, *log, k, 0, keeps), rebuildKeeping({}, *log, k, 1, keeps));
      ASSERT_TRUE(got >= long(durable) && got <= long(last))
          << "power lost, round " << round << ": state " << got;
      if (got > long(durable)) ++later;
    }
  }
  EXPECT_GT(later, 0);
}

// Small changes stay cheap: the first change after a durable point syncs
// the journal once, the next ones not at all, and the document is synced
// only by a commit.
TEST(Crash, ASmallChangeSyncsAtMostOnce) {
  auto log = std::make_shared<std::vector<StoreOp>>();
  auto main = std::make_shared<RecordingStore>(0, baseDocument(), log);
  auto journal = std::make_shared<RecordingStore>(1, std::vector<uint8_t>{}, log);
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(main, journal, root), kOk);
  auto syncsOf = [&](const std::function<Status()>& f) {
    const size_t from = log->size();
    EXPECT_EQ(f(), kOk);
    int n = 0;
    for (size_t i = from; i < log->size(); ++i) n += (*log)[i].kind == StoreOp::Sync;
    return n;
  };
  const std::vector<uint8_t> v = pattern(120, 3);
  auto item = [&](int i) {
    return [&, i] { return root->replaceStream(u("a" + std::to_string(i)), v.data(), 120); };
  };
  // A sync only when a change first overwrites blocks of the durable
  // state (here: the metadata it holds); blocks free then need none.
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(baseDocument(), raw, why)) << why;
  const size_t metadata = 1 + raw.fatSectors.size() + raw.dirSectors.size() + raw.miniFatSectors.size();
  int total = 0;
  for (int i = 0; i < 60; ++i) {
    const int n = syncsOf(item(i));
    EXPECT_LE(n, 1) << i;
    total += n;
  }
  EXPECT_LE(size_t(total), metadata);
  EXPECT_EQ(syncsOf(item(3)), 0);
  // The journal's records, the document, the journal's end.
  EXPECT_EQ(syncsOf([&] { return root->commit(); }), 3);
  EXPECT_LE(syncsOf(item(70)), 1);
  root->close();
}

// A stream's commit after changes through it is a durable point: the file
// itself then holds them, whoever reads its bytes, at the cost of one sync
// of the journal, which stays to redo them; after reads only it is nothing.
TEST(Crash, AStreamCommittedAfterItsChangesLeavesThemInTheFile) {
  Logged d(baseDocument());
  ASSERT_EQ(d.open(), kOk);
  auto syncs = [&](size_t from, int store) {
    int n = 0;
    for (size_t i = from; i < d.log->size(); ++i)
      n += (*d.log)[i].kind == StoreOp::Sync && (*d.log)[i].store == store;
    return n;
  };
  const Model before = modelOf(d.main->bytes());
  std::vector<uint8_t> want;
  ASSERT_TRUE(getStream(*d.root, u"small", want));
  std::shared_ptr<Stream> s;
  ASSERT_EQ(d.root->openStream(u"small", s), kOk);
  uint32_t n = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::vector<uint8_t> v = pattern(40, 9 + round);
    ASSERT_EQ(s->seek(uint64_t(round) * 100), kOk);
    ASSERT_EQ(s->write(v.data(), uint32_t(v.size()), n), kOk);
    if (round == 0) {
      EXPECT_EQ(modelOf(d.main->bytes()), before);  // held for the durable point
    }
    const size_t from = d.log->size();
    ASSERT_EQ(s->commit(), kOk);
    EXPECT_EQ(syncs(from, 1), 1);
    EXPECT_EQ(syncs(from, 0), 0);
    std::copy(v.begin(), v.end(), want.begin() + round * 100);
    std::shared_ptr<Storage> copy;
    ASSERT_EQ(openOn(std::make_shared<MemoryByteStore>(d.main->bytes()), copy), kOk);
    std::vector<uint8_t> inFile;
    EXPECT_TRUE(getStream(*copy, u"small", inFile));
    EXPECT_EQ(inFile, want);
    EXPECT_FALSE(d.journal->bytes().empty());
  }
  ASSERT_EQ(s->seek(0), kOk);
  std::vector<uint8_t> got(10);
  ASSERT_EQ(s->read(got.data(), 10, n), kOk);
  size_t from = d.log->size();
  ASSERT_EQ(s->commit(), kOk);
  EXPECT_EQ(d.log->size(), from);
  s->close();
  // The close makes it durable as ever, and lets the journal go.
  from = d.log->size();
  d.root->close();
  EXPECT_EQ(syncs(from, 0), 1);
  EXPECT_TRUE(d.journal->bytes().empty());
  std::shared_ptr<Storage> copy;
  ASSERT_EQ(openOn(std::make_shared<MemoryByteStore>(d.main->bytes()), copy), kOk);
  std::vector<uint8_t> inFile;
  EXPECT_TRUE(getStream(*copy, u"small", inFile));
  EXPECT_EQ(inFile, want);
}

// Items written through their streams, each committed, the session closed:
// a kill at any operation leaves the document before or after the write in
// flight; a power loss leaves it at the last committed state or later, and
// after a commit the file alone holds what the journal redoes.
TEST(Crash, StreamCommitsSurviveAKillOrAPowerLossAtEveryWrite) {
  const std::vector<uint8_t> base = baseDocument();
  Logged d(base);
  ASSERT_EQ(d.open(), kOk);
  struct Step {
    const char16_t* item;
    bool create;
    uint64_t at;
    size_t size;
  };
  const Step steps[] = {
      {u"small", false, 0, 40},      {u"log", true, 0, 120},     {u"log", false, 120, 120},
      {u"fresh", true, 0, 30000},    {u"big", false, 1000, 1500}, {u"fresh", false, 29000, 3000},
      {u"small", false, 250, 200},   {u"log", false, 240, 120},
  };
  std::vector<Model> states{readModel(*d.root)};
  std::vector<size_t> ends;     // log size when each change returned
  std::vector<size_t> commits;  // ... and when a commit after it did
  auto changed = [&](size_t end) {
    ends.push_back(end);
    states.push_back(readModel(*d.root));
    ASSERT_EQ(states.back().count("!"), 0u);
  };
  int seed = 70;
  for (const Step& step : steps) {
    if (step.create) {
      ASSERT_EQ(d.root->replaceStream(step.item, nullptr, 0), kOk);
      changed(d.log->size());
    }
    std::shared_ptr<Stream> s;
    ASSERT_EQ(d.root->openStream(step.item, s), kOk);
    const std::vector<uint8_t> v = pattern(step.size, seed++);
    uint32_t n = 0;
    ASSERT_EQ(s->seek(step.at), kOk);
    ASSERT_EQ(s->write(v.data(), uint32_t(v.size()), n), kOk);
    const size_t end = d.log->size();
    ASSERT_EQ(s->commit(), kOk);
    s->close();
    changed(end);
    commits.resize(ends.size(), ~size_t(0));
    commits.back() = d.log->size();
    EXPECT_EQ(modelOf(d.main->bytes()), states.back()) << "the file after the commit";
  }
  d.root->close();
  ASSERT_EQ(modelOf(d.main->bytes()), states.back());
  const size_t n = ends.size();
  auto doneBy = [&](const std::vector<size_t>& at, size_t k) {
    return size_t(std::upper_bound(at.begin(), at.end(), k) - at.begin());
  };
  auto stateOf = [&](const std::vector<uint8_t>& m, const std::vector<uint8_t>& j) {
    return stateAfterCrash(states, m, j);
  };
  std::mt19937 rng(4343);
  int later = 0;
  for (size_t k = 0; k <= d.log->size(); ++k) {
    const size_t done = doneBy(ends, k);
    size_t committed = 0;
    for (size_t i = 0; i < commits.size(); ++i)
      if (commits[i] <= k) committed = i + 1;
    SCOPED_TRACE("crash after " + std::to_string(k) + " of " + std::to_string(d.log->size()) +
                 " operations, " + std::to_string(done) + " written, " + std::to_string(committed) +
                 " committed");
    for (CrashModel model : {CrashModel::KeepAll, CrashModel::TearLast}) {
      const long got = stateOf(rebuild(base, *d.log, k, 0, model), rebuild({}, *d.log, k, 1, model));
      const size_t whole = model == CrashModel::TearLast && k > 0 ? doneBy(ends, k - 1) : done;
      EXPECT_TRUE(got == long(whole) || got == long(std::min(whole + 1, n))) << "killed: state " << got;
    }
    for (int round = 0; round < 7; ++round) {
      std::bernoulli_distribution half(0.5);
      std::vector<bool> keep(k);
      for (size_t i = 0; i < k; ++i) keep[i] = round > 0 && half(rng);
      auto keeps = [&](size_t i) { return bool(keep[i]); };
      const long got =
          stateOf(rebuildKeeping(base, *d.log, k, 0, keeps), rebuildKeeping({}, *d.log, k, 1, keeps));
      ASSERT_TRUE(got >= long(committed) && got <= long(std::min(done + 1, n)))
          << "power lost, round " << round << ": state " << got;
      if (got > long(committed)) ++later;
    }
  }
  EXPECT_GT(later, 0);
}

// A journal that cannot be written: the change is refused before a byte of
// the document is written, and so is every later one, for the same reason.
class RefusingStore final : public ByteStore {
 public:
  Status readAt(uint64_t, void*, size_t, size_t& got) override {
    got = 0;
    return kOk;
  }
  Status writeAt(uint64_t, const void*, size_t) override { return kAccessDenied; }
  Status size(uint64_t& out) override {
    out = 0;
    return kOk;
  }
  Status setSize(uint64_t) override { return kAccessDenied; }
  Status flush() override { return kOk; }
};

TEST(Crash, AChangeThatCannotBeJournaledWritesNothing) {
  // Free sectors inside the file, where a new item could go unjournaled.
  auto mem = std::make_shared<MemoryByteStore>(baseDocument());
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(mem, root), kOk);
  ASSERT_EQ(root->destroyElement(u"big"), kOk);
  root->close();
  const std::vector<uint8_t> base = mem->bytes();

  auto log = std::make_shared<std::vector<StoreOp>>();
  auto main = std::make_shared<RecordingStore>(0, base, log);
  ASSERT_EQ(openOn(main, std::make_shared<RefusingStore>(), root), kOk);
  const std::vector<uint8_t> v = pattern(3000, 8);
  EXPECT_EQ(root->replaceStream(u"fresh", v.data(), 3000), kAccessDenied);
  EXPECT_EQ(root->replaceStream(u"fresh", v.data(), 100), kAccessDenied);
  std::shared_ptr<Storage> f;
  EXPECT_EQ(root->createStorage(u"f", f), kAccessDenied);
  EXPECT_TRUE(log->empty()) << log->size() << " operations on the document";
  std::vector<uint8_t> got;
  EXPECT_TRUE(getStream(*root, u"small", got) && got == pattern(300, 1));
  root->close();
  EXPECT_TRUE(main->bytes() == base);
}

}  // namespace
}  // namespace cfbtest

namespace cfbtest {
namespace {

// A journal whose medium fails while `full` is set, and whose syncs fail
// while `syncFails` is.
class FailingStore final : public ByteStore {
 public:
  bool full = false;
  bool syncFails = false;
  Status readAt(uint64_t offset, void* buf, size_t count, size_t& got) override {
    return mem_.readAt(offset, buf, count, got);
  }
  Status writeAt(uint64_t offset, const void* buf, size_t count) override {
    return full ? kMediumFull : mem_.writeAt(offset, buf, count);
  }
  Status size(uint64_t& out) override { return mem_.size(out); }
  Status setSize(uint64_t size) override { return full ? kMediumFull : mem_.setSize(size); }
  Status flush() override { return syncFails ? kWriteFault : kOk; }
  std::vector<uint8_t> bytes() const { return mem_.bytes(); }

 private:
  MemoryByteStore mem_;
};

// A change whose journal write fails answers the failure and leaves the
// document as before, in memory and after a crash; once there is room
// again, the next changes are made.
TEST(Crash, AFailedJournalWriteLeavesTheStateBeforeAndLaterChangesWork) {
  const std::vector<uint8_t> base = baseDocument();
  auto main = std::make_shared<MemoryByteStore>(base);
  auto journal = std::make_shared<FailingStore>();
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(main, journal, root), kOk);
  ASSERT_EQ(root->replaceStream(u"first", pattern(100, 1).data(), 100), kOk);
  const Model before = readModel(*root);
  journal->full = true;
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(*root), kMediumFull);
    EXPECT_EQ(readModel(*root), before);
  }
  std::shared_ptr<Stream> open;
  ASSERT_EQ(root->openStream(u"small", open), kOk);
  uint32_t w = 0;
  EXPECT_EQ(open->write(pattern(9000, 3).data(), 9000, w), kMediumFull);
  ElementStat st;
  EXPECT_EQ(open->stat(st), kOk);
  EXPECT_EQ(st.size, 300u);
  // A crash now plays only what the journal holds.
  EXPECT_EQ(modelOf(main->bytes()), modelOf(base));
  {
    auto m = std::make_shared<MemoryByteStore>(main->bytes());
    auto j = std::make_shared<MemoryByteStore>(journal->bytes());
    std::shared_ptr<Storage> r;
    ASSERT_EQ(openOn(m, j, r), kOk);
    EXPECT_EQ(readModel(*r), before);
  }
  journal->full = false;
  ASSERT_EQ(open->write(pattern(9000, 3).data(), 9000, w), kOk);
  open->close();
  EXPECT_NE(readModel(*root), before);
  ASSERT_EQ(changeNamed("copy a folder over items of the same names").run(*root), kOk);
  const Model after = readModel(*root);
  root->close();
  EXPECT_EQ(modelOf(main->bytes()), after);
}

// A change that takes the journal past its size limit makes a durable
// point; when that fails, the change has been made all the same, and is
// not answered as a failure.
TEST(Crash, AChangeStandsWhenTheDurablePointAtTheSizeLimitFails) {
  auto mem = std::make_shared<MemoryByteStore>();
  std::shared_ptr<Storage> root;
  ASSERT_EQ(createOn(mem, root), kOk);
  std::vector<uint8_t> huge = pattern((65u << 20) + 1000, 7);
  ASSERT_EQ(putStream(*root, u"huge", huge), kOk);
  root->close();
  auto main = std::make_shared<MemoryByteStore>(mem->bytes());
  mem.reset();
  auto journal = std::make_shared<FailingStore>();
  ASSERT_EQ(openOn(main, journal, root), kOk);
  journal->syncFails = true;
  // Every block held, few bytes of them changed.
  for (size_t at = 0; at < huge.size(); at += 1u << 20) huge[at] ^= 0xFF;
  EXPECT_EQ(writeAt(*root, u"huge", 0, huge), kOk);
  std::vector<uint8_t> got;
  EXPECT_TRUE(getStream(*root, u"huge", got) && got == huge);
  {
    // Killed now: the journal redoes it.
    std::shared_ptr<Storage> r;
    ASSERT_EQ(openOn(std::make_shared<MemoryByteStore>(main->bytes()),
                     std::make_shared<MemoryByteStore>(journal->bytes()), r),
              kOk);
    EXPECT_TRUE(getStream(*r, u"huge", got) && got == huge);
    r->close();
  }
  journal->syncFails = false;
  ASSERT_EQ(root->replaceStream(u"small", pattern(100, 8).data(), 100), kOk);
  root->close();
  ASSERT_EQ(openOn(std::make_shared<MemoryByteStore>(main->bytes()), root), kOk);
  EXPECT_TRUE(getStream(*root, u"huge", got) && got == huge);
  EXPECT_TRUE(getStream(*root, u"small", got) && got == pattern(100, 8));
  root->close();
}

// A change that wrote blocks straight to the file and then failed leaves
// them holding its bytes in the file, not in any record; a later change
// into them must not rely on those bytes, which a power loss may take.
TEST(Crash, BlocksOfAFailedChangeAreNotReliedOnByALaterOne) {
  const std::vector<uint8_t> base = baseDocument();
  auto log = std::make_shared<std::vector<StoreOp>>();
  auto main = std::make_shared<RecordingStore>(0, base, log);
  auto journal = std::make_shared<FailingStore>();
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(main, journal, root), kOk);
  ASSERT_EQ(root->replaceStream(u"first", pattern(100, 1).data(), 100), kOk);
  journal->full = true;
  ASSERT_EQ(root->replaceStream(u"fresh", pattern(64000, 52).data(), 64000), kMediumFull);
  journal->full = false;
  // The same bytes as the failed change wrote there, in the same sectors.
  ASSERT_EQ(root->replaceStream(u"fresh", pattern(10000, 52).data(), 10000), kOk);
  const Model after = readModel(*root);
  // The power goes: the file's writes since it was last synced are lost,
  // the journal's kept.
  const std::vector<uint8_t> file = rebuild(base, *log, log->size(), 0, CrashModel::LoseUnsynced);
  const std::vector<uint8_t> kept = journal->bytes();
  root->close();
  EXPECT_EQ(modelAfterCrash(file, kept), after);
}

// A write straight to the file that failed when the medium filled up may
// have left part of its bytes there; a later change into those blocks must
// not rely on what they hold either.
TEST(Crash, BlocksOfAWriteThatFailedPartWayAreNotReliedOn) {
  const std::vector<uint8_t> base = baseDocument();
  auto main = std::make_shared<FullStore>(base, base.size() + 40000);
  main->takesPart = true;
  auto journal = std::make_shared<MemoryByteStore>();
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(main, journal, root), kOk);
  ASSERT_EQ(root->replaceStream(u"fresh", pattern(64000, 52).data(), 64000), kMediumFull);
  main->setLimit(~uint64_t(0) >> 1);
  const std::vector<uint8_t> zeros(10000, 0);
  ASSERT_EQ(root->replaceStream(u"fresh", zeros.data(), 10000), kOk);
  const Model after = readModel(*root);
  // Killed now.
  const std::vector<uint8_t> file = main->bytes(), kept = journal->bytes();
  root->close();
  EXPECT_EQ(modelAfterCrash(file, kept), after);
}

// Blocks a change wrote straight to the file and a later change rewrote:
// a kill at any write of the durable point that follows, or of its
// playback, leaves the document as the calls left it.
TEST(Crash, ABlockWrittenToTheFileAndRewrittenSurvivesAKillAtTheDurablePoint) {
  const std::vector<uint8_t> base = baseDocument();
  Logged d(base);
  ASSERT_EQ(d.open(), kOk);
  const std::vector<uint8_t> big = pattern(64000, 52);
  ASSERT_EQ(d.root->replaceStream(u"fresh", big.data(), uint32_t(big.size())), kOk);
  std::shared_ptr<Stream> s;
  ASSERT_EQ(d.root->openStream(u"fresh", s), kOk);
  const std::vector<uint8_t> patch = pattern(3000, 53);
  uint32_t n = 0;
  ASSERT_EQ(s->seek(20000), kOk);
  ASSERT_EQ(s->write(patch.data(), uint32_t(patch.size()), n), kOk);
  s->close();
  const Model after = readModel(*d.root);
  const size_t closeFrom = d.log->size();
  d.root->close();
  ASSERT_EQ(modelOf(d.main->bytes()), after);
  for (size_t k = closeFrom; k <= d.log->size(); ++k) {
    SCOPED_TRACE("killed after " + std::to_string(k) + " of " + std::to_string(d.log->size()));
    auto m = std::make_shared<MemoryByteStore>(rebuild(base, *d.log, k, 0, CrashModel::KeepAll));
    auto j = std::make_shared<MemoryByteStore>(rebuild({}, *d.log, k, 1, CrashModel::KeepAll));
    std::shared_ptr<Storage> r;
    ASSERT_EQ(openOn(m, j, r), kOk);
    EXPECT_EQ(readModel(*r), after);
    r->close();
  }
}

void playbackCutAtAnyWrite(const std::vector<Change>& session) {
  const std::vector<uint8_t> base = baseDocument();
  Logged first(base);
  ASSERT_EQ(first.open(), kOk);
  for (const Change& c : session) ASSERT_EQ(c.run(*first.root), kOk) << c.what;
  const Model after = readModel(*first.root);
  // Killed before the close: the file as it was, the journal whole.
  const std::vector<StoreOp>& log = *first.log;
  const std::vector<uint8_t> file = rebuild(base, log, log.size(), 0, CrashModel::KeepAll);
  const std::vector<uint8_t> hot = rebuild({}, log, log.size(), 1, CrashModel::KeepAll);
  first.root->close();
  Logged again(file, hot);
  ASSERT_EQ(again.open(), kOk);
  EXPECT_EQ(readModel(*again.root), after);
  again.root->close();
  const std::vector<StoreOp>& played = *again.log;
  ASSERT_FALSE(played.empty());
  for (size_t k = 0; k <= played.size(); ++k) {
    for (CrashModel model : {CrashModel::KeepAll, CrashModel::TearLast, CrashModel::LoseUnsynced}) {
      SCOPED_TRACE("cut after " + std::to_string(k) + ", model " + std::to_string(int(model)));
      auto m2 = std::make_shared<MemoryByteStore>(rebuild(file, played, k, 0, model));
      auto j2 = std::make_shared<MemoryByteStore>(rebuild(hot, played, k, 1, model));
      std::shared_ptr<Storage> r;
      ASSERT_EQ(openOn(m2, j2, r), kOk);
      EXPECT_EQ(readModel(*r), after);
      r->close();
    }
  }
}

// Bytes of "fresh" as "create a large item" made them, changed at two
// places of one block too far apart to be one run.
Change twoRunsOfOneBlock(uint8_t flip) {
  return {"change two places of one block", [flip](Storage& r) {
            const std::vector<uint8_t> made = pattern(30000, 51);
            std::vector<uint8_t> v(made.begin() + 20000, made.begin() + 20200);
            v[0] ^= flip;
            v[150] ^= flip;
            return writeAt(r, u"fresh", 20000, v);
          }};
}

// A playback cut by a kill at any of its writes is played again to the
// same document.
TEST(Crash, APlaybackCutAtAnyWriteIsPlayedAgain) {
  const std::vector<std::vector<Change>> sessions = {
      {changeNamed("create a large item"), changeNamed("copy a folder over items of the same names"),
       changeNamed("rename")},
      // A block written straight to the file, rewritten whole, then in two
      // runs of one record: the cut may fall between them.
      {changeNamed("create a large item"), twoRunsOfOneBlock(0xFF), twoRunsOfOneBlock(0x0F)},
  };
  for (const auto& session : sessions) {
    SCOPED_TRACE(session.back().what);
    playbackCutAtAnyWrite(session);
  }
}

// A journal a kill left unsynced is played back at the next open; the
// power goes during the playback, and of what neither store had synced any
// part is kept: the document opens whole, at a state the changes reached.
TEST(Crash, APowerLossDuringThePlaybackOfAnUnsyncedJournalLeavesAWholeState) {
  const std::vector<uint8_t> base = baseDocument();
  Logged first(base);
  ASSERT_EQ(first.open(), kOk);
  std::vector<Model> states{readModel(*first.root)};
  for (const char* what : {"create a large item", "copy a folder over items of the same names", "rename",
                           "destroy a folder with content"}) {
    ASSERT_EQ(changeNamed(what).run(*first.root), kOk) << what;
    states.push_back(readModel(*first.root));
  }
  // Killed before the close: the playback's operations follow the
  // session's in one log.
  auto log = std::make_shared<std::vector<StoreOp>>(*first.log);
  const size_t killed = log->size();
  for (const StoreOp& op : *log) ASSERT_NE(op.kind, StoreOp::Sync) << "the session synced";
  auto main = std::make_shared<RecordingStore>(0, rebuild(base, *log, killed, 0, CrashModel::KeepAll), log);
  auto journal = std::make_shared<RecordingStore>(1, rebuild({}, *log, killed, 1, CrashModel::KeepAll), log);
  first.root->close();
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(main, journal, root), kOk);
  EXPECT_EQ(readModel(*root), states.back());
  root->close();

  // The playback ends by syncing the document as the changes left it.
  size_t settled = killed;
  for (size_t i = killed; i < log->size(); ++i)
    if ((*log)[i].store == 0 && (*log)[i].kind == StoreOp::Sync) settled = i;
  ASSERT_GT(settled, killed);
  std::mt19937 rng(4444);
  for (size_t k = killed; k <= log->size(); ++k) {
    const bool durable = k > settled;
    SCOPED_TRACE("power lost after " + std::to_string(k - killed) + " of " +
                 std::to_string(log->size() - killed) + " operations of the playback");
    for (int round = 0; round < 12; ++round) {
      std::bernoulli_distribution half(0.5);
      std::vector<bool> keep(k);
      for (size_t i = 0; i < k; ++i) keep[i] = round > 0 && half(rng);
      auto keeps = [&](size_t i) { return bool(keep[i]); };
      std::shared_ptr<Storage> r;
      ASSERT_EQ(openOn(std::make_shared<MemoryByteStore>(rebuildKeeping(base, *log, k, 0, keeps)),
                       std::make_shared<MemoryByteStore>(rebuildKeeping({}, *log, k, 1, keeps)), r),
                kOk)
          << "round " << round;
      const Model found = readModel(*r);
      r->close();
      const auto at = std::find(states.begin(), states.end(), found);
      ASSERT_TRUE(at != states.end()) << "round " << round << ": a state no change left";
      if (durable) {
        EXPECT_EQ(found, states.back()) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace cfbtest
