// Each Totogol condition kind over the full development of a 20-match pool:
// every column of 8 numbers (125,970), depth first, a refused number not
// gone into, and the final test on each complete column reached. The figure
// is per_step, the time per level step (one number placed and asked
// about); steps, columns and accepted show how much the kind pruned. The
// floor is the bare walk over the same columns with no condition; the
// composite and recovery kinds also show the walk of their members alone.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "colrec.h"
#include "colonnare.h"
#include "conditions/cond_lista.h"
#include "conditions/kinds/arith.h"
#include "conditions/kinds/composites.h"
#include "conditions/kinds/distanze.h"
#include "conditions/kinds/gruppi.h"
#include "conditions/kinds/gruppi_multipli.h"
#include "conditions/kinds/posizioni.h"
#include "conditions/kinds/runs.h"
#include "conditions/kinds/cond_sequele.h"
#include "conditions/kinds/shape.h"
#include "kind_drive.h"

namespace {

using namespace quintcore;
using records::PConsRec;
using records::RangeRec;
using test::AzioneOf;
using test::PathOf;
using test::PConsOf;
using test::RangeOf;
using test::SetOf;

constexpr int kPool = 20;
constexpr uint8_t kStar = records::kRecCodeStar;
const auto kAll = AzioneOf({0, 1, 2, 3, 4, 5, 6, 7});
// Every class of an eight-class kind accepted.
constexpr std::array<uint8_t, 8> kAnyCount = {kStar, kStar, kStar, kStar,
                                              kStar, kStar, kStar, kStar};

void Report(benchmark::State& state, const test::WalkCounts& w) {
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(w.steps),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["steps"] = static_cast<double>(w.steps);
  state.counters["columns"] = static_cast<double>(w.columns);
  state.counters["accepted"] = static_cast<double>(w.accepted);
}

void BM_Floor(benchmark::State& state) {
  CondContext ctx;
  test::WalkCounts w;
  for (auto _ : state) {
    w = test::WalkDepthFirst(
        ctx, kPool,
        [&](int level) {
          benchmark::DoNotOptimize(ctx.currentColumn[level]);
          return true;
        },
        [] { return true; });
    benchmark::DoNotOptimize(w);
  }
  Report(state, w);
}

// One condition asked directly, through the base class as the development
// asks it. Its recovery counters are left to run on: nothing reads them.
void RunKind(benchmark::State& state, CondContext& ctx, CCondizione* c) {
  benchmark::DoNotOptimize(c);
  test::WalkCounts w;
  for (auto _ : state) {
    w = test::WalkDepthFirst(
        ctx, kPool, [c](int level) { return c->StepLevel(level) != 0; },
        [c] { return c->CountRecovery() != 0; });
    benchmark::DoNotOptimize(w);
  }
  Report(state, w);
}

// A list asked level by level and at the end as the development asks it,
// Link breaches and final failures included.
void RunList(benchmark::State& state, CondContext& ctx, CCondLista& list) {
  test::WalkCounts w;
  for (auto _ : state) {
    w = test::WalkDepthFirst(
        ctx, kPool, [&](int level) { return test::AskLevel(list, ctx, level); },
        [&] { return test::AskFinal(list, ctx); });
    benchmark::DoNotOptimize(w);
  }
  Report(state, w);
}

using KindMaker = std::function<std::unique_ptr<CCondizione>(CondContext&)>;

template <class K, class... A>
std::unique_ptr<K> Make(CondContext& ctx, const char* name, A... args) {
  return std::make_unique<K>(ctx, name, args...);
}

// The groups of Grup. Cond. Multipli come from a column file: written to a
// scratch folder, read, and removed again.
std::unique_ptr<CCondizione> MakeGruppiMultipli(CondContext& ctx) {
  std::string dir = (std::filesystem::temp_directory_path() / "kinds_bench_XXXXXX").string();
  if (!mkdtemp(dir.data()))
    return nullptr;
  const std::string path = dir + "/gruppi.qcf";
  bool written = false;
  {
    CColonnareDisco file(path.c_str(), MagicColonnare);
    written = file.Create() && file.OpenVerified();
    // The numbers by their remainder by 4: 1, 5 .. 17; 2, 6 .. 18; ...
    for (int r = 1; written && r <= 4; ++r) {
      TotogolColRec rec{};
      uint32_t word = 0;
      for (int n = r; n <= kPool; n += 4)
        word |= 1u << (n - 1);
      SetColWord(rec, word);
      written = file.Append(rec);
    }
  }
  auto c = Make<CCondGruppiMultipli>(ctx, "1.123");
  const bool loaded = written && c->SetParameters(path) == 1 && c->groupCount() == 4;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  if (!loaded)
    return nullptr;
  // One to three numbers of each group.
  c->SetGroups(kAll, std::array<uint8_t, 9>{0, kStar, kStar, kStar}, {});
  return c;
}

std::unique_ptr<CCondizione> MakePosizioni(CondContext& ctx) {
  // Position p takes 2p + 1 .. 2p + 6, near where its number falls.
  uint8_t sets[kCondLevels][CCondPosizioni::kNumbers] = {};
  for (int p = 0; p < kCondLevels; ++p)
    for (int n = 2 * p + 1; n <= 2 * p + 6 && n <= kPool; ++n)
      sets[p][n - 1] = kStar;
  auto c = Make<CCondPosizioni>(ctx, "1.102");
  c->SetParameters(kAll, sets,
                   std::array<uint8_t, 9>{0, 0, 0, 0, kStar, kStar, kStar, kStar, kStar});
  return c;
}

std::unique_ptr<CCondizione> MakeDistanze(CondContext& ctx, CCondDistanze::Variant v,
                                          std::initializer_list<int> levels, const char* range) {
  auto c = Make<CCondDistanze>(ctx, "1.103", v);
  const RangeRec ranges[] = {RangeOf(kStar, range)};
  c->SetParameters(AzioneOf(levels), ranges);
  return c;
}

std::unique_ptr<CCondizione> MakeSomme(CondContext& ctx, const char* name, int type,
                                       const char* range) {
  std::array<uint8_t, 30> values{};
  for (int n = 1; n <= 30; ++n)
    values[static_cast<size_t>(n - 1)] = static_cast<uint8_t>(1 + n * 7 % 9);
  auto c = Make<CCondSomme>(ctx, name);
  const RangeRec ranges[] = {RangeOf(kStar, range)};
  c->SetParameters(kAll, type, ranges, values);
  return c;
}

std::unique_ptr<CCondizione> MakeSequele(CondContext& ctx, const char* pattern, int stepIndex,
                                         std::array<uint8_t, 9> scores) {
  auto c = Make<CCondSequele>(ctx, "1.109");
  const std::string p = pattern;
  if (!c->SetParameters(
          kAll, scores,
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(p.data()), p.size()),
          stepIndex))
    return nullptr;
  return c;
}

std::unique_ptr<CCondizione> MakePunto(CondContext& ctx) {
  auto c = Make<CCondPuntoAttrazione>(ctx, "1.120");
  // Points 2..7; point 4 only in one to three moves.
  const PConsRec rows[] = {PConsOf(4, {{1, 'A'}, {2, 'B'}, {3, 'C'}})};
  if (!c->SetUp(std::array<uint8_t, 9>{0, 0, kStar, kStar, kStar, kStar, kStar, kStar, 0}, 1, 0,
                rows))
    return nullptr;
  return c;
}

struct KindCase {
  const char* name;
  KindMaker make;
};

const std::vector<KindCase>& Kinds() {
  using V = CCondDistanze::Variant;
  static const std::vector<KindCase> kinds = {
      {"Gruppi Condizionati",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         // Two to five members; with three, runs of at most two.
         auto c = Make<CCondGruppiCondizionati>(ctx, "1.101");
         const PConsRec rows[] = {PConsOf(3, {{1, 'B'}, {2, 'C'}})};
         c->SetParameters(kAll, SetOf({1, 3, 5, 8, 11, 14, 17, 20}),
                          std::array<uint8_t, 9>{0, 0, kStar, kStar, 'A', kStar}, rows);
         return c;
       }},
      {"Pari",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         auto c = Make<CCondPari>(ctx, "1.108");
         c->SetParity(false, kAll, std::array<uint8_t, 9>{0, 0, 0, kStar, kStar, kStar}, {});
         return c;
       }},
      {"Grup. Cond. Multipli", MakeGruppiMultipli},
      {"Posizioni", MakePosizioni},
      {"Distanze/Minima",
       [](CondContext& ctx) {
         return MakeDistanze(ctx, V::kMinima, {0, 2, 4, 6}, "3-8");
       }},
      {"Distanze/Massima",
       [](CondContext& ctx) {
         return MakeDistanze(ctx, V::kMassima, {0, 1, 2, 3, 4, 5, 6, 7}, "1-4");
       }},
      {"Distanze/Posizioni",
       [](CondContext& ctx) {
         return MakeDistanze(ctx, V::kPosizioni, {0, 7}, "9-15");
       }},
      {"Presenza distanze",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         // One to three adjacent pairs two apart.
         auto c = Make<CCondPresenzaDistanze>(ctx, "1.121");
         if (!c->SetParameters(1, std::array<uint8_t, 8>{0, kStar, kStar, kStar}))
           return nullptr;
         return c;
       }},
      {"Consecutivi",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         auto c = Make<CCondConsecutivi>(ctx, "1.116");
         c->SetParameters(kAll, std::array<uint8_t, 8>{0, kStar, kStar});  // runs of 2 or 3
         return c;
       }},
      {"Interruzioni/N",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         auto c = Make<CCondInterruzioni>(ctx, "1.104", false);
         c->SetParameters(kAll, std::array<uint8_t, 8>{0, 0, 0, kStar, kStar, kStar});
         return c;
       }},
      {"Interruzioni/PD",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         auto c = Make<CCondInterruzioni>(ctx, "1.104", true);
         c->SetParameters(kAll, std::array<uint8_t, 8>{0, 0, kStar, kStar, kStar, kStar});
         return c;
       }},
      {"Sequele/passo 2",
       [](CondContext& ctx) {
         return MakeSequele(ctx, "PD", 2, {0, kStar, kStar, kStar});
       }},
      {"Sequele/passo N",
       [](CondContext& ctx) {
         return MakeSequele(ctx, "DD", 0, {kStar, kStar, kStar});
       }},
      {"Somme/Num.", [](CondContext& ctx) { return MakeSomme(ctx, "1.105", 0, "70-100"); }},
      {"Somme/Quote", [](CondContext& ctx) { return MakeSomme(ctx, "1.105", 1, "30-45"); }},
      {"Resti",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         auto c = Make<CCondResti>(ctx, "1.106");
         if (!c->SetParameters(kAll, std::array<uint8_t, 9>{kStar, kStar}, 1))  // by 3: 0 or 1
           return nullptr;
         return c;
       }},
      {"Cadenza",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         auto c = Make<CCondCadenza>(ctx, "1.107");
         c->SetParameters(kAll, std::array<uint8_t, 10>{kStar, kStar, kStar, kStar, kStar});
         return c;
       }},
      {"Simmetrie/Simm.",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         auto c = Make<CCondSimmetrie>(ctx, "1.110", false);
         c->SetParameters(std::array<uint8_t, 5>{kStar, kStar});
         return c;
       }},
      {"Simmetrie/Paral.",
       [](CondContext& ctx) -> std::unique_ptr<CCondizione> {
         auto c = Make<CCondSimmetrie>(ctx, "1.110", true);
         c->SetParameters(std::array<uint8_t, 5>{kStar, kStar});
         return c;
       }},
      {"Punto di Attrazione", MakePunto},
  };
  return kinds;
}

// Hands the condition to the list, which then owns it.
template <class C>
bool Append(CCondLista& list, std::unique_ptr<C> c) {
  if (!c || !list.Append(c.get()))
    return false;
  (void)c.release();
  return true;
}

// A composite links its members and appends itself.
template <class C>
bool AddComposite(CCondLista& list, std::unique_ptr<C> c) {
  if (!c || !c->AddToList(&list))
    return false;
  (void)c.release();
  return true;
}

// The members the composite and recovery kinds combine.
bool AddRunsAndBreaks(CondContext& ctx, CCondLista& list, std::array<uint8_t, 8> runs,
                      std::array<uint8_t, 8> breaks) {
  auto cons = Make<CCondConsecutivi>(ctx, "1.116");
  cons->SetParameters(kAll, runs);
  auto brk = Make<CCondInterruzioni>(ctx, "2.104", false);
  brk->SetParameters(kAll, breaks);
  return Append(list, std::move(cons)) && Append(list, std::move(brk));
}

// Builds the list: the members, then (withKind) the kind itself.
using ListMaker = std::function<bool(CondContext&, CCondLista&, bool withKind)>;

bool MakeTra(CondContext& ctx, CCondLista& list, bool withKind) {
  auto pairs = Make<CCondPresenzaDistanze>(ctx, "3.121");
  pairs->SetParameters(1, kAnyCount);
  if (!AddRunsAndBreaks(ctx, list, {kStar, kStar, kStar, kStar}, kAnyCount) ||
      !Append(list, std::move(pairs)))
    return false;
  if (!withKind)
    return true;
  auto tra = Make<CCondTra>(ctx, "4.112");
  // The longest run, the breaks and the pairs two apart add up to 6..9.
  const records::LinkPathRec paths[] = {PathOf("Consecutivi\\1.116"), PathOf("Interruzioni\\2.104"),
                                        PathOf("Presenza distanze\\3.121")};
  const RangeRec ranges[] = {RangeOf(kStar, "6-9")};
  tra->SetParameters(paths, ranges);
  return AddComposite(list, std::move(tra));
}

// Runs of 1 or 2, 3 to 5 breaks, sums 60..100; with letters for X-Link.
std::unique_ptr<CCondLink> LinkOver(CondContext& ctx, CCondLista& list) {
  if (!AddRunsAndBreaks(ctx, list, {kStar, kStar}, {0, 0, 0, kStar, kStar, kStar}) ||
      !Append(list, MakeSomme(ctx, "3.105", 0, "60-100")))
    return nullptr;
  auto link = Make<CCondLink>(ctx, "4.113");
  const records::LinkPathRec paths[] = {PathOf("1.116"), PathOf("2.104"), PathOf("3.105")};
  const RangeRec ranges[] = {RangeOf('a', "3"), RangeOf('b', "2")};  // two of three at least
  link->SetParameters(paths, ranges);
  return link;
}

// Without the Link its members refuse on their own.
bool MakeLink(CondContext& ctx, CCondLista& list, bool withKind) {
  auto link = LinkOver(ctx, list);
  return link && (!withKind || AddComposite(list, std::move(link)));
}

bool MakeRecuperi(CondContext& ctx, CCondLista& list, bool withKind) {
  // Runs 1..4 give A..D, two to six even numbers E..I.
  if (!AddRunsAndBreaks(ctx, list, {'A', 'B', 'C', 'D'}, kAnyCount))
    return false;
  auto pari = Make<CCondPari>(ctx, "3.108");
  pari->SetParity(false, kAll, std::array<uint8_t, 9>{0, 0, 'E', 'F', 'G', 'H', 'I'}, {});
  if (!Append(list, std::move(pari)))
    return false;
  if (!withKind)
    return true;
  // Exactly one of a run of 2 or 3 and three or four even numbers.
  auto rec = Make<CCondRecuperi>(ctx, "4.115", false);
  const uint8_t letters[] = {'B', 'C', 'F', 'G', 255};
  const RangeRec ranges[] = {RangeOf(kStar, "1")};
  rec->SetParameters(letters, ranges);
  return Append(list, std::move(rec));
}

bool MakeXLink(CondContext& ctx, CCondLista& list, bool withKind) {
  if (!AddComposite(list, LinkOver(ctx, list)))
    return false;
  if (!withKind)
    return true;
  // Only the columns on which all three members of the Link hold.
  auto xlink = Make<CCondRecuperi>(ctx, "5.119", true);
  const uint8_t letters[] = {'a', 255};
  const RangeRec ranges[] = {RangeOf(kStar, "1")};
  xlink->SetParameters(letters, ranges);
  return Append(list, std::move(xlink));
}

struct ListCase {
  const char* name;
  ListMaker make;
};

const std::vector<ListCase>& Lists() {
  static const std::vector<ListCase> lists = {
      {"Tra", MakeTra},
      {"Link", MakeLink},
      {"Recuperi", MakeRecuperi},
      {"X-Link", MakeXLink},
  };
  return lists;
}

void RegisterAll() {
  benchmark::RegisterBenchmark("Floor", BM_Floor)->Unit(benchmark::kMillisecond);
  for (const KindCase& k : Kinds()) {
    benchmark::RegisterBenchmark(k.name, [make = k.make](benchmark::State& state) {
      CondContext ctx;
      std::unique_ptr<CCondizione> c = make(ctx);
      if (!c) {
        state.SkipWithError("parameters refused");
        return;
      }
      RunKind(state, ctx, c.get());
    })->Unit(benchmark::kMillisecond);
  }
  for (const ListCase& l : Lists()) {
    for (bool withKind : {false, true}) {
      const std::string name = std::string(l.name) + (withKind ? "" : "/members");
      benchmark::RegisterBenchmark(name.c_str(), [make = l.make,
                                                  withKind](benchmark::State& state) {
        CondContext ctx;
        CCondLista list;
        if (!make(ctx, list, withKind)) {
          state.SkipWithError("list not built");
          return;
        }
        RunList(state, ctx, list);
      })->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
