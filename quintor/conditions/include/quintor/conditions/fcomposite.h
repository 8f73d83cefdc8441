// The editors of the composite conditions Link and Tra: the candidate
// conditions of a kind, the members, the buttons that move between them,
// and the score ranges under a caption of the scores the members reach.
// Every open makes a window of its own.
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/conditions/ranges.h"

#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QTreeWidget;

namespace quintor::conditions {

class RangeListWidget;

class FComposite final : public RecordEditor<rec::LinkTraRec> {
  Q_OBJECT

 public:
  // kindCode: Link (113) or Tra (112).
  FComposite(int kindCode, QWidget* owner);

  bool CommitRangeText() override;
  RangeListWidget* rangeWidget() const { return ranges_; }
  // Moves the selected items of one list to the other.
  void Include();
  void Exclude();

  QComboBox* LVName1 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QTreeWidget* ListView2 = nullptr;
  QLabel* LVName2 = nullptr;
  QLabel* LNumCond = nullptr;
  QWidget* ButtonInclude = nullptr;
  QWidget* ButtonExclude = nullptr;

 protected:
  void resetRecord() override;
  bool readRecord(uint32_t file, const QString& path) override;
  void showRecord() override;
  void readControls() override;
  bool sameRecord() const override;
  bool checkRecord() override;
  bool writeRecord(uint32_t file, const QString& path, int16_t state) override;
  void fillRecoveryCombo() override;
  bool linkRecoveries() const override { return link(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* e) override;

 private:
  bool link() const { return kindCode() == rec::kKindLink; }
  void fillCandidates();
  void move(QTreeWidget* from, QTreeWidget* to);
  void refreshCaption();
  void showCount();
  QStringList memberPaths() const;

  RangeListWidget* ranges_ = nullptr;
  QStringList storedMembers_, editMembers_;
  std::vector<RangeItem> storedRanges_, editRanges_;
};

}  // namespace quintor::conditions
