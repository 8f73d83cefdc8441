// What the condition-kind tests and the kinds benchmark share: builders of
// a kind's parameters, and the development's questions to a list of
// conditions at one level and at the complete column. Free of the test
// framework, so that the benchmark can include it too.
#ifndef QUINTCORE_TEST_KIND_DRIVE_H
#define QUINTCORE_TEST_KIND_DRIVE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "conditions/cond_context.h"
#include "conditions/cond_lista.h"
#include "conditions/condizione.h"
#include "qcrecords/records.h"

namespace quintcore::test {

using Column = std::array<uint8_t, kCondLevels>;

inline std::array<uint8_t, kCondLevels> AzioneOf(std::initializer_list<int> levels) {
  std::array<uint8_t, kCondLevels> a{};
  for (int l : levels)
    a[static_cast<size_t>(l)] = 1;
  return a;
}

// The member flags of a set of match numbers 1..30.
inline std::array<uint8_t, 30> SetOf(std::initializer_list<int> numbers) {
  std::array<uint8_t, 30> flags{};
  for (int n : numbers)
    flags[static_cast<size_t>(n - 1)] = 1;
  return flags;
}

inline records::RangeRec RangeOf(uint8_t code, const char* text) {
  records::RangeRec r;
  r.code = code;
  std::snprintf(r.text, sizeof r.text, "%s", text);
  return r;
}

// A second-level row: for the score, the code of each run length listed.
inline records::PConsRec PConsOf(int score,
                                 std::initializer_list<std::pair<int, uint8_t>> entries) {
  records::PConsRec r;
  r.score = static_cast<uint8_t>(score);
  for (auto [run, code] : entries)
    r.codes[run - 1] = code;
  return r;
}

inline records::LinkPathRec PathOf(const char* path) {
  records::LinkPathRec p;
  std::snprintf(p.path, sizeof p.path, "%s", path);
  return p;
}

// Every condition of the list in list order about the number just placed
// at level; false when one refuses. A Link member is not asked below a
// level it breached. The walk may come back to a level from another
// branch: a breach mask without this level's bit holds no breach of the
// present path, so it is dropped before the question.
inline bool AskLevel(CCondLista& list, CondContext& ctx, int level) {
  ctx.ClearLinkCounters();
  for (int i = 0; i < list.count(); ++i) {
    CCondizione* c = list.GetAt(i);
    if (c->breachMask() & (1u << level))
      continue;
    c->ClearBreachMask();
    if (!c->LevelCheck(level))
      return false;
  }
  return true;
}

// The final tests of the complete column in list order, after fresh
// recovery counters and Tra sums; a member that breached is counted
// already and not asked.
inline bool AskFinal(CCondLista& list, CondContext& ctx) {
  ctx.ClearRecoveryCounters();
  ctx.ClearTraSums();
  for (int i = 0; i < list.count(); ++i) {
    CCondizione* c = list.GetAt(i);
    if (c->breachMask() != 0)
      continue;
    if (!c->FinalCheck())
      return false;
  }
  return true;
}

struct WalkCounts {
  int64_t steps = 0;     // numbers placed, each asked about
  int64_t columns = 0;   // complete columns reached
  int64_t accepted = 0;  // columns the final test accepted
};

// Every increasing column of numbersPerColumn numbers from 1..pool, depth
// first as the development goes: each number placed at its level in
// currentColumn, then ask(level); a refused branch is not gone into, and
// final() judges each complete column reached.
template <class Ask, class Final>
WalkCounts WalkDepthFirst(CondContext& ctx, int pool, Ask&& ask, Final&& final) {
  WalkCounts w;
  const int size = ctx.numbersPerColumn();
  int next[kCondLevels] = {1};
  int level = 0;
  while (level >= 0) {
    const int n = next[level];
    if (n > pool - (size - 1 - level)) {
      --level;
      continue;
    }
    next[level] = n + 1;
    ctx.currentColumn[level] = static_cast<uint8_t>(n);
    ++w.steps;
    if (!ask(level))
      continue;
    if (level + 1 < size) {
      next[++level] = n + 1;
      continue;
    }
    ++w.columns;
    if (final())
      ++w.accepted;
  }
  return w;
}

}  // namespace quintcore::test

#endif
