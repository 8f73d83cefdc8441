// A fixed mix of appends, overwrites, reads and reopenings of a column file,
// shared by both engines' tests that pin the exact bytes their column files
// hold, on disk and inside a document. The records read on the way and the
// bytes left are folded into hashes.
#ifndef ENGINECOMMON_TESTS_COLUMN_FILE_PIN_H
#define ENGINECOMMON_TESTS_COLUMN_FILE_PIN_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "docstore.h"
#include "enginecommon/column_bytes.h"

namespace enginecommon::test {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<const uint8_t*>(p)[i];
      h *= 1099511628211ull;
    }
  }
};

// File: an engine's column file; Rec its record; recordBytes of each record
// are stored; nth(i) the i-th record written; open(file) opens and checks it.
template <class File, class Rec>
uint64_t ExerciseColumnFile(File& file, size_t recordBytes, Rec (*nth)(uint32_t),
                            const std::function<bool(File&)>& open,
                            const std::function<std::unique_ptr<File>()>& reopen) {
  Fnv reads;
  auto add = [&](const Rec* r) {
    if (r)
      reads.Add(r, recordBytes);
    else
      reads.Add("-", 1);
  };
  EXPECT_TRUE(file.Create(nullptr, 0));
  EXPECT_TRUE(open(file));
  file.SetDescription("Colonne di prova");
  Rec r{};
  for (uint32_t i = 0; i < 3000; ++i) {
    EXPECT_TRUE(file.Append(nth(i)));
    if (i % 97 == 0) {
      EXPECT_TRUE(file.WriteAt(i / 2, nth(i + 100000)));
    }
    if (i % 131 == 0) {
      add(file.ReadAt(i / 3, &r));
      add(file.ReadNext(&r));
    }
  }
  EXPECT_TRUE(file.Commit());
  add(file.ReadAt(2999, &r));
  add(file.ReadNext(&r));  // past the end
  EXPECT_TRUE(file.Close());
  std::unique_ptr<File> again = reopen();
  EXPECT_EQ(static_cast<int64_t>(again->GetRecordCount()), 3000);
  for (uint32_t i = 0; i < 500; ++i) {
    EXPECT_TRUE(again->Append(nth(i + 7)));
  }
  EXPECT_TRUE(again->ReadAt(0, &r) != nullptr);
  for (int i = 0; i < 3600; ++i) add(again->ReadNext(&r));
  EXPECT_TRUE(again->WriteAt(3499, nth(1)));
  EXPECT_TRUE(again->Close());
  return reads.h;
}

inline uint64_t FileBytesHash(const std::vector<uint8_t>& all) {
  Fnv f;
  f.Add(all.data(), all.size());
  return f.h;
}

inline uint64_t ItemBytesHash(const std::string& doc, const std::string& item) {
  ItemColumnBytes bytes(doc, item);
  EXPECT_TRUE(bytes.Open(true));
  std::vector<uint8_t> all(bytes.Size());
  EXPECT_EQ(bytes.Read(all.data(), static_cast<uint32_t>(all.size())), all.size());
  return FileBytesHash(all);
}

// What the exercise leaves: the hash of the records read on the way, and
// the hash and count of the bytes stored.
struct PinOutcome {
  uint64_t reads = 0;
  uint64_t bytes = 0;
  size_t size = 0;
};

// The exercise on an engine's two forms of its column file File: Disk,
// constructed as (path, 0), and Item, as (document, item, 0); diskName and
// docName name the file and the document in a scratch folder.
template <class File, class Disk, class Item, class Rec>
struct ColumnFilePin {
  size_t recordBytes;
  Rec (*nth)(uint32_t);
  bool (*open)(File&);
  const char* diskName;
  const char* docName;

  PinOutcome OnDisk(const std::string& path) const {
    Disk file(path.c_str(), 0);
    PinOutcome o;
    o.reads = ExerciseColumnFile<File, Rec>(file, recordBytes, nth, open,
                                            [&]() -> std::unique_ptr<File> {
                                              return std::make_unique<Disk>(path.c_str(), 0);
                                            });
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> all{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    o.size = all.size();
    o.bytes = FileBytesHash(all);
    return o;
  }

  // In the item "Colonne" of a new document at docPath.
  PinOutcome InItem(const std::string& docPath) const {
    const uint32_t d = CreateXFile(docPath.c_str());
    EXPECT_NE(d, 0u);
    if (d == 0)
      return {};
    CloseXFile(d);
    Item file(docPath.c_str(), "Colonne", 0);
    PinOutcome o;
    o.reads = ExerciseColumnFile<File, Rec>(file, recordBytes, nth, open,
                                            [&]() -> std::unique_ptr<File> {
                                              return std::make_unique<Item>(docPath.c_str(),
                                                                            "Colonne", 0);
                                            });
    o.bytes = ItemBytesHash(docPath, "Colonne");
    return o;
  }
};

}  // namespace enginecommon::test

// The two tests of an engine's pinned column file: Scratch its scratch
// folder (File(name) gives a path in it), pin its ColumnFilePin, diskSize
// the bytes of the file on disk, reads and bytes the hashes left.
#define COLUMN_FILE_PIN_TESTS(Scratch, pin, wantSize, wantReads, wantBytes)               \
  TEST(ColonnarePin, DiskFileHoldsTheSameBytes) {                                          \
    Scratch dir;                                                                           \
    const ::enginecommon::test::PinOutcome got = (pin).OnDisk(dir.File((pin).diskName));   \
    EXPECT_EQ(got.size, wantSize);                                                         \
    EXPECT_EQ(got.reads, wantReads) << std::hex << "0x" << got.reads;                      \
    EXPECT_EQ(got.bytes, wantBytes);                                                       \
  }                                                                                        \
  TEST(ColonnarePin, ItemHoldsTheSameBytes) {                                              \
    Scratch dir;                                                                           \
    const ::enginecommon::test::PinOutcome got = (pin).InItem(dir.File((pin).docName));    \
    EXPECT_EQ(got.reads, wantReads) << std::hex << "0x" << got.reads;                      \
    EXPECT_EQ(got.bytes, wantBytes);                                                       \
  }

#endif
