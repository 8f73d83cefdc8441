// Documents on disk and in memory, exclusive sharing, CopyTo.
#include "test_util.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

using namespace dstest;

namespace {

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the caller opens it as a document.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Leaves a known failure status in the last result.
void provokeFailure() {
  // The path needs no fixture, so the memory tests, which have no temporary folder, can call this
  // as well.
  EXPECT_EQ(OpenXFile("/nonexistent-dir/none.cfb", 0, 0), 0u);
  ASSERT_NE(GetResult(), DS_S_OK);
}

using DocumentTest = TempDirTest;

TEST_F(DocumentTest, CreateCloseOpenKeepsContent) {
  std::string path = file("a.cfb");
  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  EXPECT_EQ(GetResult(), DS_S_OK);
  Tree expected = buildSampleTree(doc);
  // Documents are held exclusively, so the first handle must be closed before the same path can be
  // opened again.
  EXPECT_EQ(CloseXFile(doc), 1);

  doc = OpenXFile(path.c_str(), 123, -1);  // the two words are ignored
  ASSERT_NE(doc, 0u) << std::hex << GetResult();
  EXPECT_EQ(snapshot(doc), expected);
  EXPECT_EQ(CloseXFile(doc), 1);
  // The closed handle is gone.
  EXPECT_EQ(CloseXFile(doc), 0);
  // A stale handle sets an error status, unlike handle 0, which leaves the last result alone.
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
}

TEST_F(DocumentTest, CreateReplacesAnUnheldDocument) {
  std::string path = file("a.cfb");
  writeSampleDocument(path);

  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  // Creating over an existing file starts from an empty document; nothing of the sample tree may
  // remain.
  EXPECT_TRUE(snapshot(doc).empty());
  EXPECT_EQ(CloseXFile(doc), 1);
}

TEST_F(DocumentTest, CloseOfNothingDoesNothing) {
  provokeFailure();
  // The earlier failure makes the check meaningful: a close that reset the status to success would
  // show up as a change.
  uint32_t before = GetResult();
  EXPECT_EQ(CloseXFile(0), 0);
  EXPECT_EQ(GetResult(), before);
}

TEST_F(DocumentTest, FilesThatAreNotDocumentsAreRefused) {
  // A valid document to cut short.
  std::string good = file("good.cfb");
  writeSampleDocument(good);
  std::string bytes = readFile(good);
  // Above 2048 bytes each cut below really shortens the file, and half of it still reaches past
  // the 512 bytes of the header case.
  ASSERT_GT(bytes.size(), 2048u);

  struct Case {
    const char* name;
    std::string content;
    bool mayOpen;  // its directory may survive the cut
  } cases[] = {
      {"empty", "", false},
      {"text", "Questo non \xE8 un documento composto.\n", false},
      {"zeros", std::string(4096, '\0'), false},
      {"half header", bytes.substr(0, 300), false},
      {"header only", bytes.substr(0, 512), false},
      {"cut in the middle", bytes.substr(0, bytes.size() / 2), true},
      {"last sector cut", bytes.substr(0, bytes.size() - 100), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = file("bad.cfb");
    // All cases share one path, so a document that did open must be closed at the end of its round
    // before the next content is written.
    writeFile(path, c.content);
    uint32_t bad = OpenXFile(path.c_str(), 0, 0);
    if (bad == 0) {
      EXPECT_NE(GetResult(), DS_S_OK);
      continue;
    }
    // The flag permits opening but does not demand it: a cut document that is refused with an
    // error status has already passed above.
    EXPECT_TRUE(c.mayOpen);
    // What it holds must be readable (or refused) without a crash.
    EnumContext ctx{};
    ElementStatusRec scratch{};
    if (EnumStart(bad, nullptr, &ctx, &scratch)) {
      ElementInfoRec info{};
      char buf[256];
      // The result of GetItem is not checked, since a folder name or a damaged item may be
      // refused; what counts is that the call returns and the loop ends.
      while (EnumGetNext(&ctx, &scratch, &info) == 0)
        GetItem(bad, info.name, buf, sizeof buf, nullptr);
      EXPECT_EQ(EnumStop(bad, &ctx, &scratch), 1);
    }
    EXPECT_EQ(CloseXFile(bad), 1);
  }
}

TEST_F(DocumentTest, MissingFilesAndFolders) {
  EXPECT_EQ(OpenXFile(file("none.cfb").c_str(), 0, 0), 0u);
  EXPECT_EQ(GetResult(), DS_E_FILENOTFOUND);
  // Only some failure is required here, while a missing file in an existing folder must give the
  // exact status.
  EXPECT_EQ(CreateXFile(file("no/such/dir/x.cfb").c_str()), 0u);
  EXPECT_NE(GetResult(), DS_S_OK);
  EXPECT_EQ(OpenXFile(nullptr, 0, 0), 0u);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  EXPECT_EQ(CreateXFile(nullptr), 0u);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
}

// ---- exclusive sharing

TEST_F(DocumentTest, SecondOpenInTheSameProcessIsRefused) {
  std::string path = file("a.cfb");
  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  Tree expected = buildSampleTree(doc);

  // The document is still held by this very process, so the refusal cannot depend on the caller
  // being another process.
  EXPECT_EQ(OpenXFile(path.c_str(), 0, 0), 0u);
  EXPECT_EQ(GetResult(), DS_E_SHAREVIOLATION);
  // Creating over a held document must not wipe it.
  EXPECT_EQ(CreateXFile(path.c_str()), 0u);
  EXPECT_EQ(GetResult(), DS_E_SHAREVIOLATION);
  EXPECT_EQ(snapshot(doc), expected);
  EXPECT_EQ(CloseXFile(doc), 1);

  doc = OpenXFile(path.c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  // Compared again after reopening, so that damage by the refused create would be found on disk
  // and not only through the old handle.
  EXPECT_EQ(snapshot(doc), expected);
  EXPECT_EQ(CloseXFile(doc), 1);
}

// The probe program in a second process.
class Probe {
 public:
  // Runs "probe mode path" and reads its answer line.
  bool start(const char* mode, const std::string& path) {
    // The first pipe carries the probe's answer to the test, the second the test's end of input to
    // the probe. Index 0 is the reading end, index 1 the writing end.
    int out[2], in[2];
    // Close-on-exec leaves the probe only the two descriptors duplicated below. If it inherited
    // the writing end of its own input, a holding probe would never see that input end.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0)
      return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    const char* argv[] = {DOCSTORE_PROBE, mode, path.c_str(), nullptr};
    // posix_spawn returns the error number itself, so any value but 0 means that no probe was
    // started.
    int rc =
        posix_spawn(&pid_, DOCSTORE_PROBE, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The probe's ends are closed here too. With the writing end still open in this process,
    // reading the answer of a probe that died silently would wait forever.
    close(out[1]);
    close(in[0]);
    // Kept open for as long as the probe should hold its document; finish closes it.
    stdin_ = in[1];
    if (rc != 0) {
      close(out[0]);
      pid_ = -1;
      return false;
    }
    FILE* f = fdopen(out[0], "r");
    int opened = -1;
    unsigned status = 0;
    // This blocks until the probe has tried to open its document, because it prints only
    // afterwards. A line "1 00000000" gives opened 1 and status 0; both fields must be there for
    // start to succeed.
    bool ok = f && std::fscanf(f, "%d %x", &opened, &status) == 2;
    if (f)
      std::fclose(f);
    opened_ = opened == 1;
    status_ = status;
    return ok;
  }
  // Lets a holding probe close its document and waits for it to end.
  int finish() {
    // Input must be closed before the wait: a holding probe ends only when its input does, so the
    // other order would block both processes.
    if (stdin_ >= 0)
      close(stdin_);
    stdin_ = -1;
    int status = 0;
    // The check matters because waitpid with -1 would wait for any child process. When there is
    // nothing to wait for, status stays 0 and the answer is 0.
    if (pid_ > 0)
      waitpid(pid_, &status, 0);
    pid_ = -1;
    // A probe ended by a signal has no exit code and gives -1, which no test takes for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A failed ASSERT leaves the test early; the destructor then still releases a holding probe and
  // collects its exit. After an explicit finish it finds nothing left to do.
  ~Probe() { finish(); }
  bool opened() const { return opened_; }
  uint32_t status() const { return status_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  bool opened_ = false;
  uint32_t status_ = 0;
};

TEST_F(DocumentTest, AnotherProcessCannotOpenAHeldDocument) {
  std::string path = file("a.cfb");
  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  Tree expected = buildSampleTree(doc);

  // Create is tried as well as open because it could replace the content; the snapshot after the
  // loop shows that neither touched it.
  for (const char* mode : {"open", "create"}) {
    SCOPED_TRACE(mode);
    Probe probe;
    ASSERT_TRUE(probe.start(mode, path));
    EXPECT_FALSE(probe.opened());
    EXPECT_EQ(probe.status(), DS_E_SHAREVIOLATION);
    // The probe exits with 0 even when the document was refused; 2 would mean it did not accept
    // its arguments.
    EXPECT_EQ(probe.finish(), 0);
  }
  EXPECT_EQ(snapshot(doc), expected);
  EXPECT_EQ(CloseXFile(doc), 1);

  // The same open works once the document is closed, so the refusals above came from the hold and
  // not from the path or the probe.
  Probe probe;
  ASSERT_TRUE(probe.start("open", path));
  EXPECT_TRUE(probe.opened()) << std::hex << probe.status();
  EXPECT_EQ(probe.finish(), 0);
}

TEST_F(DocumentTest, DocumentHeldByAnotherProcessIsRefusedAndKept) {
  std::string path = file("a.cfb");
  Tree expected = writeSampleDocument(path);

  Probe holder;
  // When start returns, the probe has printed its answer and so already holds the document; no
  // delay is needed before the calls below.
  ASSERT_TRUE(holder.start("hold", path));
  ASSERT_TRUE(holder.opened()) << std::hex << holder.status();
  EXPECT_EQ(OpenXFile(path.c_str(), 0, 0), 0u);
  EXPECT_EQ(GetResult(), DS_E_SHAREVIOLATION);
  EXPECT_EQ(CreateXFile(path.c_str()), 0u);
  EXPECT_EQ(GetResult(), DS_E_SHAREVIOLATION);
  // finish waits for the process to end, so the next open cannot run ahead of the probe's close.
  EXPECT_EQ(holder.finish(), 0);

  uint32_t doc = OpenXFile(path.c_str(), 0, 0);
  ASSERT_NE(doc, 0u) << std::hex << GetResult();
  EXPECT_EQ(snapshot(doc), expected);
  EXPECT_EQ(CloseXFile(doc), 1);
}

// ---- memory documents

TEST(MemoryDocumentTest, RootWorksAsAFileHandleEverywhere) {
  XMemFileRec mem{};
  ASSERT_EQ(CreateXMemFile(&mem), 1);
  EXPECT_NE(mem.bytes, 0u);
  EXPECT_NE(mem.root, 0u);
  EXPECT_NE(mem.bytes, mem.root);
  EXPECT_EQ(GetResult(), DS_S_OK);

  Tree expected = buildSampleTree(mem.root);
  EXPECT_EQ(snapshot(mem.root), expected);

  ItemHandle h{};
  ASSERT_EQ(OpenItem(mem.root, "Sistema\\Concorsi\\info", 0, &h), 1);
  // The chain begins with the start storage as the caller passed it, for a memory root just as for
  // a disk document.
  EXPECT_EQ(h.chain[0], mem.root);
  EXPECT_EQ(CloseItem(&h), 1);

  // Its root is not closed through CloseXFile, and stays usable.
  EXPECT_EQ(CloseXFile(mem.root), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
  EXPECT_EQ(snapshot(mem.root), expected);

  EXPECT_EQ(CloseXMemFile(&mem), 1);
  // The record still has the old numbers after the close, but the root no longer names a live
  // document.
  EXPECT_EQ(CreateItem(mem.root, "x", "1", 1, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
  // A second close finds nothing alive.
  EXPECT_EQ(CloseXMemFile(&mem), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
}

TEST(MemoryDocumentTest, NullAndEmptyRecords) {
  EXPECT_EQ(CreateXMemFile(nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  // A null or zeroed record is nothing to close and keeps the last result, whereas creating into a
  // null record above reports a bad parameter.
  provokeFailure();
  uint32_t before = GetResult();
  EXPECT_EQ(CloseXMemFile(nullptr), 0);
  XMemFileRec empty{};
  EXPECT_EQ(CloseXMemFile(&empty), 0);
  EXPECT_EQ(GetResult(), before);
}

TEST(MemoryDocumentTest, DocumentsAreIndependent) {
  XMemFileRec a{}, b{};
  ASSERT_EQ(CreateXMemFile(&a), 1);
  ASSERT_EQ(CreateXMemFile(&b), 1);
  ASSERT_EQ(CreateItem(a.root, "x", "aaa", 3, nullptr), 1);
  ASSERT_EQ(CreateItem(b.root, "x", "b", 1, nullptr), 1);
  EXPECT_EQ(bytesOf(readAll(a.root, "x")), "aaa");
  EXPECT_EQ(bytesOf(readAll(b.root, "x")), "b");
  // Both documents have an item of the same name, so closing one would expose any content shared
  // between them.
  EXPECT_EQ(CloseXMemFile(&a), 1);
  EXPECT_EQ(bytesOf(readAll(b.root, "x")), "b");
  EXPECT_EQ(CloseXMemFile(&b), 1);
}

// ---- CopyTo

TEST_F(DocumentTest, CopyDiskToMemoryAndBack) {
  std::string path = file("src.cfb");
  uint32_t src = CreateXFile(path.c_str());
  ASSERT_NE(src, 0u);
  Tree expected = buildSampleTree(src);

  XMemFileRec mem{};
  ASSERT_EQ(CreateXMemFile(&mem), 1);
  ASSERT_EQ(CopyTo(src, mem.root), 1) << std::hex << GetResult();
  EXPECT_EQ(GetResult(), DS_S_OK);
  // The source is closed before the copy is compared, so the copy has to stand on its own.
  EXPECT_EQ(CloseXFile(src), 1);
  EXPECT_EQ(snapshot(mem.root), expected);

  // Change the working copy, then write it out to a new document.
  ASSERT_EQ(CreateItem(mem.root, "Sistema\\Concorsi\\info", "nuovo", 5, nullptr), 1);
  // The expected tree gets the same change, so one comparison at the end covers both the edited
  // item and the untouched rest.
  expected["Sistema\\Concorsi\\info"] = "nuovo";
  std::string outPath = file("out.cfb");
  uint32_t out = CreateXFile(outPath.c_str());
  ASSERT_NE(out, 0u);
  ASSERT_EQ(CopyTo(mem.root, out), 1) << std::hex << GetResult();
  EXPECT_EQ(CloseXMemFile(&mem), 1);
  EXPECT_EQ(CloseXFile(out), 1);

  // Reading through a fresh handle checks what reached the disk, with the memory document it came
  // from already closed.
  out = OpenXFile(outPath.c_str(), 0, 0);
  ASSERT_NE(out, 0u);
  EXPECT_EQ(snapshot(out), expected);
  EXPECT_EQ(CloseXFile(out), 1);
}

TEST_F(DocumentTest, CopyOfAFolderIntoADocument) {
  uint32_t src = CreateXFile(file("src.cfb").c_str());
  ASSERT_NE(src, 0u);
  buildSampleTree(src);
  ItemHandle folder{};
  ASSERT_EQ(OpenFolder(src, "Sistema", 0, &folder), 1);
  XMemFileRec mem{};
  ASSERT_EQ(CreateXMemFile(&mem), 1);
  // An open folder's element id serves as a source storage. The folder itself is not copied, only
  // what is below it: "Sistema\\Concorsi\\info" arrives as "Concorsi\\info".
  ASSERT_EQ(CopyTo(folder.element, mem.root), 1);
  Tree tree = snapshot(mem.root);
  EXPECT_EQ(tree.size(), 5u);
  EXPECT_EQ(tree["Concorsi\\info"], bytesOf(pattern(10, 1)));
  // Empty folders have to be copied too, although they hold no item that would bring them along.
  EXPECT_EQ(tree["Vuota"], kFolderMark);
  EXPECT_EQ(CloseFolder(&folder), 1);
  EXPECT_EQ(CloseXMemFile(&mem), 1);
  EXPECT_EQ(CloseXFile(src), 1);
}

TEST_F(DocumentTest, CopyRefusals) {
  XMemFileRec mem{};
  ASSERT_EQ(CreateXMemFile(&mem), 1);
  uint32_t src = CreateXFile(file("src.cfb").c_str());
  ASSERT_NE(src, 0u);
  provokeFailure();
  uint32_t before = GetResult();
  // A 0 on either side gives 0 and keeps the last result; a handle of the wrong kind, further
  // down, does set a status.
  EXPECT_EQ(CopyTo(0, mem.root), 0);
  EXPECT_EQ(CopyTo(src, 0), 0);
  EXPECT_EQ(CopyTo(0, 0), 0);
  EXPECT_EQ(GetResult(), before);
  EXPECT_EQ(CopyTo(src, mem.bytes), 0);  // a byte array is no storage
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
  // Into itself or its own folder it would never end.
  ASSERT_EQ(CreateFolder(src, "F", nullptr), 1);
  ItemHandle f{};
  // The folder's element id is needed as a target, so it stays open during the refused copies and
  // is closed before its document.
  ASSERT_EQ(OpenFolder(src, "F", 0, &f), 1);
  EXPECT_EQ(CopyTo(src, src), 0);
  EXPECT_EQ(GetResult(), DS_E_ACCESSDENIED);
  EXPECT_EQ(CopyTo(src, f.element), 0);
  EXPECT_EQ(GetResult(), DS_E_ACCESSDENIED);
  EXPECT_EQ(CloseFolder(&f), 1);
  EXPECT_EQ(CloseXFile(src), 1);
  EXPECT_EQ(CloseXMemFile(&mem), 1);
}

}  // namespace
