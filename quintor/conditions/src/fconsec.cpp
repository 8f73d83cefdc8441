/*
 * Edits a record made of a score grid and a separate azione row. The grid_ model carries the
 * values between the record and the widget: showRecord loads it from stored_, readControls copies
 * it into edit_, and the comparison, validation and write then use edit_, so they rely on
 * readControls having run.
 */
#include "quintor/conditions/fconsec.h"

#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/scoregridwidget.h"

#include <QVBoxLayout>

#include <algorithm>

namespace quintor::conditions {

FConsec::FConsec(QWidget* owner) : RecordEditor(rec::kKindConsecutivi, QLatin1String(rec::EditorOfKind(rec::kKindConsecutivi)), owner) {
  gridWidget_ = new ScoreGridWidget(grid_, true, this);
  body()->addWidget(gridWidget_);
  setWindowTitle(QStringLiteral("Consecutivi"));
  setFixedSize(sizeHint());
}

bool FConsec::sezCondiz(uint32_t file, const QString& element, int slen) {
  return SezCondiz(file, element, rec::kKindConsecutivi, slen);
}

void FConsec::resetRecord() { stored_ = rec::ConsecutiviRec{}; }

bool FConsec::readRecord(uint32_t file, const QString& path) {
  // Reads into a local first, so a failed read leaves stored_ untouched.
  rec::ConsecutiviRec read;
  if (!ReadRecordItem(file, path, rec::kItemData, read)) return false;
  stored_ = read;
  return true;
}

void FConsec::showRecord() {
  grid_.setCodes(stored_.scores, ConsecutiviLogic::kCells);
  grid_.setAzioneRow(stored_.azione);
  // The widget is refreshed only after both parts of the model are loaded.
  gridWidget_->refresh();
  gridWidget_->setDevelopment(development());
}

void FConsec::readControls() {
  edit_ = stored_;
  const std::vector<uint8_t> codes = grid_.codes();
  // The grid must supply at least kCells codes, as copy_n does not check the length.
  std::copy_n(codes.begin(), ConsecutiviLogic::kCells, edit_.scores);
  const auto azione = grid_.azioneRow();
  std::copy(azione.begin(), azione.end(), edit_.azione);
}

bool FConsec::sameRecord() const { return ConsecutiviLogic::Same(edit_, stored_); }

bool FConsec::checkRecord() { return ConsecutiviLogic::Validate(edit_); }

bool FConsec::writeRecord(uint32_t file, const QString& path, int16_t state) {
  edit_.state = state;
  if (!WriteRecordItem(file, path, rec::kItemData, edit_)) return false;
  // Reached only after a successful write, so a failed one still counts as an unsaved change.
  stored_ = edit_;
  return true;
}

void FConsec::fillRecoveryCombo() { gridWidget_->setRecoveryLines(RecoveryComboLines(false)); }

}  // namespace quintor::conditions
