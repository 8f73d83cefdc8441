// A library for the binder's tests: two routines and nothing else.
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t BinderAdd(int32_t a, int32_t b) { return a + b; }

static int32_t counter = 0;
EXPORT void BinderBump(int32_t by) { counter += by; }
EXPORT int32_t BinderCounter() { return counter; }
