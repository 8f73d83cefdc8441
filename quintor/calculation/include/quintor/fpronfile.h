// FPronFile: the window in which the user edits a prognosis from a file
// (kind 122), the column file or historical archive a calculation filters,
// or sees it read-only as the enabled prognosis. The record and its checks
// live in pronfile.h, the save steps in pronflow.h.
#pragma once

#include "quintor/pronfile.h"
#include "quintor/proneditorwindow.h"

#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace quintor {

namespace conditions {
class ColumnFileBox;
}

class FPronFile : public PronEditorWindow {
  Q_OBJECT

 public:
  explicit FPronFile(QWidget* parent = nullptr);
  ~FPronFile() override;

  void Fill(const QString& itemKey, const QString& itemName, QWidget* lview, QWidget* caller) override;
  bool Update(int saveMode) override;
  void Enable(bool flag);

  QGroupBox* ChoicePanel;
  std::array<QRadioButton*, 2> OptFileType;
  QGroupBox* ColonnPanel;
  QLineEdit* TColonnare;
  QPushButton* BrowseButton;
  QLabel* TColNum;
  QLabel* TSviluppo;
  QLineEdit* TColDescr;
  QPushButton* EditButton;

 protected:

 private:
  void build();
  void ShowPronFile(const PronFileState& st, const QString& name);
  PronFileState BuildPronFile() const;
  PronFileSource choice() const;
  void chooseSource(PronFileSource source);

  PronFileState loaded_;
  conditions::ColumnFileBox* columnFile_ = nullptr;
};

}  // namespace quintor
