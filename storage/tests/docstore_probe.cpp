// A second process for the sharing tests.
//   docstore_probe open|create <path>   tries once, prints "<handle?1:0> <status>"
//   docstore_probe hold <path>          opens, prints the same, keeps the
//                                       document until stdin ends
#include <docstore.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3)
    return 2;
  const char* mode = argv[1];
  uint32_t file = 0;
  if (std::strcmp(mode, "create") == 0)
    file = CreateXFile(argv[2]);
  else if (std::strcmp(mode, "open") == 0 || std::strcmp(mode, "hold") == 0)
    file = OpenXFile(argv[2], 0, 0);
  else
    return 2;
  std::printf("%d %08x\n", file != 0 ? 1 : 0, GetResult());
  std::fflush(stdout);
  if (std::strcmp(mode, "hold") == 0)
    while (std::fgetc(stdin) != EOF) {
    }
  if (file != 0)
    CloseXFile(file);
  return 0;
}
