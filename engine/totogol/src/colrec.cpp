#include "colrec.h"

#include <algorithm>

namespace quintcore {

namespace {

constexpr BinomialTable MakeBinomialTable() {
  BinomialTable t{};
  for (int n = 0; n <= kMatches; ++n) {
    t.c[n][0] = 1;
    for (int k = 1; k <= kSingleNumbers && k <= n; ++k)
      t.c[n][k] = t.c[n - 1][k - 1] + (k <= n - 1 ? t.c[n - 1][k] : 0);
  }
  return t;
}

inline uint32_t Bit(int index) { return 1u << index; }

// The rank of single columns by bytes of the numbers field: entry
// [b][p][v] is the sum of C(30 - c, 9 - i) over the numbers c of byte b with
// value v, the i-th lowest of the column given p lower ones. Four lookups
// with no chain between them replace eight dependent steps.
struct RankByteTable {
  uint32_t t[4][kSingleNumbers + 1][256];
};

constexpr RankByteTable MakeRankByteTable(const BinomialTable& binomial) {
  RankByteTable table{};
  for (int b = 0; b < 4; ++b)
    for (int p = 0; p <= kSingleNumbers; ++p)
      for (int v = 0; v < 256; ++v) {
        uint32_t sum = 0;
        int i = p;
        for (int bit = 0; bit < 8; ++bit) {
          if (!(v & (1 << bit)))
            continue;
          const int c = 8 * b + bit + 1;
          ++i;
          if (c <= kMatches && i <= kSingleNumbers)
            sum += binomial.c[kMatches - c][kSingleNumbers + 1 - i];
        }
        table.t[b][p][v] = sum;
      }
  return table;
}

}  // namespace

// Built at compile time, so it is complete before any code of the library
// runs.
constexpr BinomialTable kBinomial = MakeBinomialTable();
static_assert(kBinomial.c[30][8] == kSingleColumns);
static_assert(kBinomial.c[14][8] == 3003 && kBinomial.c[9][8] == 9);
static_assert(kBinomial.c[7][8] == 0 && kBinomial.c[0][0] == 1);

namespace {
constexpr RankByteTable kRankBytes = MakeRankByteTable(kBinomial);

uint32_t SingleColumnRank(uint32_t numbers) {
  const int p1 = std::min(CountNumbers(numbers & 0xFFu), kSingleNumbers);
  const int p2 = std::min(CountNumbers(numbers & 0xFFFFu), kSingleNumbers);
  const int p3 = std::min(CountNumbers(numbers & 0xFFFFFFu), kSingleNumbers);
  return kSingleColumns - 1 - kRankBytes.t[0][0][numbers & 0xFF] -
         kRankBytes.t[1][p1][(numbers >> 8) & 0xFF] - kRankBytes.t[2][p2][(numbers >> 16) & 0xFF] -
         kRankBytes.t[3][p3][(numbers >> 24) & 0xFF];
}
}  // namespace

void EncodeNumbers(const uint8_t* numbers, int limit, TotogolColRec& rec) {
  ClearCol(rec);
  if (!numbers)
    return;
  uint32_t word = 0;
  for (int i = 0; i < limit && numbers[i] != 0; ++i) {
    const uint8_t n = numbers[i];
    if (n <= kMatches)
      word |= Bit(n - 1);
  }
  SetColWord(rec, word);
}

int DecodeNumbers(uint32_t word, uint8_t* out) {
  uint32_t numbers = word & kNumbersMask;
  int count = 0;
  while (numbers) {
    out[count++] = static_cast<uint8_t>(__builtin_ctz(numbers) + 1);
    numbers &= numbers - 1;
  }
  out[count] = 0;
  return count;
}

uint32_t ColumnRank(uint32_t numbers, int k) {
  if (k < 1 || k > kSingleNumbers)
    return 0;
  // The sum over i of C(30 - j, k - i) for c(i-1) < j < ci telescopes to
  // C(30, k) - 1 - (sum over i of C(30 - ci, k - i + 1)): one lookup per
  // number.
  numbers &= kNumbersMask;
  if (k == kSingleNumbers)
    return SingleColumnRank(numbers);
  uint32_t rank = Binomial(kMatches, k) - 1;
  for (int i = 1; i <= k && numbers; ++i) {
    const int c = __builtin_ctz(numbers) + 1;
    numbers &= numbers - 1;
    rank -= Binomial(kMatches - c, k - i + 1);
  }
  return rank;
}

uint32_t ColumnFromRank(uint32_t rank, int k) {
  if (k < 1 || k > kSingleNumbers)
    return 0;
  uint32_t numbers = 0;
  int j = 1;
  for (int i = 1; i <= k; ++i) {
    while (j <= kMatches) {
      const uint32_t c = Binomial(kMatches - j, k - i);
      if (rank < c) {
        numbers |= Bit(j - 1);
        ++j;
        break;
      }
      rank -= c;
      ++j;
    }
  }
  return numbers;
}

CSviluppoColonna::CSviluppoColonna(uint32_t word, int k) {
  uint32_t numbers = word & kNumbersMask;
  while (numbers) {
    numbers_[count_++] = static_cast<uint8_t>(__builtin_ctz(numbers));
    numbers &= numbers - 1;
  }
  for (int i = 0; i < kSingleNumbers; ++i)
    chosen_[i] = static_cast<uint8_t>(i);
  if (k < 1 || k > kSingleNumbers)
    count_ = 0;  // nothing to walk
  last_ = static_cast<int8_t>(k < 1 ? 0 : (k > kSingleNumbers ? kSingleNumbers - 1 : k - 1));
}

bool CSviluppoColonna::NextNumbers(uint32_t& out) {
  for (;;) {
    const int d = depth_;
    const int p = chosen_[d];
    if (p < count_ - last_ + d) {
      if (d == last_) {
        out = partial_ | Bit(numbers_[p]);
        chosen_[d] = static_cast<uint8_t>(p + 1);
        return true;
      }
      partial_ |= Bit(numbers_[p]);
      ++depth_;
      chosen_[depth_] = static_cast<uint8_t>(p + 1);
      continue;
    }
    if (d == 0)
      return false;
    --depth_;
    partial_ &= ~Bit(numbers_[chosen_[depth_]]);
    ++chosen_[depth_];
  }
}

bool CSviluppoColonna::NextColumn(TotogolColRec& rec) {
  uint32_t numbers;
  ClearCol(rec);
  if (!NextNumbers(numbers))
    return false;
  SetColWord(rec, numbers);
  return true;
}

void ColumnPoints(uint32_t system, uint32_t winning, uint32_t counters[9]) {
  for (int h = 0; h <= kSingleNumbers; ++h)
    counters[h] = 0;
  const int size = CountNumbers(system);
  if (size < kSingleNumbers)
    return;
  // A combination with h shared numbers takes h of the shared ones and
  // 8 - h of the others.
  const int shared = CountNumbers(system & winning);
  const int others = size - shared;
  for (int h = 0; h <= kSingleNumbers && h <= shared; ++h)
    counters[h] = Binomial(shared, h) * Binomial(others, kSingleNumbers - h);
}

}  // namespace quintcore
