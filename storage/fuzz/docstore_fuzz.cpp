// Drives the C interface over one disk document with a script of bytes:
// create and replace items, make folders, copy a folder into another or
// into the root, destroy, rename, read and write in place; then closes the
// document and reads back what it holds. Any answer is fine; crashes,
// hangs and leaks are not, and the document must open again.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "docstore.h"

namespace {

const char* const kNames[] = {"a", "b", "c", "f", "f\\a", "f\\b", "g\\a", "g\\c"};
const char* const kFolders[] = {"f", "g"};
const char* const kNewNames[] = {"a", "b", "c", "z"};

const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/docstore_fuzz.XXXXXX";
    const char* d = mkdtemp(tmpl);
    return std::string(d ? d : "/tmp");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = folder() + "/doc.qsy";
  ::unlink(path.c_str());
  const uint32_t doc = CreateXFile(path.c_str());
  if (!doc) return 0;
  size_t at = 0;
  auto next = [&]() -> uint32_t { return at < size ? data[at++] : 0; };
  std::vector<uint8_t> buf(20000);
  for (int ops = 0; at < size && ops < 64; ++ops) {
    const uint32_t op = next();
    const char* name = kNames[next() % 8];
    switch (op % 8) {
      case 0:
      case 1: {  // create or replace, small or large
        const uint32_t n = op % 8 == 0 ? next() * 2 : next() * 64 + next();
        for (uint32_t i = 0; i < n; ++i) buf[i] = uint8_t(op + i);
        CreateItem(doc, name, buf.data(), n, nullptr);
        break;
      }
      case 2: CreateFolder(doc, kFolders[next() % 2], nullptr); break;
      case 3: {
        ItemHandle from{}, to{};
        const uint32_t a = next() % 2, b = next() % 3;
        if (OpenFolder(doc, kFolders[a], 0, &from)) {
          if (b == 2) {
            CopyTo(from.element, doc);
          } else if (b != a && OpenFolder(doc, kFolders[b], 0, &to)) {
            CopyTo(from.element, to.element);
            CloseFolder(&to);
          }
          CloseFolder(&from);
        }
        break;
      }
      case 4: DestroyElement(doc, name, nullptr); break;
      case 5: RenameItem(doc, name, kNewNames[next() % 4], nullptr); break;
      case 6: GetItem(doc, name, buf.data(), uint32_t(buf.size()), nullptr); break;
      case 7: {
        ItemHandle h{};
        if (OpenItem(doc, name, 0, &h)) {
          const uint32_t offset[2] = {next() * 37, 0};
          SeekItem(&h, offset);
          WriteItem(&h, data, uint32_t(std::min<size_t>(size, 3000)));
          CloseItem(&h);
        }
        break;
      }
    }
  }
  CloseXFile(doc);
  const uint32_t again = OpenXFile(path.c_str(), 0, 0);
  if (!again) __builtin_trap();  // what was closed must open
  for (const char* name : kNames) GetItem(again, name, buf.data(), uint32_t(buf.size()), nullptr);
  CloseXFile(again);
  return 0;
}
