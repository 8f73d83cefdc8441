#include "temp_registry.h"

#include <cstring>

int main(int argc, char** argv) {
  // The concurrency test starts this program again as a writer.
  if (argc == 4 && std::strcmp(argv[1], "--registry-writer") == 0) {
    return registryWriterChild(argv[2], std::atoi(argv[3]));
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
