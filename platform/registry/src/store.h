// Reading and replacing the hive files.
#pragma once

#include "hive.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace registry {

// The hive as the file holds it now; a missing file is an empty hive. The
// tree is shared and must not change: it is parsed once per change of the
// file (its inode, size and times, or its bytes while those times are too
// recent to tell) and kept for every caller of the process.
Status loadHive(Hive hive, std::shared_ptr<const Node>& root);

// How many times hive text was parsed so far (for the tests of the cache).
uint64_t hiveParses();

// Under the hive's lock: reads the file, lets change edit the tree and, when
// change answers kOk with changed set, replaces the file with the new tree.
// A file that cannot be read or parsed is left as it is.
Status changeHive(Hive hive, const std::function<Status(Node& root, bool& changed)>& change);

}  // namespace registry
