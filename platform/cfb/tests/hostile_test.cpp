// Damaged and hostile documents fail with a status: no crash, no hang, no
// allocation out of proportion to the file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;

// Opens the bytes and reads everything reachable; the first failure.
Status readEverything(const std::vector<uint8_t>& bytes) {
  auto store = std::make_shared<MemoryByteStore>(bytes);
  std::shared_ptr<Storage> root;
  Status s = openOn(store, root);
  if (s != kOk) return s;
  std::vector<std::shared_ptr<Storage>> todo{root};
  std::vector<uint8_t> buf(65536);
  // An explicit stack replaces recursion, so deep nesting costs heap and not call stack. There is
  // no record of visited folders: on a document whose folder contains itself, the walk ends
  // because the library returns an error, not because of a check here.
  while (!todo.empty()) {
    auto st = todo.back();
    todo.pop_back();
    std::vector<ElementStat> list;
    if ((s = st->enumerate(list)) != kOk) return s;
    for (auto& e : list) {
      if (e.type == ElementType::Storage) {
        std::shared_ptr<Storage> sub;
        if ((s = st->openStorage(e.name, sub)) != kOk) return s;
        todo.push_back(sub);
        continue;
      }
      std::shared_ptr<Stream> str;
      if ((s = st->openStream(e.name, str)) != kOk) return s;
      uint32_t got = 0;
      // The end of a stream shows as kOk with zero bytes read. Reading to that point matters
      // because a broken chain may go unnoticed until its sectors are asked for.
      do {
        if ((s = str->read(buf.data(), uint32_t(buf.size()), got)) != kOk) return s;
      } while (got > 0);
    }
  }
  return kOk;
}

std::vector<uint8_t> baseDocument(size_t bigSize = 40000) { return sampleDocument(bigSize); }

// The callback gets the parsed layout of the undamaged document, to find offsets with, and a copy
// of its bytes to spoil.
struct Damage {
  const char* what;
  std::function<void(const RawDoc&, std::vector<uint8_t>&)> apply;
  Status want;  // 0: any failure
};

// Finds the file offset of the FAT slot that holds a sector's successor. With 512-byte sectors a
// FAT sector has 128 slots, so sector 300 is in FAT sector 300 / 128 = 2, at slot 44, 176 bytes
// in.
uint64_t fatSlot(const RawDoc& d, uint32_t sector) {
  return d.offset(d.fatSectors[sector / (d.sectorSize / 4)]) + (sector % (d.sectorSize / 4)) * 4;
}
// The same arithmetic for the mini FAT. The argument is a mini sector number, not a sector of the
// file.
uint64_t miniFatSlot(const RawDoc& d, uint32_t sector) {
  return d.offset(d.miniFatSectors[sector / (d.sectorSize / 4)]) + (sector % (d.sectorSize / 4)) * 4;
}
// The name must exist in the document: the result of findEntry becomes an index without a check,
// here and in entryAt.
const RawEntry& named(const RawDoc& d, const char16_t* name) { return d.entries[size_t(d.findEntry(name))]; }
uint64_t entryAt(const RawDoc& d, const char16_t* name) { return d.entryOffset(uint32_t(d.findEntry(name))); }

TEST(Hostile, DamagedDocumentsFailCleanly) {
  const std::vector<uint8_t> base = baseDocument();
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(base, raw, why)) << why;
  // The intact document has to read without error, or the failures below would prove nothing about
  // the damage.
  ASSERT_EQ(readEverything(base), kOk);
  const std::vector<uint32_t> bigChain = raw.chain(named(raw, u"big").start);
  // The cases below link bigChain[7] back to bigChain[3] and cut the chain after bigChain[4], so
  // it must be long enough for these to fall in its middle.
  ASSERT_GT(bigChain.size(), 10u);

  // Plain numbers as offsets are header fields: 44 is the FAT sector count, 48 the first directory
  // sector, 64 the mini FAT sector count, and 76 the first slot of the FAT sector list. Numbers
  // added to an entry's offset are fields of that entry: 64 name length, 66 type, 68 and 72 the
  // siblings, 76 child, 116 start and 120 size.
  const Damage damages[] = {
      {"not a compound file", [](auto&, auto& b) { b.assign(4000, 'x'); }, kInvalidHeader},
      {"byte order", [](auto&, auto& b) { put16(b, 28, 0xFEFF); }, kInvalidHeader},
      {"sector shift", [](auto&, auto& b) { put16(b, 30, 10); }, kInvalidHeader},
      {"sector shift huge", [](auto&, auto& b) { put16(b, 30, 40); }, kInvalidHeader},
      {"version 4 with small sectors", [](auto&, auto& b) { put16(b, 26, 4); }, kInvalidHeader},
      {"mini sector shift", [](auto&, auto& b) { put16(b, 32, 7); }, kInvalidHeader},
      {"mini cutoff", [](auto&, auto& b) { put32(b, 56, 8192); }, kInvalidHeader},
      {"no FAT sectors", [](auto&, auto& b) { put32(b, 44, 0); }, kDocFileCorrupt},
      {"absurd FAT count", [](auto&, auto& b) { put32(b, 44, 0xFFFFFFF0); }, kDocFileCorrupt},
      {"FAT count beyond the DIFAT", [](auto&, auto& b) { put32(b, 44, 110); }, kDocFileCorrupt},
      {"FAT sector past the end", [](auto&, auto& b) { put32(b, 76, 0x00FFFFFF); }, kDocFileCorrupt},
      {"FAT sector listed twice",
       [](auto&, auto& b) {
         // The count of 2 makes the second list slot, at 80, count as used; it then repeats the
         // sector given in the first, at 76.
         put32(b, 44, 2);
         put32(b, 80, get32(b, 76));
       },
       kDocFileCorrupt},
      {"directory past the end", [](auto&, auto& b) { put32(b, 48, 0x0FFFFFFF); }, kDocFileCorrupt},
      {"directory chain loops",
       [](auto& d, auto& b) { put32(b, fatSlot(d, d.dirSectors.back()), d.dirSectors.front()); },
       kDocFileCorrupt},
      {"absurd mini FAT count", [](auto&, auto& b) { put32(b, 64, 0x7FFFFFFF); }, kDocFileCorrupt},
      {"mini FAT chain loops",
       [](auto& d, auto& b) {
         // The first mini FAT sector becomes its own successor. The raised count gives a reader
         // cause to follow that link instead of stopping after one sector.
         put32(b, 64, 3);
         put32(b, fatSlot(d, d.miniFatSectors[0]), d.miniFatSectors[0]);
       },
       kDocFileCorrupt},
      {"root is not a root", [](auto& d, auto& b) { b[d.entryOffset(0) + 66] = 1; }, kDocFileCorrupt},
      {"unknown entry type", [](auto& d, auto& b) { b[entryAt(d, u"tiny") + 66] = 3; }, kDocFileCorrupt},
      {"name length", [](auto& d, auto& b) { put16(b, entryAt(d, u"tiny") + 64, 100); }, kDocFileCorrupt},
      {"child past the directory",
       [](auto& d, auto& b) { put32(b, d.entryOffset(0) + 76, 0x00100000); },
       kDocFileCorrupt},
      {"sibling points at itself",
       [](auto& d, auto& b) {
         // The root's child is the top of the sibling tree. Its left link now names the entry
         // itself, so a walk down that side would not end.
         uint32_t top = d.entries[0].child;
         put32(b, d.entryOffset(top) + 68, top);
       },
       kDocFileCorrupt},
      {"sibling points back at the root entry",
       [](auto& d, auto& b) { put32(b, entryAt(d, u"tiny") + 72, 0); },
       kDocFileCorrupt},
      {"folder holds the root's tree too",
       [](auto& d, auto& b) { put32(b, entryAt(d, u"folder") + 76, d.entries[0].child); },
       kDocFileCorrupt},
      {"folder holds itself",
       [](auto& d, auto& b) { put32(b, entryAt(d, u"folder") + 76, uint32_t(d.findEntry(u"folder"))); },
       kDocFileCorrupt},
      {"two siblings with one name",
       [](auto& d, auto& b) {
         uint64_t o = entryAt(d, u"small");
         const char16_t name[] = u"tiny";
         // The old name is cleared first because "tiny" is shorter than "small" and would leave a
         // letter behind it. The length 10 is four characters and the terminator, two bytes each.
         std::memset(&b[o], 0, 64);
         for (int i = 0; i < 4; ++i) put16(b, o + 2 * uint64_t(i), name[i]);
         put16(b, o + 64, 10);
       },
       kDocFileCorrupt},
      {"FAT chain loops",
       [&](auto& d, auto& b) { put32(b, fatSlot(d, bigChain[7]), bigChain[3]); },
       kDocFileCorrupt},
      {"FAT chain leaves the file",
       [&](auto& d, auto& b) { put32(b, fatSlot(d, bigChain[4]), 0x00FFFFFF); },
       kDocFileCorrupt},
      {"FAT chain ends early",
       [&](auto& d, auto& b) { put32(b, fatSlot(d, bigChain[4]), 0xFFFFFFFE); },
       kDocFileCorrupt},
      {"FAT chain runs into a free sector",
       [&](auto& d, auto& b) { put32(b, fatSlot(d, bigChain[4]), 0xFFFFFFFF); },
       kDocFileCorrupt},
      {"absurd stream size",
       [](auto& d, auto& b) { put32(b, entryAt(d, u"big") + 120, 0x7FFFFFF0); },
       kDocFileCorrupt},
      {"mini stream longer than its chain",
       [](auto& d, auto& b) { put32(b, entryAt(d, u"tiny") + 120, 4000); },
       kDocFileCorrupt},
      {"mini chain loops",
       [](auto& d, auto& b) {
         // The stream's first mini sector becomes its own successor, so following the chain makes
         // no progress.
         uint32_t m = named(d, u"small").start;
         put32(b, miniFatSlot(d, m), m);
       },
       kDocFileCorrupt},
      {"mini chain leaves the mini stream",
       [](auto& d, auto& b) { put32(b, entryAt(d, u"small") + 116, 0x00FFFFFF); },
       kDocFileCorrupt},
      {"absurd mini stream size",
       [](auto& d, auto& b) { put32(b, d.entryOffset(0) + 120, 0x7FFFFFC0); },
       kDocFileCorrupt},
  };
  for (const Damage& dmg : damages) {
    // Damage is applied to a fresh copy, so cases do not add up and the offsets in raw stay right
    // for each of them.
    std::vector<uint8_t> bytes = base;
    dmg.apply(raw, bytes);
    Status s = readEverything(bytes);
    if (dmg.want)
      EXPECT_EQ(s, dmg.want) << dmg.what;
    else
      EXPECT_NE(s, kOk) << dmg.what;
  }
}

TEST(Hostile, TruncatedDocumentsFail) {
  const std::vector<uint8_t> base = baseDocument();
  // The cuts fall inside the signature (7), inside the header (100 and 511), right after the
  // header (512) and one sector later (1024). The last two lose half the document and its final
  // 512 bytes.
  for (size_t keep : {size_t(0), size_t(7), size_t(100), size_t(511), size_t(512), size_t(1024),
                      base.size() / 2, base.size() - 512}) {
    std::vector<uint8_t> bytes(base.begin(), base.begin() + long(keep));
    EXPECT_NE(readEverything(bytes), kOk) << keep;
  }
}

TEST(Hostile, DifatDamageFails) {
  // The header lists 109 FAT sectors, each covering 128 sectors of 512 bytes, or 7143424 bytes
  // together. A document of 7500000 bytes goes past that and needs a DIFAT sector, as asserted
  // below.
  const std::vector<uint8_t> base = baseDocument(7500000);
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(base, raw, why)) << why;
  ASSERT_EQ(raw.difatSectors.size(), 1u);
  const uint32_t difat = raw.difatSectors[0];
  // The last four bytes of a DIFAT sector link to the next one, which leaves 127 slots for FAT
  // sectors.
  const uint64_t next = raw.offset(difat) + raw.sectorSize - 4;
  const Damage damages[] = {
      {"DIFAT chain loops",
       [&](auto&, auto& b) {
         // The header and one DIFAT sector can list 109 + 127 = 236 FAT sectors. Claiming 241
         // sends the reader on to a second DIFAT sector, and the link leads back to the first.
         put32(b, 44, 109 + 127 + 5);
         put32(b, 72, 2);
         put32(b, next, difat);
       },
       kDocFileCorrupt},
      {"DIFAT past the end", [](auto&, auto& b) { put32(b, 68, 0x0FFFFFFF); }, kDocFileCorrupt},
      {"DIFAT count too small", [](auto&, auto& b) { put32(b, 72, 0); }, kDocFileCorrupt},
      {"DIFAT lists a sector past the end",
       [&](auto&, auto& b) { put32(b, raw.offset(difat), 0x00FFFFFF); },
       kDocFileCorrupt},
  };
  for (const Damage& dmg : damages) {
    std::vector<uint8_t> bytes = base;
    dmg.apply(raw, bytes);
    EXPECT_EQ(readEverything(bytes), dmg.want) << dmg.what;
  }
}

// Whatever the damage, and whatever is then written, nothing breaks.
TEST(Hostile, RandomDamageNeverBreaksTheReaderOrWriter) {
  const std::vector<uint8_t> base = baseDocument(9000);
  // The fixed seed makes a failing round repeat on the next run. Adding or removing a draw from
  // rng changes the damage in the rounds that follow.
  std::mt19937 rng(99);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = base;
    int flips = 1 + int(rng() % 8);
    for (int i = 0; i < flips; ++i) {
      size_t at = rng() % bytes.size();
      // One change in four writes 0xFF, the byte that free and end markers are largely made of, so
      // such values turn up more often than by chance. A change may also write the value already
      // there.
      bytes[at] = rng() % 4 == 0 ? 0xFF : uint8_t(rng());
    }
    (void)readEverything(bytes);
    auto store = std::make_shared<MemoryByteStore>(bytes);
    std::shared_ptr<Storage> root;
    // A document refused at opening has nothing to write to. The others go through an insert, a
    // replacement, a delete and a rename, and their statuses are dropped because either result is
    // acceptable; the test is that the round finishes.
    if (openOn(store, root) != kOk) continue;
    (void)putStream(*root, u"new", pattern(5000, 1));
    (void)putStream(*root, u"tiny", pattern(10, 1));
    (void)root->destroyElement(u"big");
    (void)root->renameElement(u"small", u"renamed");
    // Closing comes before the last read so that it sees what the writer made of the damaged
    // document.
    root->close();
    (void)readEverything(store->bytes());
  }
}

}  // namespace
}  // namespace cfbtest
