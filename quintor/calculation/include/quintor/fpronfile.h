// FPronFile: the window in which the user edits a prognosis from a file
// (kind 122), the column file or historical archive a calculation filters,
// or sees it read-only as the enabled prognosis. The record and its checks
// live in pronfile.h, the save steps in pronflow.h.
#pragma once

#include "quintor/pronfile.h"
#include "quintor/pronflow.h"
#include "quintor/pronostico.h"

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

class FPronFile : public PronEditor {
  Q_OBJECT

 public:
  explicit FPronFile(QWidget* parent = nullptr);
  ~FPronFile() override;

  void Fill(const QString& itemKey, const QString& itemName, QWidget* lview, QWidget* caller) override;
  // saveMode -1 saves without asking, 0 lets the confirmation decide. True
  // when the window may go on.
  bool Update(int saveMode);
  void Enable(bool flag);

  const PronEditorState& state() const { return st_; }
  bool isNewCond() const { return st_.isNewCond; }

  QGroupBox* ChoicePanel;
  std::array<QRadioButton*, 2> OptFileType;
  QGroupBox* ColonnPanel;
  QLineEdit* TColonnare;
  QPushButton* BrowseButton;
  QLabel* TColNum;
  QLabel* TSviluppo;
  QLineEdit* TColDescr;
  QPushButton* EditButton;
  QLineEdit* TCondName;
  QCheckBox* ChkEnabled;
  QPushButton* NewButton;
  QPushButton* AnnullButton;
  QPushButton* OkButton;
  QMenu* Mtool;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void build();
  void ShowPronFile(const PronFileState& st, const QString& name);
  PronFileState BuildPronFile() const;
  PronFileSource choice() const;
  void chooseSource(PronFileSource source);
  void save();
  void newElement();

  PronEditorState st_;
  PronFileState loaded_;
  conditions::ColumnFileBox* columnFile_ = nullptr;
  bool readOnlyMode_ = false;
};

}  // namespace quintor
