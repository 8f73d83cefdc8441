// The window every condition editor is: the common controls, the fill and
// save steps, the buttons, the tool menu, F5 and the closing step. A kind
// editor adds its controls to body() and gives the record steps.
#pragma once

#include "quintor/conditions/protocol.h"
#include "quintor/records.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace quintor::conditions {

// A window that stays above its owner and goes with it, without being its
// child: disabling the owner (while an editor is open) leaves it usable.
void MakeOwnedWindow(QWidget* window, QWidget* owner);
// Before the first show: the platform window learns its owner.
void ShowOwned(QWidget* window);
// A button (object name, caption) at the end of row that Return does not press.
QPushButton* AddRowButton(QBoxLayout* row, QWidget* owner, const char* name, const QString& caption);
// "Nome:" and the name box (TCondName) in a row.
QHBoxLayout* BuildNameRow(QWidget* owner, QLineEdit*& name);
// "Abilitato" and "Statistico" in a row; ticking the first clears and
// locks the second.
QHBoxLayout* BuildStateBoxes(QWidget* owner, QCheckBox*& enabled, QCheckBox*& statistical);

class ElementEditor : public QWidget, public EditorSteps {
  Q_OBJECT

 public:
  ElementEditor(int kindCode, const QString& className, QWidget* owner);
  ~ElementEditor() override;

  // An element (an empty key: a new one) into the window; the caller stays
  // disabled until the window closes.
  void Fill(const QString& itemKey, const QString& itemName, QWidget* lview, QWidget* caller);
  // Saves when needed; true when the editor may be left.
  bool Update(bool saveMode) override;
  // Save, calculate, fill again.
  void CalcFromEditor();

  int kindCode() const { return kindCode_; }
  int kindSlot() const { return slot_; }
  QString itemPath() const { return itemPath_; }
  QString itemName() const { return name_; }
  int development() const { return development_; }
  // The 30 match codes of the enabled prognosis (3: in play).
  const std::array<uint8_t, 30>& pronCodes() const { return pronCodes_; }
  // The system the element belongs to (its path when filled).
  QString sistema() const { return sistema_; }

  int16_t isNewCond = 0;
  QPointer<QWidget> currLview;
  QPointer<QWidget> callingForm;

  QCheckBox* ChkEnabled = nullptr;
  QCheckBox* ChkStatist = nullptr;
  QLineEdit* TCondName = nullptr;
  QPushButton* NewButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* AnnullButton = nullptr;
  QMenu* Mtool = nullptr;
  QAction* Mfn = nullptr;
  QAction* Mpron = nullptr;
  QAction* Mfr = nullptr;
  QAction* MViewer = nullptr;
  QAction* MCalc = nullptr;
  QAction* Mss = nullptr;
  QAction* Mstat = nullptr;

 protected:
  // The record steps of the kind. The state is kept by the base.
  virtual void resetRecord() = 0;
  // False when the stored record cannot be read (defaults then shown).
  virtual bool readRecord(uint32_t file, const QString& path) = 0;
  virtual void showRecord() = 0;
  virtual void readControls() = 0;
  virtual bool sameRecord() const = 0;
  virtual bool checkRecord() = 0;
  // "data" (and the kind's list item) with the state given.
  virtual bool writeRecord(uint32_t file, const QString& path, int16_t state) = 0;
  virtual int16_t storedState() const = 0;
  virtual void setStoredState(int16_t state) = 0;
  // CrecT from the tool window's table.
  virtual void fillRecoveryCombo() {}
  // Whether the message for an unreadable "data" names the element.
  virtual bool namesUnreadableRecord() const { return false; }
  // Link: the link letters and the link tool window.
  virtual bool linkRecoveries() const { return false; }

  QVBoxLayout* body() const { return body_; }

  // Set by a failed writeRecord whose messages said all there is to say.
  bool writeFailureShown_ = false;

  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void buildCommon();
  void storePosition();
  int16_t stateOfChecks() const;

  int kindCode_;
  int slot_ = -1;
  QString itemPath_;
  QString name_;
  QString sistema_;
  int development_ = 8;
  std::array<uint8_t, 30> pronCodes_{};
  QVBoxLayout* body_ = nullptr;
};

// An editor of one record with a state: the record as stored, the one the
// controls hold, and the state the list commands change in the stored one.
template <class Rec>
class RecordEditor : public ElementEditor {
 public:
  using ElementEditor::ElementEditor;

 protected:
  int16_t storedState() const override { return stored_.state; }
  void setStoredState(int16_t state) override { stored_.state = state; }

  Rec stored_{};
  Rec edit_{};
};

}  // namespace quintor::conditions
