// Reading and replacing the hive files.
#pragma once

#include "hive.h"

#include <functional>

namespace registry {

// The hive as the file holds it now; a missing file is an empty hive.
Status loadHive(Hive hive, Node& root);

// Under the hive's lock: reads the file, lets change edit the tree and, when
// change answers kOk with changed set, replaces the file with the new tree.
// A file that cannot be read or parsed is left as it is.
Status changeHive(Hive hive, const std::function<Status(Node& root, bool& changed)>& change);

}  // namespace registry
