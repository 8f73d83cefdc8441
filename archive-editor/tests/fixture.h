// Archives and work files built byte by byte, and the running game of a
// test.
#pragma once

#include "archive/archive_file.h"
#include "archive/frmmdi.h"
#include "archive/game.h"
#include "ui/prompt.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable texts in the failures of QString comparisons.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace archive::test {

struct Draw {
  int16_t contest;
  int16_t year;
  std::vector<int> numbers{};  // Totogol numbers, or empty
  std::string signs{};         // Totocalcio signs, '.' for none
  char series = 'A';
};

uint32_t Mask(const std::vector<int>& numbers);
QByteArray TotogolArchive(const std::vector<Draw>& draws);
// The header's counts given outright.
QByteArray TotogolArchive(const std::vector<Draw>& draws, uint32_t count, uint32_t count2);
QByteArray TotocalcioArchive(const std::vector<Draw>& draws);
QByteArray TotogolWork(const std::vector<Draw>& draws);
inline QByteArray TotocalcioWork(const std::vector<Draw>& draws) { return TotocalcioArchive(draws); }

void PutLE32(QByteArray& b, qsizetype at, uint32_t v);
uint32_t GetLE32(const QByteArray& b, qsizetype at);

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);

// Writes past bytes fail (EFBIG) for the life of the guard: a full disk
// without filling one.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();

 private:
  uint64_t saved_;
};

// Sets the game for the life of the guard.
class GameScope {
 public:
  explicit GameScope(const GameTraits& g) : saved_(&G()) { SetGame(g); }
  ~GameScope() { SetGame(*saved_); }

 private:
  const GameTraits* saved_;
};

// A loaded main window of the game in the parameter, answering through
// scripted prompts; whatever is still open closes without questions.
class EditorTest : public ::testing::TestWithParam<const GameTraits*> {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool Totogol() const { return GetParam() == &kQuintarch; }
  std::vector<ui::ScriptedPrompts::Record> Messages() const { return prompts_.messages(); }
  QString LastText() const { return Messages().empty() ? QString() : Messages().back().message.text; }

  ui::ScriptedPrompts prompts_;
  ui::ScopedPrompts scoped_{prompts_};
  std::unique_ptr<FrmMdi> main_;
};

}  // namespace archive::test
