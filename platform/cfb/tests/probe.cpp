// Opens a compound file from a separate process.
//   cfb_probe open PATH    prints the status of openFile and exits
//   cfb_probe create PATH  the same with createFile
//   cfb_probe hold PATH    opens, prints the status, keeps the document
//                          open until stdin closes
#include <cstdio>
#include <cstring>
#include <string>

#include "cfb/cfb.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::shared_ptr<cfb::Storage> root;
  const std::string mode = argv[1];
  cfb::Status s = mode == "create" ? cfb::createFile(argv[2], root) : cfb::openFile(argv[2], root);
  std::printf("%08X\n", unsigned(s));
  std::fflush(stdout);
  if (mode == "hold") {
    char buf[64];
    while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
    }
  }
  if (root) root->close();
  return 0;
}
