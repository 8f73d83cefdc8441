// The floor of the reduction benchmarks: a greedy covering over the same
// columns, always keeping the column whose closed neighbourhood holds the
// most uncovered columns, with the gains in a bucket queue and the
// neighbours found by index arithmetic. Columns are 0..n-1; neighbours(i, out) writes the indexes of
// i's neighbours (i itself not among them) and answers how many.
#ifndef ENGINECOMMON_BENCH_BUCKET_GREEDY_H
#define ENGINECOMMON_BENCH_BUCKET_GREEDY_H

#include <algorithm>
#include <cstdint>
#include <vector>

namespace enginecommon::bench {

// The same over columns of which only those that target(i) holds need a
// cover: any column may be kept, and its gain counts the targets left
// uncovered around it.
template <class Neighbours, class Target>
int32_t BucketCover(int32_t n, int maxDegree, Neighbours&& neighbours, Target&& target) {
  // One doubly linked list per gain: a change of gain moves a column in
  // O(1), and the queue never holds more than the columns.
  std::vector<int32_t> gain(n), next(n), prev(n), head(maxDegree + 2, -1);
  std::vector<uint8_t> covered(n, 0), taken(n, 0);
  std::vector<int32_t> around(maxDegree + 1), around2(maxDegree + 1);
  auto insert = [&](int32_t i) {
    const int32_t g = gain[i];
    prev[i] = -1;
    next[i] = head[g];
    if (head[g] >= 0) prev[head[g]] = i;
    head[g] = i;
  };
  auto remove = [&](int32_t i) {
    if (prev[i] >= 0)
      next[prev[i]] = next[i];
    else
      head[gain[i]] = next[i];
    if (next[i] >= 0) prev[next[i]] = prev[i];
  };
  int32_t uncovered = 0;
  for (int32_t i = 0; i < n; ++i) {
    const bool aim = target(i);
    covered[i] = !aim;
    uncovered += aim;
    int m = neighbours(i, around.data());
    gain[i] = aim;
    for (int a = 0; a < m; ++a) gain[i] += target(around[a]);
    insert(i);
  }
  int32_t kept = 0, top = maxDegree + 1;
  while (uncovered > 0) {
    while (top > 0 && head[top] < 0) --top;
    if (top <= 0) break;
    const int32_t c = head[top];
    remove(c);
    taken[c] = 1;
    ++kept;
    int m = neighbours(c, around.data());
    around[m++] = c;
    for (int a = 0; a < m; ++a) {
      const int32_t j = around[a];
      if (covered[j]) continue;
      covered[j] = 1;
      --uncovered;
      int m2 = neighbours(j, around2.data());
      around2[m2++] = j;
      for (int b = 0; b < m2; ++b) {
        const int32_t k = around2[b];
        if (taken[k]) continue;
        remove(k);
        --gain[k];
        insert(k);
      }
    }
  }
  return kept;
}

// The greedy covering as a plain program writes it when the pick must be
// the lowest column of the greatest gain: neighbour lists built once, gains
// kept up to date, and buckets of gains whose columns are moved lazily (a
// column found in the top bucket below its gain moves down then; each
// bucket is sorted when it becomes the top). The kept columns, in pick order.
template <class Neighbours>
std::vector<int32_t> LazyBucketGreedy(int32_t n, int maxDegree, Neighbours&& neighbours) {
  std::vector<int32_t> start(static_cast<size_t>(n) + 1), around(static_cast<size_t>(n) * maxDegree);
  std::vector<int32_t> gain(n);
  int32_t at = 0;
  for (int32_t i = 0; i < n; ++i) {
    start[i] = at;
    at += neighbours(i, around.data() + at);
    gain[i] = 1 + at - start[i];
  }
  start[n] = at;
  std::vector<std::vector<int32_t>> buckets(maxDegree + 2);
  for (int32_t i = 0; i < n; ++i) buckets[gain[i]].push_back(i);
  std::vector<uint8_t> covered(n, 0), taken(n, 0);
  std::vector<int32_t> kept;
  int32_t uncovered = n;
  auto cover = [&](int32_t j) {
    if (covered[j]) return;
    covered[j] = 1;
    --uncovered;
    --gain[j];
    for (int32_t k = start[j]; k < start[j + 1]; ++k) --gain[around[k]];
  };
  for (int32_t top = maxDegree + 1; top > 0 && uncovered > 0; --top) {
    std::vector<int32_t>& bucket = buckets[top];
    std::sort(bucket.begin(), bucket.end());
    for (size_t b = 0; b < bucket.size() && uncovered > 0; ++b) {
      const int32_t c = bucket[b];
      if (taken[c]) continue;
      if (gain[c] < top) {
        if (gain[c] > 0) buckets[gain[c]].push_back(c);
        continue;
      }
      taken[c] = 1;
      kept.push_back(c);
      cover(c);
      for (int32_t k = start[c]; k < start[c + 1]; ++k) cover(around[k]);
    }
  }
  return kept;
}

template <class Neighbours>
int32_t BucketGreedy(int32_t n, int maxDegree, Neighbours&& neighbours) {
  return BucketCover(n, maxDegree, neighbours, [](int32_t) { return true; });
}

}  // namespace enginecommon::bench

#endif
