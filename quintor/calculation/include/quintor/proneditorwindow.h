// What the two prognosis editors share around their own record: the element
// shown, the name row and the three buttons, the tools menu, the keys and
// the closing step.
#pragma once

#include "quintor/pronflow.h"
#include "quintor/pronostico.h"

#include <QString>

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quintor {

class PronEditorWindow : public PronEditor {
 public:
  using PronEditor::PronEditor;

  // saveMode -1 saves without asking, 0 lets the confirmation decide. True
  // when the window may go on.
  virtual bool Update(int saveMode) = 0;

  const PronEditorState& state() const { return st_; }
  bool isNewCond() const { return st_.isNewCond; }

  QLineEdit* TCondName = nullptr;
  QCheckBox* ChkEnabled = nullptr;
  QPushButton* NewButton = nullptr;
  QPushButton* AnnullButton = nullptr;
  QPushButton* OkButton = nullptr;
  QMenu* Mtool = nullptr;

 protected:
  // The name row and then the buttons into layout, their parent given; the
  // buttons save, start a new element and close.
  void buildNameAndButtons(QBoxLayout* layout, QWidget* parent, const QString& nameLabel, const QString& newText);
  // "Strumenti": the navigation bar, the summary, the calculation.
  void buildToolMenu();
  // Saves first when editing, then the calculation, then the element again.
  void calc();

  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

  PronEditorState st_;
  bool readOnlyMode_ = false;

 private:
  void save();
  void newElement();
};

}  // namespace quintor
