// The contest the slip tests run on: number 12 of 21-03-1999, match m
// between "Casa m" and "Ospite m".
#pragma once

#include "quintor/globals.h"

#include <cstdio>
#include <cstring>

namespace qtest {

inline void SetTestContest() {
  auto& c = quintor::AppSettings().concorso;
  c.numero = 12;
  std::memcpy(c.del, "21-03-1999", 11);
  for (int m = 0; m < 30; ++m) {
    std::snprintf(c.squadre[m].a, sizeof c.squadre[m].a, "Casa %d", m + 1);
    std::snprintf(c.squadre[m].b, sizeof c.squadre[m].b, "Ospite %d", m + 1);
  }
}

}  // namespace qtest
