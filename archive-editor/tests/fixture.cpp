/*
 * Lays out archive and work file bytes from Draw records by hand, so that tests can compare what
 * the editor writes with an image built apart from it. The same code reads and writes whole files,
 * caps the size a file may grow to, and brings up a loaded main window for the game in the test's
 * parameter. SetUp chooses that game before the window exists, and TearDown drops the window
 * before it goes back to kQuintarch.
 */
#include "fixture.h"

#include <QFile>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace archive::test {

// Number n sets bit n - 1, so {1, 3} gives 5. Numbers must be 1 to 32; a 0 would shift by a
// negative count.
uint32_t Mask(const std::vector<int>& numbers) {
  uint32_t m = 0;
  for (int n : numbers) m |= 1u << (n - 1);
  return m;
}

void PutLE32(QByteArray& b, qsizetype at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

uint32_t GetLE32(const QByteArray& b, qsizetype at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

namespace {
void Put16(QByteArray& b, int16_t v) {
  b.append(char(uint16_t(v) & 0xFF));
  b.append(char(uint16_t(v) >> 8));
}
}  // namespace

QByteArray TotogolArchive(const std::vector<Draw>& draws, uint32_t count, uint32_t count2) {
  QByteArray b(128, '\0');
  PutLE32(b, 0, kMagicStorico);
  PutLE32(b, 4, 2);
  PutLE32(b, 8, count);
  PutLE32(b, 12, count2);
  for (const Draw& d : draws) {
    const qsizetype at = b.size();
    b.append(QByteArray(4, '\0'));
    PutLE32(b, at, Mask(d.numbers));
    b.append(QByteArray(4, '\0'));
    Put16(b, d.contest);
    Put16(b, d.year);
    b.append(QByteArray(2, '\0'));
  }
  return b;
}

QByteArray TotogolArchive(const std::vector<Draw>& draws) {
  return TotogolArchive(draws, uint32_t(draws.size()), uint32_t(draws.size()));
}

QByteArray TotocalcioArchive(const std::vector<Draw>& draws) {
  QByteArray b;
  for (const Draw& d : draws) {
    b.append('\0');
    Put16(b, d.contest);
    Put16(b, d.year);
    b.append(d.series);
    b.append('\0');
    for (size_t i = 0; i < 13; ++i) b.append(i < d.signs.size() && d.signs[i] != '.' ? d.signs[i] : '\0');
    b.append('\0');
  }
  return b;
}

QByteArray TotogolWork(const std::vector<Draw>& draws) {
  QByteArray b;
  for (const Draw& d : draws) {
    Put16(b, d.contest);
    Put16(b, d.year);
    for (size_t i = 0; i < 8; ++i) b.append(i < d.numbers.size() ? char(d.numbers[i]) : '\0');
  }
  return b;
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  // Ignored, the signal no longer ends the process, and write returns EFBIG.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit r{};
  getrlimit(RLIMIT_FSIZE, &r);
  saved_ = r.rlim_cur;
  // The hard limit stays as it was, which lets the destructor raise the soft one again.
  r.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit r{};
  getrlimit(RLIMIT_FSIZE, &r);
  r.rlim_cur = saved_;
  setrlimit(RLIMIT_FSIZE, &r);
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

void EditorTest::SetUp() {
  SetGame(*GetParam());
  main_ = std::make_unique<FrmMdi>();
  ASSERT_TRUE(main_->Load());
}

void EditorTest::TearDown() {
  // Slots count from 1. A cleared flag lets the window close without asking to save.
  for (int slot = 1; slot <= main_->docs().size(); ++slot) main_->docs()[slot].modified = 0;
  main_->close();
  main_.reset();
  SetGame(kQuintarch);
}

}  // namespace archive::test
