// Shared by the library's own sources; not exported.
#pragma once

#include <cstdint>

// The word answered by GetResult: the status of the calling thread's last
// storage operation.
void ds_setLastResult(uint32_t status);
uint32_t ds_lastResult();
