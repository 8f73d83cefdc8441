/*
 * Steps a 32-bit state that wraps modulo 2^32 and hands out its bits 16 to 30: from state 1 the
 * next state is 2745024 and the number 41.
 */
#include "random.h"

namespace ternacore {

namespace {
thread_local uint32_t tState = 1;
}

int32_t EngineRand() {
  tState = tState * 214013u + 2531011u;
  return static_cast<int32_t>((tState >> 16) & 0x7FFFu);
}

void EngineSeedRand(uint32_t seed) { tState = seed; }

}  // namespace ternacore
