// Any text either fails to parse or survives a write and a second read
// unchanged: the hive we rewrite after a hand edit is the one we read.
#include "hive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  registry::Node root;
  if (registry::parseHive(input, registry::Hive::CurrentUser, root) != registry::kOk) return 0;
  const std::string once = registry::formatHive(root, registry::Hive::CurrentUser);
  registry::Node again;
  if (registry::parseHive(once, registry::Hive::CurrentUser, again) != registry::kOk) {
    __builtin_trap();
  }
  if (registry::formatHive(again, registry::Hive::CurrentUser) != once) __builtin_trap();
  return 0;
}
