#include "operations/operations.h"

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "operations/colonne_bitmap.h"
#include "operations/column_io.h"

namespace quintcore {

namespace {

bool Stopped(const OperationArgs& args) {
  return args.stopped && args.stopped->load(std::memory_order_acquire) != 0;
}

// Creates the staged output as an empty column file of the ordinary magic
// and opens it for writing; null on failure.
std::unique_ptr<ColumnFileStream> CreateOutput(StagedOutput& output) {
  if (!output.Create())
    return nullptr;
  auto file = std::make_unique<ColumnFileStream>(output.path());
  if (!file->Create() || !file->OpenVerified())
    return nullptr;
  return file;
}

// Writes the bitmap's columns (all, or those not in except) as the output.
int32_t WriteFromBitmap(StagedOutput& output, const CColonneBitmap& bitmap,
                        const CColonneBitmap* except) {
  const std::unique_ptr<ColumnFileStream> file = CreateOutput(output);
  if (!file)
    return 0;
  uint32_t written = 0;
  const bool ok = except ? bitmap.WriteDifference(*except, *file, written)
                         : bitmap.WriteColumns(*file, written);
  return file->Finish(written, static_cast<uint32_t>(bitmap.k())) && ok ? 1 : 0;
}

// Union, intersection and difference: the first input fills the bitmap,
// each further one changes it by a pass.
int32_t RunBitmapOperation(OperationKind kind, const OperationArgs& args, StagedOutput& output) {
  CColonneBitmap bitmap(args.k, args.stopped);
  const std::vector<std::string>& inputs = args.inputs;
  bool ok = bitmap.FillFrom(inputs[0]);
  for (size_t i = 1; ok && i < inputs.size() && !Stopped(args); ++i) {
    switch (kind) {
      case OperationKind::kUnion:
        ok = bitmap.AddFrom(inputs[i]);
        break;
      case OperationKind::kIntersection:
        ok = bitmap.IntersectWith(inputs[i]);
        break;
      default:
        ok = bitmap.SubtractFrom(inputs[i]);
        break;
    }
  }
  if (!ok || Stopped(args))
    return 0;
  return WriteFromBitmap(output, bitmap, nullptr);
}

// Fusion: the columns in at least one input but not in all of them, kept
// as the union so far minus the intersection so far.
int32_t RunFusion(const OperationArgs& args, StagedOutput& output) {
  CColonneBitmap all(args.k, args.stopped), common(args.k, args.stopped);
  bool ok = all.FillFrom(args.inputs[0]) && common.CopyFrom(all);
  for (size_t i = 1; ok && i < args.inputs.size() && !Stopped(args); ++i)
    ok = all.FuseWith(common, args.inputs[i]);
  if (!ok || Stopped(args))
    return 0;
  return WriteFromBitmap(output, all, &common);
}

// Difference n-1 / n-2: the columns of the first input that no column of
// the second comes within d numbers of, in the first input's order.
int32_t RunDifferenceN(int d, const OperationArgs& args, StagedOutput& output) {
  if (args.inputs.size() != 2)
    return 0;
  CColonneBitmap second(args.k, args.stopped);
  if (!second.FillFrom(args.inputs[1]) || Stopped(args))
    return 0;
  ColumnFileStream first(args.inputs[0]);
  if (!first.OpenVerified())
    return 0;
  const std::unique_ptr<ColumnFileStream> file = CreateOutput(output);
  if (!file)
    return 0;
  const uint32_t used = second.usedNumbers();
  uint32_t written = 0;
  bool ok = true;
  TotogolColRec record, column;
  while (ok && !Stopped(args) && first.Next(record)) {
    CSviluppoColonna walk(record, args.k);
    uint32_t c;
    while (ok && walk.NextNumbers(c)) {
      if (!HasNeighbour(second, c, used, d)) {
        ClearCol(column);
        SetColWord(column, c);
        ok = file->Put(column);
        written += ok ? 1 : 0;
      }
      if (Stopped(args))
        break;
    }
  }
  ok = ok && !first.readFailed();
  return file->Finish(written, static_cast<uint32_t>(args.k)) && ok ? 1 : 0;
}

// Sum: every input expanded, one after the other, repetitions kept.
int32_t RunSum(const OperationArgs& args, StagedOutput& output) {
  const std::unique_ptr<ColumnFileStream> file = CreateOutput(output);
  if (!file)
    return 0;
  uint32_t written = 0;
  bool ok = true;
  TotogolColRec column;
  for (size_t i = 0; ok && i < args.inputs.size() && !Stopped(args); ++i) {
    ok = ForEachColumnInFile(args.inputs[i], args.k, args.stopped, [&](uint32_t numbers) {
      ClearCol(column);
      SetColWord(column, numbers);
      if (!file->Put(column))
        return false;
      ++written;
      return true;
    });
  }
  return file->Finish(written, static_cast<uint32_t>(args.k)) && ok ? 1 : 0;
}

// Shuffle: whole records of the first input, value and annul bit
// included, in a new order; the header stays as it was. The work is done
// on the staged copy, so the input is untouched until the result replaces
// it (when the output names the input itself).
int32_t RunShuffle(const OperationArgs& args, StagedOutput& output) {
  if (!output.Create() ||
      !enginecommon::CopyFileBytes(args.inputs[0].c_str(), output.path().c_str(),
                                   [&] { return Stopped(args); }))
    return 0;
  CColonnareDisco file(output.path().c_str(), MagicColonnare);
  if (!file.OpenVerified())
    return 0;
  const uint32_t n = file.GetRecordCount();
  std::mt19937 random(static_cast<uint32_t>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  bool ok = true;
  TotogolColRec a, b;
  for (uint32_t i = 0; ok && i < n && !Stopped(args); ++i) {
    const uint32_t j = std::uniform_int_distribution<uint32_t>(0, n - 1)(random);
    if (i == j)
      continue;
    ok = file.ReadAt(i, &a) && file.ReadAt(j, &b) && file.WriteAt(i, b) && file.WriteAt(j, a);
  }
  ok = file.Flush() && ok;
  ok = file.Close() && ok;
  return ok ? 1 : 0;
}

}  // namespace

bool HasNeighbour(const CColonneBitmap& bitmap, uint32_t c, uint32_t used, int d) {
  if (bitmap.HasColumn(c))
    return true;
  const uint32_t others = used & kNumbersMask & ~c;
  for (uint32_t rest = c; rest; rest &= rest - 1) {
    const uint32_t i = rest & (0u - rest);
    const uint32_t withoutI = c & ~i;
    for (uint32_t o = others; o; o &= o - 1)
      if (bitmap.HasColumn(withoutI | (o & (0u - o))))
        return true;
    if (d < 2)
      continue;
    for (uint32_t later = rest & (rest - 1); later; later &= later - 1) {
      const uint32_t withoutIJ = withoutI & ~(later & (0u - later));
      for (uint32_t o = others; o; o &= o - 1) {
        const uint32_t lowO = o & (0u - o);
        for (uint32_t p = o & (o - 1); p; p &= p - 1)
          if (bitmap.HasColumn(withoutIJ | lowO | (p & (0u - p))))
            return true;
      }
    }
  }
  return false;
}

int32_t RunOperation(OperationKind kind, const OperationArgs& args, StagedOutput& output) {
  if (args.inputs.empty())
    return 0;
  // The shuffle moves whole records. Every other operation expands them:
  // the bitmap and the rank cover at most 8 numbers, and an input that
  // could not be read when it was added leaves k at 0.
  if (kind != OperationKind::kShuffle && (args.k < 1 || args.k > kSingleNumbers))
    return 0;
  switch (kind) {
    case OperationKind::kUnion:
    case OperationKind::kIntersection:
    case OperationKind::kDifference:
      return RunBitmapOperation(kind, args, output);
    case OperationKind::kFusion:
      return RunFusion(args, output);
    case OperationKind::kDifferenceN1:
      return RunDifferenceN(1, args, output);
    case OperationKind::kDifferenceN2:
      return RunDifferenceN(2, args, output);
    case OperationKind::kSum:
      return RunSum(args, output);
    case OperationKind::kShuffle:
      return RunShuffle(args, output);
    case OperationKind::kPoints:  // not an operation of this game
      break;
  }
  return 0;
}

}  // namespace quintcore
