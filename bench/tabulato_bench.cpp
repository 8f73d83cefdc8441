// The tabulato over a full development of 30 numbers (5,852,925 columns):
// one page laid out and drawn on the preview's picture at 100%, at the
// start, in the middle and at the end of the result, and ten pages printed
// in a row. The floor beside each figure fetches the same columns and
// builds their texts without laying out or drawing anything, so the
// distance between the two is the layout's own cost; that the figure does
// not grow with the page number shows that a page is reached from its
// number alone. The same figures over the real engine: page 1 from the
// moment the run starts, and the middle page of the finished result.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstring>

#include "engine_system.h"
#include "print/target.h"
#include "printing/tabulato.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/reports.h"

namespace {

using quintor::printing::ResultColumns;
using quintor::printing::TabulatoLayout;
using quintor::printing::TabulatoSurface;

constexpr int kNumbers = 30;
constexpr int kPick = 8;

struct Binomials {
  std::array<std::array<int64_t, kPick + 1>, kNumbers + 1> c{};
  Binomials() {
    for (int n = 0; n <= kNumbers; ++n) {
      c[size_t(n)][0] = 1;
      for (int k = 1; k <= kPick; ++k) c[size_t(n)][size_t(k)] = n == 0 ? 0 : c[size_t(n - 1)][size_t(k - 1)] + c[size_t(n - 1)][size_t(k)];
    }
  }
};
const Binomials kBinom;
const int32_t kFull = int32_t(kBinom.c[kNumbers][kPick]);

// Every 8-number column of 1..30, the index-th in colex order, as the
// engine's result set would answer it once the run is over.
class FullDevelopment final : public ResultColumns {
 public:
  int32_t running() override { return 0; }
  int32_t initColLoop() override { return kFull; }
  int32_t columnAt(int32_t index, uint8_t (&numbers)[16]) override {
    std::memset(numbers, 0, sizeof numbers);
    if (index < 0 || index >= kFull) return quintor::printing::kColNotThere;
    int64_t rest = index;
    int top = kNumbers;
    for (int k = kPick; k >= 1; --k) {
      int c = k - 1;
      while (c + 1 < top && kBinom.c[size_t(c + 1)][size_t(k)] <= rest) ++c;
      rest -= kBinom.c[size_t(c)][size_t(k)];
      numbers[k - 1] = uint8_t(c + 1);
      top = c;
    }
    return kFull;
  }
};

FullDevelopment& source() {
  static FullDevelopment s;
  return s;
}

struct Page {
  TabulatoLayout layout;
  print::ImageTarget picture{19.0, 27.7, 96.0};
  TabulatoSurface surface;
  Page() {
    quintor::printing::setResultColumns(&source());
    layout.col4group = 6;
    layout.summary.sistemaName = QStringLiteral("sviluppo.qsy");
    layout.summary.colonne = kFull;
    print::FontDesc font;
    font.size = 10;
    picture.setFont(font);
    surface.target = &picture;
    surface.clear = [this] { picture.fillRect(0, 0, picture.pageWidth(), picture.pageHeight(), Qt::white); };
  }
  int draw(int32_t page) { return layout.printTabulato(surface, page, 0); }
  // The first column of a page and the number of columns on it.
  std::pair<int64_t, int32_t> span(int32_t page) {
    draw(1);  // sets colsFirst and colsPage
    const int64_t first = page == 1 ? 0 : layout.colsFirst + int64_t(page - 2) * layout.colsPage;
    return {first, page == 1 ? layout.colsFirst : layout.colsPage};
  }
};

int32_t PageOf(Page& p, int which) {
  p.draw(1);
  const int32_t last = int32_t((kFull - p.layout.colsFirst + p.layout.colsPage - 1) / p.layout.colsPage) + 1;
  return which == 0 ? 1 : which == 1 ? last / 2 : last;
}

void BM_TabulatoPage(benchmark::State& state) {
  Page p;
  const int32_t page = PageOf(p, int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(p.draw(page));
  state.counters["page"] = page;
  const auto [first, count] = p.span(page);
  state.counters["columns"] = double(std::min<int64_t>(count, kFull - first));
}

void BM_TabulatoPageFloor(benchmark::State& state) {
  Page p;
  const int32_t page = PageOf(p, int(state.range(0)));
  const auto [first, count] = p.span(page);
  uint8_t numbers[16];
  for (auto _ : state) {
    for (int32_t i = 0; i < count && first + i < kFull; ++i) {
      source().columnAt(int32_t(first + i), numbers);
      benchmark::DoNotOptimize(quintor::printing::BuildColumnText(numbers, i % 6 + 1));
    }
  }
  state.counters["page"] = page;
  state.counters["columns"] = double(std::min<int64_t>(count, kFull - first));
}

// Ten consecutive pages on the recording target, as a print streams them
// (the layout without the painting).
struct Paper {
  Page p;
  print::RecordingTarget paper{19.0, 27.7};
  TabulatoSurface surface;
  Paper() {
    surface.target = &paper;
    surface.printer = true;
    surface.newPage = [this] { paper.clear(); };
  }
  void print() {
    for (int32_t page = 1; page <= 10; ++page) benchmark::DoNotOptimize(p.layout.printTabulato(surface, page, 0));
  }
};

void BM_TabulatoTenPages(benchmark::State& state) {
  Paper paper;
  for (auto _ : state) paper.print();
  state.counters["columns"] = double(paper.p.layout.colsFirst + 9 * paper.p.layout.colsPage);
}

void BM_TabulatoTenPagesFloor(benchmark::State& state) {
  Paper paper;
  paper.print();
  const int32_t count = paper.p.layout.colsFirst + 9 * paper.p.layout.colsPage;
  state.counters["columns"] = double(count);
  uint8_t numbers[16];
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) {
      source().columnAt(i, numbers);
      benchmark::DoNotOptimize(quintor::printing::BuildColumnText(numbers, i % 6 + 1));
    }
  }
}

// The same over the real engine, developing all 30 numbers: from the
// start of the run to page 1 drawn (floor: to page 1's columns there),
// and, once the run is over, the middle page (floor: its columns fetched).
struct EngineRun : qtest::EngineSystemTest {
  EngineRun() {
    SetUp();
    writeFullDevelopment();
  }
  ~EngineRun() override { TearDown(); }
  void TestBody() override {}
  void launch() {
    uint32_t flags = quintor::kCalcSaveResults;
    if (quintor::LaunchCalc(flags, 0, quintor::SharedTestColumn(), sis().pronPath) != 1) std::abort();
  }
};

void BM_EnginePageOne(benchmark::State& state) {
  EngineRun run;
  Page p;
  p.draw(1);  // the layout's counts, from the synthetic set
  quintor::printing::setResultColumns(nullptr);
  const bool floor = state.range(0) != 0;
  const int32_t columns = p.layout.colsFirst;
  for (auto _ : state) {
    state.PauseTiming();
    run.launch();
    state.ResumeTiming();
    if (floor) {
      uint8_t numbers[16];
      for (int32_t i = 0; i < columns; ++i)
        while (quintor::printing::resultColumns().columnAt(i, numbers) < 0) {
        }
    } else {
      p.draw(1);
    }
    state.PauseTiming();
    quintor::FinishCalc();
    state.ResumeTiming();
  }
  state.counters["columns"] = columns;
}

void BM_EngineMiddlePage(benchmark::State& state) {
  EngineRun run;
  run.launch();
  quintor::Quintcore().waitCalc();
  Page p;
  quintor::printing::setResultColumns(nullptr);
  p.draw(1);
  const int32_t total = quintor::printing::resultColumns().initColLoop();
  const int32_t page = int32_t((total - p.layout.colsFirst) / p.layout.colsPage / 2) + 2;
  const int64_t first = p.layout.colsFirst + int64_t(page - 2) * p.layout.colsPage;
  uint8_t numbers[16];
  for (auto _ : state) {
    if (state.range(0) != 0) {
      for (int32_t i = 0; i < p.layout.colsPage; ++i)
        benchmark::DoNotOptimize(quintor::printing::resultColumns().columnAt(int32_t(first + i), numbers));
    } else {
      benchmark::DoNotOptimize(p.draw(page));
    }
  }
  state.counters["page"] = page;
  state.counters["total"] = total;
  quintor::FinishCalc();
}

// Page 1, the middle page, the last page, each followed by its floor.
BENCHMARK(BM_TabulatoPage)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabulatoPageFloor)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabulatoPage)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabulatoPageFloor)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabulatoPage)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabulatoPageFloor)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabulatoTenPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabulatoTenPagesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePageOne)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePageOne)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMiddlePage)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMiddlePage)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir registry;
  qputenv("QUINTOR_REGISTRY_DIR", registry.path().toLocal8Bit());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
