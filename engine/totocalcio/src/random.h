// The engine's pseudo-random numbers: one linear congruential state per
// thread, so a calculation's sequence does not depend on other threads.
#ifndef TERNACORE_RANDOM_H
#define TERNACORE_RANDOM_H

#include <cstdint>

namespace ternacore {

constexpr int32_t kRandMax = 0x7FFF;

// The next number of the calling thread, 0..32767.
int32_t EngineRand();
// Restarts the calling thread's sequence; a thread that never seeds starts
// from 1.
void EngineSeedRand(uint32_t seed);

}  // namespace ternacore

#endif
