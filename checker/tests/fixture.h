// Results-check files for the tests, written through Docstore as the
// writers of the suite lay them out, and the brute-force scoring the
// search is checked against.
#pragma once

#include "checker/game.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ctest {

// A column as the tests give it: Totogol its numbers; Totocalcio 13 sign
// masks.
struct Col {
  std::vector<uint8_t> values;
  bool annulled = false;
};

struct SystemDef {
  std::string name;
  std::vector<Col> columns;
  int32_t perSlip = 4;
  int32_t contest = 7;
  std::string date = "04-01-2004";
  int64_t count = -1;  // the header's count; -1: the number of columns
};

struct ContestDef {
  std::string name;
  bool teams = true;
  std::vector<SystemDef> systems;
};

// The record bytes of a column, through the game's engine.
std::vector<uint8_t> RecordOf(const checker::Game& game, const Col& c);

// Writes a whole file; false when any write failed.
bool WriteSpoglio(const checker::Game& game, const std::string& path, const std::vector<ContestDef>& contests,
                  uint32_t magic = 0);
// Adds one system item to an existing file.
bool WriteSystem(const checker::Game& game, uint32_t file, const std::string& contest, const SystemDef& s);

std::vector<uint8_t> FileBytes(const std::string& path);

// Every single column a stored column stands for, with its points
// against the winning entries (Totogol numbers with 0 void; Totocalcio
// flags with 8 void).
std::vector<int> SinglePoints(const checker::Game& game, const Col& c, const std::vector<uint8_t>& winning);

// Teams "Casa m" / "Ospite m" for match m from 1.
std::vector<uint8_t> Teams(const checker::Game& game);

class TempDir : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  QString qfile(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)); }
  QStringList leftovers() const;  // files other than the given ones
  QTemporaryDir dir_;
};

}  // namespace ctest
