// The editors of the recovery-sum kinds Recuperi and X-Link: the letters
// of the family's table still free, the letters chosen, and the score
// ranges under a caption of the sums the chosen letters can reach.
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/conditions/ranges.h"

#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quintor::conditions {

class RangeListWidget;

// The caption of the score frame from the bounds of the chosen letters.
QString RecoveryCaption(bool xlink, int64_t lowest, int64_t highest, bool closed);

class FRecovery final : public RecordEditor<rec::RecuperiRec> {
  Q_OBJECT

 public:
  // kindCode: Recuperi (115) or X-Link (119).
  FRecovery(int kindCode, QWidget* owner);

  bool CommitRangeText() override;
  void Include();
  void Exclude();

  QTreeWidget* ListView1 = nullptr;
  QTreeWidget* ListView2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* IncludeButton = nullptr;  // ButtonInclude / Blr
  QPushButton* ExcludeButton = nullptr;  // ButtonExclude / Command2

 protected:
  void resetRecord() override;
  bool readRecord(uint32_t file, const QString& path) override;
  bool namesUnreadableRecord() const override { return true; }
  void showRecord() override;
  void readControls() override;
  bool sameRecord() const override;
  bool checkRecord() override;
  bool writeRecord(uint32_t file, const QString& path, int16_t state) override;
  bool linkRecoveries() const override { return xlink(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool xlink() const { return kindCode() == rec::kKindXLink; }
  uint8_t base() const;
  void move(QTreeWidget* from, QTreeWidget* to);
  // A double click: the letter to the top of the other list.
  void moveToTop(QTreeWidget* from, QTreeWidget* to, QTreeWidgetItem* item);
  void refreshCaption();

  RangeListWidget* ranges_ = nullptr;
  std::vector<RangeItem> storedRanges_, editRanges_;
};

}  // namespace quintor::conditions
