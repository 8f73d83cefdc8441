// The slip window: one stored system, one slip at a time, drawn on the
// picture of the game's slip with its marks, texts, contest, pairings,
// annulment cross and win data.
#pragma once

#include "checker/spoglio.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;

namespace checker {

// What the slip window tells the main window.
class SlipHost {
 public:
  virtual ~SlipHost() = default;
  virtual void NotifyActivate(const QString& tag) = 0;
  virtual void NotifyUnload(const QString& tag) = 0;
  // The annul command follows the shown slip.
  virtual void ShowAnnulState(bool annulled) = 0;
};

class SlipCanvas;

class FStampaSchede : public QWidget {
  Q_OBJECT

 public:
  FStampaSchede(const SpoglioFile& file, SlipHost& host, QWidget* parent = nullptr);
  ~FStampaSchede() override;

  void SetItem(const QString& pathName, const QString& itemName);
  bool LoadSched(int32_t scheda);
  void ShowInfo();
  void SetGroup(int32_t group, int32_t points, uint32_t vincite);
  void ClearGroup();
  bool IsRemoved() const { return removed_; }

  const QString& tag() const { return tag_; }
  int32_t curSched = 0;
  int32_t lastSched = 0;
  int16_t col_per_sched = 4;

  // Mark centres of the shown slip, in design twips.
  const std::vector<QPoint>& marks() const { return marks_; }
  bool crossed() const;

 private:
  void clearSlip();
  void drawTotogol(int c, const uint8_t* numbers);
  void drawTotocalcio(int c, const uint8_t* masks);
  void showContest(int32_t number);

  const SpoglioFile& file_;
  const Game& game_;
  SlipHost& host_;
  QString tag_;
  bool removed_ = false;
  std::vector<QPoint> marks_;
  SlipCanvas* picture_;
  QLabel* digits_[2];
  QLabel* data_;
  QLabel* info_;
  QLabel* vincita_;
  std::vector<QLabel*> teams_;
  std::vector<QLabel*> lines_;
  bool unloaded_ = false;
};

}  // namespace checker
