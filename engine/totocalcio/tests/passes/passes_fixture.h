// Result sets built from sign text for the tests of the passes, and the
// brute-force checks they are held to.
#ifndef TERNACORE_PASSES_FIXTURE_H
#define TERNACORE_PASSES_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "colset_mem.h"
#include "test_util.h"

namespace ternacore::test {

// Every single column of a system ("1X2 1 X2 ...").
std::vector<TotocalcioColRec> SinglesOf(const std::string& system);
// Keeps about one column in `keepOneIn` (a fixed sequence from seed).
std::vector<TotocalcioColRec> Thin(const std::vector<TotocalcioColRec>& columns, uint32_t seed,
                                   int keepOneIn);
void Fill(CColSetMem& set, const std::vector<TotocalcioColRec>& columns);
std::vector<TotocalcioColRec> Stored(CColSet& set);
// The matches at which two columns' signs differ.
int Distance(const TotocalcioColRec& a, const TotocalcioColRec& b);
// The single columns a column stands for, as sign text, sorted.
std::vector<std::string> Expanded(const std::vector<TotocalcioColRec>& columns);

}  // namespace ternacore::test

#endif
