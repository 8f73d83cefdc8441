// The score and recovery grid "Punteggi e recuperi": one box per score
// holding its recovery code, the recovery types of CrecT, the Azione row,
// and for some kinds a second level ("Particolare"): per accepted score a
// code for each of the positions 1..score, kept in a 9 x 8 matrix and
// stored as the "pcons" rows. The model holds what the boxes show and
// takes the user's keys and clicks; the widget only draws it.
//
// Codes: a first-level box holds "" (0), "*" (1) or a letter (its ANSI
// code). A second-level cell holds 0 or the ANSI code of the character
// shown, so "*" is 42 there.
#pragma once

#include "quintor/conditions/itemio.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace quintor::conditions {

inline constexpr int kGridScores = 9;     // scores 0..8
inline constexpr int kGridPositions = 8;  // positions 1..8
inline constexpr uint32_t kStarBit = 0x08000000;

using PConsMatrix = std::array<std::array<uint8_t, kGridPositions>, kGridScores>;

// Text of a second-level cell and back ("*" is 42 here).
QString CellText(uint8_t code);
uint8_t CellCode(const QString& text);

class ScoreGrid {
 public:
  enum class Key { Delete, Left, Right, Up, Down, Other };
  // Where the focus goes after an event.
  struct Focus {
    enum Where { Stay, Score, Second } where = Stay;
    int index = 0;
  };

  // cells boxes for the scores firstScore..firstScore+cells-1.
  ScoreGrid(int cells, int firstScore, bool secondLevel);

  int cells() const { return cells_; }
  int firstScore() const { return first_; }
  bool hasSecondLevel() const { return second_; }
  int scoreOf(int cell) const { return cell + first_; }
  // Every score's second level holds all eight positions (Punto di
  // Attrazione) instead of positions 1..score.
  void setFullRows(bool on) { fullRows_ = on; }
  bool fullRows() const { return fullRows_; }
  // Only the first n boxes take keys and clicks (Resti: the remainders of
  // the modulus); the others are emptied.
  void setActiveCells(int n);
  int activeCells() const { return active_; }
  int cellOf(int score) const { return score - first_; }

  // CrecT: line 0 "*", then one line per letter; a line's first character
  // is the code a box takes.
  void setRecoveryLines(const QStringList& lines);
  const QStringList& recoveryLines() const { return lines_; }
  int recovery() const { return recovery_; }
  void setRecovery(int line);

  // First level.
  QString cell(int i) const { return cellText_[size_t(i)]; }
  std::vector<uint8_t> codes() const;
  void setCodes(const uint8_t* codes, int n);
  // The lowest and highest score accepted; (255, 0) for none.
  void bounds(int& lowest, int& highest) const;

  // Azione.
  bool azione(int level) const { return azione_[size_t(level)] != 0; }
  void setAzione(int level, bool on) { azione_[size_t(level)] = on ? 1 : 0; }
  std::array<uint8_t, 8> azioneRow() const { return azione_; }
  void setAzioneRow(const uint8_t* flags);

  // Second level. consType: 0 per score ("Particolare" ticked), 1 one row.
  uint8_t consType() const { return consType_; }
  bool perScore() const { return consType_ == 0; }
  const PConsMatrix& matrix() const { return matrix_; }
  // The scores listed in ComboCons, ascending, and the chosen one (-1).
  const std::vector<int>& comboScores() const { return combo_; }
  int comboScore() const { return comboScore_; }
  QString secondCell(int p) const { return secondText_[size_t(p)]; }
  bool secondEnabled(int p) const { return secondOn_[size_t(p)]; }
  bool comboEnabled() const { return perScore(); }

  // Events of the first-level boxes.
  Focus keyPressScore(int i, QChar ch);
  Focus keyDownScore(int i, Key key);
  void clickScore(int i);
  // The box got the focus: per score, its row is chosen (or none).
  void focusScore(int i);
  // Events of the second-level boxes.
  Focus keyPressSecond(int p, QChar ch);
  Focus keyDownSecond(int p, Key key);
  void clickSecond(int p);
  // "Particolare" clicked; while keep is set (a record being shown) the
  // matrix stays as read.
  void toggleConsType(bool ticked, bool keep);
  // A score chosen in ComboCons.
  void chooseComboScore(int score);

  // A stored record and its "pcons" rows (entries beyond score 8 are
  // skipped: the byte comes from the file).
  void show(const uint8_t* codes, int n, uint8_t consType, const std::vector<rec::PConsRec>& rows);
  // The rows to store; count -1 when there is none. One row for all scores
  // is first copied into the matrix, score s taking positions 1..s.
  void buildPCons(int16_t& count, std::vector<rec::PConsRec>& rows);

 private:
  QString lineCode() const;
  bool filled(int i) const { return !cellText_[size_t(i)].isEmpty(); }
  int next(int i) const { return (i + 1) % active_; }
  int prev(int i) const { return (i + active_ - 1) % active_; }
  bool letterLine(QChar ch, int& line) const;
  void setScoreCell(int i, const QString& text);
  void toggleScoreCell(int i, const QString& text);
  void removeRow(int score);
  void clearSecond(bool enabled);
  void showRow(int score);
  int secondScore() const {
    if (!perScore()) return kGridPositions;
    if (comboScore_ < 0) return 0;
    return fullRows_ ? kGridPositions : comboScore_;
  }
  void setSecond(int p, const QString& text);

  int cells_;
  bool fullRows_ = false;
  int active_;
  int first_;
  bool second_;
  QStringList lines_{QStringLiteral("*")};
  int recovery_ = 0;
  std::vector<QString> cellText_;
  std::array<uint8_t, 8> azione_{1, 1, 1, 1, 1, 1, 1, 1};
  uint8_t consType_ = 1;
  PConsMatrix matrix_{};
  std::vector<int> combo_;
  int comboScore_ = -1;
  std::array<QString, kGridPositions> secondText_;
  std::array<bool, kGridPositions> secondOn_{true, true, true, true, true, true, true, true};
};

bool PConsEqual(int16_t count1, int16_t count2, uint8_t type1, uint8_t type2, const std::vector<rec::PConsRec>& rows1,
                const std::vector<rec::PConsRec>& rows2);

// "pcons" into a matrix: cleared first; a count below 1, an unreadable
// item or rows of a score above 8 add nothing.
void ReadPConsMatrix(uint32_t file, const QString& element, int count, PConsMatrix& matrix);

// The first-level codes of any condition, indexed by score value (the
// range kinds: one code per range), and its stored second-level count and
// matrix. The whole of scores is cleared first; kinds without scores give
// zeros.
void RetrieveScoresByKind(uint32_t file, const QString& element, int kindCode, std::array<uint8_t, 10>& scores,
                          int16_t& count, PConsMatrix& matrix);
// Lowest and highest accepted score of any condition: range kinds from
// their range texts, Grup. Cond. Multipli (0, 1), others from their codes
// ((255, 0) when none is accepted).
void ScoreBounds(uint32_t file, const QString& element, int kindCode, int64_t& lowest, int64_t& highest);

}  // namespace quintor::conditions
