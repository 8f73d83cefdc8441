// Opening reads only: nothing reaches the file until a call changes it, and
// a document without write permission reads, refusing every change.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;

// Opens the file, lists and reads every element, closes it; the first failure.
Status readAllOf(const std::string& path) {
  std::shared_ptr<Storage> root;
  Status s = openFile(path, root);
  if (s != kOk) return s;
  // The lambda sits in a std::function captured by reference so that it can call itself for nested
  // storages; `auto` would not let it name itself.
  std::function<Status(Storage&)> walk = [&](Storage& st) -> Status {
    std::vector<ElementStat> list;
    Status r = st.enumerate(list);
    // The loop condition carries the result: once r is not kOk, no further element is looked at,
    // so the first failure is what comes back, out of nested storages too.
    for (size_t i = 0; r == kOk && i < list.size(); ++i) {
      if (list[i].type == ElementType::Storage) {
        std::shared_ptr<Storage> sub;
        r = st.openStorage(list[i].name, sub);
        if (r == kOk) r = walk(*sub);
      } else {
        std::vector<uint8_t> data;
        // getStream answers only yes or no, so a stream that fails to read comes out as kReadFault
        // whatever the cause was.
        r = getStream(st, list[i].name, data) ? kOk : kReadFault;
      }
    }
    return r;
  };
  s = walk(*root);
  // The document is closed after a failed walk too, and the walk's status is what the caller gets.
  root->close();
  return s;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Documents that a careless reader would "mend" on the way.
TEST(ReadOnly, OpeningAndReadingLeavesEveryByteAsItWas) {
  TempDir dir;
  std::vector<uint8_t> outOfOrder = buildForeign(9, {{u"b", pattern(10, 1)}, {u"a", pattern(20, 2)},
                                                     {u"cc", pattern(5000, 3)}});
  {
    RawDoc raw;
    std::string why;
    ASSERT_TRUE(parseRaw(outOfOrder, raw, why)) << why;
    // The first 64 of an entry's 128 bytes are its name field. Swapping them between entries 1 and
    // 2 (entry 0 is the root) exchanges the names but leaves the tree links, start sectors and
    // sizes alone, so the sibling tree no longer runs in name order.
    for (int i = 0; i < 64; ++i) std::swap(outOfOrder[raw.entryOffset(1) + i], outOfOrder[raw.entryOffset(2) + i]);
  }
  // No mini FAT sectors, yet a pointer to one: the count rules.
  std::vector<uint8_t> strayMiniFat;
  {
    auto store = std::make_shared<MemoryByteStore>();
    std::shared_ptr<Storage> root;
    EXPECT_EQ(createOn(store, root), kOk);
    // 9000 bytes is above the 4096-byte cutoff, so the stream lies in regular sectors and the
    // document needs no mini FAT.
    EXPECT_EQ(putStream(*root, u"big", pattern(9000, 6)), kOk);
    root->close();
    strayMiniFat = store->bytes();
    // Header offset 64 holds the number of mini FAT sectors and offset 60 the first of them. The
    // count must be zero here, or the 0 put at offset 60 would be a real pointer and not a stray
    // one.
    ASSERT_EQ(get32(strayMiniFat, 64), 0u);
    put32(strayMiniFat, 60, 0);
  }
  std::vector<uint8_t> shortTail = sampleDocument();
  shortTail.resize(shortTail.size() - 100);  // a last sector cut short

  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"ours", sampleDocument()},
      {"siblings out of order, not red-black", outOfOrder},
      {"version 4", buildForeign(12, {{u"x", pattern(100, 4)}, {u"y", pattern(10000, 5)}})},
      {"last sector cut short", shortTail},
      {"stray mini FAT pointer", strayMiniFat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("doc.cfb");
    writeFile(path, c.bytes);
    // The read has to succeed first: a document that was refused would also keep its bytes, and
    // the comparison below would prove nothing.
    ASSERT_EQ(readAllOf(path), kOk);
    EXPECT_TRUE(readFile(path) == c.bytes);
    EXPECT_FALSE(exists(journalPath(path)));
  }
}

// Spreadsheets saved once by LibreOffice Calc (data/*.xls): opened,
// listed and read, they stay byte for byte as that writer left them, and a
// change afterwards still leaves every stream of theirs readable.
TEST(ReadOnly, LibreOfficeDocumentsStayAsTheyWereWritten) {
  TempDir dir;
  for (const char* name : {"schedina.xls", "archivio.xls"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = readFile(std::string(CFB_SOURCE_DIR) + "/data/" + name);
    ASSERT_GT(bytes.size(), 512u);
    const std::string path = dir.file(name);
    writeFile(path, bytes);
    ASSERT_EQ(readAllOf(path), kOk);
    EXPECT_TRUE(readFile(path) == bytes);
    EXPECT_FALSE(exists(journalPath(path)));

    std::shared_ptr<Storage> root;
    ASSERT_EQ(openFile(path, root), kOk);
    std::vector<uint8_t> workbook;
    // The stream's content before the change is kept as the reference for the comparison after it.
    ASSERT_TRUE(getStream(*root, u"Workbook", workbook));
    // 5000 bytes is past the cutoff, so the new stream takes regular sectors, entered in tables
    // that another writer laid out.
    ASSERT_EQ(putStream(*root, u"added", pattern(5000, 1)), kOk);
    root->close();
    // Reads the whole changed document through a fresh open, so damage to any listed stream that
    // stops it from being read shows here, not just damage to the workbook.
    ASSERT_EQ(readAllOf(path), kOk);
    ASSERT_EQ(openFile(path, root), kOk);
    std::vector<uint8_t> again;
    EXPECT_TRUE(getStream(*root, u"Workbook", again) && again == workbook);
    root->close();
  }
}

TEST(ReadOnly, ADocumentWithoutWritePermissionReadsAndRefusesEveryChange) {
  TempDir dir;
  const std::string path = dir.file("doc.cfb");
  const std::vector<uint8_t> bytes = sampleDocument();
  writeFile(path, bytes);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(readAllOf(path), kOk);

  std::shared_ptr<Storage> root, folder, made;
  std::shared_ptr<Stream> stream, other;
  ASSERT_EQ(openFile(path, root), kOk);
  // The folder and the stream are opened before the changes are tried, so that refusals are also
  // checked on handles below the root.
  ASSERT_EQ(root->openStorage(u"folder", folder), kOk);
  ASSERT_EQ(root->openStream(u"small", stream), kOk);
  uint32_t n = 0;
  const std::vector<uint8_t> data = pattern(50, 9);
  const struct {
    const char* what;
    std::function<Status()> call;
  } changes[] = {
      {"create a stream", [&] { return root->createStream(u"new", other); }},
      {"create a storage", [&] { return root->createStorage(u"new", made); }},
      {"replace a stream", [&] { return root->replaceStream(u"big", data.data(), 50); }},
      {"destroy", [&] { return root->destroyElement(u"big"); }},
      {"rename", [&] { return root->renameElement(u"big", u"other"); }},
      {"write", [&] { return stream->write(data.data(), 50, n); }},
      {"resize", [&] { return stream->setSize(1); }},
      {"copy into it", [&] {
         auto mem = std::make_shared<MemoryByteStore>();
         std::shared_ptr<Storage> other;
         // The source is writable and empty, so the refusal has to come from the target itself and
         // not from a first element failing to copy.
         EXPECT_EQ(createOn(mem, other), kOk);
         return other->copyTo(*folder);
       }},
  };
  // EXPECT and not ASSERT: a change that is let through is reported by its label and the remaining
  // ones are still tried.
  for (const auto& c : changes) EXPECT_EQ(c.call(), kAccessDenied) << c.what;
  // Copying out of it is reading.
  auto mem = std::make_shared<MemoryByteStore>();
  // The copy goes the other way here: the read-only document is the source and a fresh one in
  // memory takes the elements.
  std::shared_ptr<Storage> copy;
  ASSERT_EQ(createOn(mem, copy), kOk);
  EXPECT_EQ(root->copyTo(*copy), kOk);
  std::vector<uint8_t> got;
  EXPECT_TRUE(getStream(*copy, u"big", got) && got == pattern(40000, 4));
  stream->close();
  folder->close();
  root->close();
  // Compared after the close, so that a write held back until then would show as well.
  EXPECT_TRUE(readFile(path) == bytes);
  EXPECT_FALSE(exists(journalPath(path)));
  // A document that may not be written cannot be made anew either.
  EXPECT_EQ(createFile(path, root), kAccessDenied);
  // The refusal must come before the old content is cleared; a createFile that emptied the file
  // and then failed would be caught here.
  EXPECT_TRUE(readFile(path) == bytes);
}

TEST(ReadOnly, TheJournalIsGoneOnceTheDocumentIsClosed) {
  TempDir dir;
  const std::string path = dir.file("doc.cfb");
  std::shared_ptr<Storage> root;
  ASSERT_EQ(createFile(path, root), kOk);
  ASSERT_EQ(putStream(*root, u"a", pattern(100, 1)), kOk);
  // The second put goes to a name that exists, so the session both adds an item and replaces one
  // before the commit.
  ASSERT_EQ(putStream(*root, u"a", pattern(200, 2)), kOk);
  ASSERT_EQ(root->commit(), kOk);
  root->close();
  EXPECT_FALSE(exists(journalPath(path)));
  // A missing journal is not enough: the document has to hold the second content, 200 bytes, on
  // its own.
  ASSERT_EQ(openFile(path, root), kOk);
  std::vector<uint8_t> got;
  EXPECT_TRUE(getStream(*root, u"a", got) && got == pattern(200, 2));
  root->close();
}

}  // namespace
}  // namespace cfbtest
