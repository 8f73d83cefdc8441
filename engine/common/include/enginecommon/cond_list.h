// What a condition list loaded for a host or a calculation takes, by the
// CondListFlags the hosts pass in both games.
#ifndef ENGINECOMMON_COND_LIST_H
#define ENGINECOMMON_COND_LIST_H

#include <cstdint>

namespace enginecommon {

constexpr uint32_t kCondListDisabled = 0x01;     // disabled conditions that are not statistical
constexpr uint32_t kCondListStatistical = 0x02;  // statistical ones
constexpr uint32_t kCondListReadStat = 0x100;    // and their stored statistics

// Enabled conditions always; a disabled one when the flags ask for its
// state.
constexpr bool ListTakes(bool enabled, bool statistical, uint32_t flags) {
  if (enabled)
    return true;
  return (flags & (statistical ? kCondListStatistical : kCondListDisabled)) != 0;
}

}  // namespace enginecommon

#endif
