/*
 * Holds the editor's small dialogs: find a contest, edit a column's heading, show the progress of
 * a file check and report its outcome. Input is held at three levels: the event filters drop
 * unwanted keys, the validators hold pastes, and the range tests run when the user confirms. The
 * series box exists only for Totocalcio, so series_ is null for Totogol and is tested before use.
 * FrmFind acts on the active document itself, while FrmColInfo only keeps its values until the
 * caller asks for them through Result.
 */
#include "archive/dialogs.h"

#include "archive/frmeditcol.h"
#include "archive/frmmdi.h"
#include "archive/game.h"
#include "archive/messages.h"
#include "archive/records.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace archive {
namespace {

QLineEdit* Box(const char* name, int length, const QString& pattern, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setMaxLength(length);
  // A paste goes past the key filter; the pattern holds it all the same.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
  box->setFixedWidth(60);
  return box;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Editing, moving and closing keys must reach the box or the dialog. Several of them carry text,
// such as Return or Backspace, and the digit test would drop them.
bool PassesAlways(int key) {
  return key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete ||
         key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End ||
         key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape;
}

// The boxes' key filters: true when the key is taken care of here (dropped
// or inserted as its capital).
bool FilterBoxKey(QLineEdit* box, QKeyEvent* e, const char* kind) {
  // Keys without text, such as modifiers and function keys, are left to Qt.
  if (PassesAlways(e->key()) || e->text().isEmpty()) return false;
  const QChar key = e->text()[0];
  const QString k = QString::fromLatin1(kind);
  // Only Totocalcio limits the year while it is typed; for Totogol any digit passes and the range
  // is tested on confirmation.
  if (k == QLatin1String("year") && !IsTotogol()) return !YearKeyAllowed(box->text(), key);
  if (k == QLatin1String("series")) {
    const QChar upper = key.toUpper();
    // The capital is inserted by hand and the typed key is then always dropped, so a small letter
    // never shows. Nothing is inserted into a box that is already filled.
    if (box->text().isEmpty() && QStringLiteral("ABCS").contains(upper)) box->insert(QString(upper));
    return true;
  }
  return !IsDigit(key);
}

QString SeriesPattern() { return QStringLiteral("[ABCSabcs]?"); }

}  // namespace

// Tests the year as it would read with the key added at the end, wherever the cursor is. "209" and
// 9 give 2099 and pass; "210" and 0 give 2100 and are refused. The lower limit cannot be tested on
// a half-typed year, so Search does that.
bool YearKeyAllowed(const QString& text, QChar key) {
  if (!IsDigit(key)) return false;
  return (text + key).toInt() < 2100;
}

// ---- FrmFind ----

FrmFind::FrmFind(FrmMdi* main) : QDialog(main), main_(main) {
  setObjectName(QStringLiteral("frmFind"));
  setWindowTitle(QStringLiteral("Cerca..."));
  auto* grid = new QGridLayout;
  contest_ = Box("SearchConcorso", 2, QStringLiteral("[0-9]{0,2}"), this);
  year_ = Box("SearchAnno", 4, QStringLiteral("[0-9]{0,4}"), this);
  grid->addWidget(new QLabel(QStringLiteral("Concorso:"), this), 0, 0);
  grid->addWidget(contest_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Anno:"), this), 1, 0);
  grid->addWidget(year_, 1, 1);
  if (!IsTotogol()) {
    series_ = Box("SearchSerie", 1, SeriesPattern(), this);
    grid->addWidget(new QLabel(QStringLiteral("Serie:"), this), 2, 0);
    grid->addWidget(series_, 2, 1);
  }
  ok_ = Button("SearchOk", QStringLiteral("Cerca"), this);
  ok_->setDefault(true);
  QPushButton* cancel = Button("SearchCancel", QStringLiteral("Annulla"), this);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* all = new QHBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(buttons);
  for (QLineEdit* box : {contest_, year_, series_}) {
    if (box == nullptr) continue;
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, &FrmFind::UpdateOk);
  }
  connect(ok_, &QPushButton::clicked, this, &FrmFind::Search);
  // Cancel only hides the dialog, so its boxes keep their text for the next search.
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
  UpdateOk();
}

// One filled box is enough to search; the ranges are tested only in Search.
void FrmFind::UpdateOk() {
  ok_->setEnabled(!contest_->text().isEmpty() || !year_->text().isEmpty() ||
                  (series_ != nullptr && !series_->text().isEmpty()));
}

void FrmFind::changeEvent(QEvent* event) {
  // The dialog is hidden and shown again rather than rebuilt, so the button is brought up to date
  // whenever the window becomes active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateOk();
  QDialog::changeEvent(event);
}

bool FrmFind::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(event);
    if (watched == contest_) return FilterBoxKey(contest_, e, "contest");
    if (watched == year_) return FilterBoxKey(year_, e, "year");
    if (watched == series_) return FilterBoxKey(series_, e, "series");
  }
  return QDialog::eventFilter(watched, event);
}

// Checks what was typed, turns it into a query and scrolls the active document to the record
// found. An input error leaves the dialog open for correction; once the search has run, the dialog
// is hidden whether or not it found anything.
void FrmFind::Search() {
  const QString year = year_->text();
  const QString contest = contest_->text();
  const QString series = series_ != nullptr ? series_->text() : QString();
  auto error = [this](const QString& text) {
    ui::prompts().message({text, QStringLiteral("Errore"), ui::Icon::Exclamation, ui::Buttons::Ok, 0}, this);
  };
  if (!year.isEmpty() && (year.toInt() < 1901 || year.toInt() > 2099)) {
    error(QStringLiteral("L'anno deve essere compreso tra 1901 e 2099 !"));
    return;
  }
  // An empty box means any contest, but a typed 0 or 00 is refused.
  if (!contest.isEmpty() && (contest.toInt() < 1 || contest.toInt() > 99)) {
    error(IsTotogol() ? QStringLiteral("Il concorso deve essere compreso tra 1 e 99 !")
                      : QStringLiteral("Il numero di concorso essere compreso tra 1 e 99 !"));
    return;
  }
  ContestQuery q;
  if (!year.isEmpty()) q.year = year.toInt();
  if (!contest.isEmpty()) q.contest = contest.toInt();
  if (series.size() == 1) q.series = series[0].toUpper().toLatin1();
  // A negative year or contest and a zero series stand for "not asked"; with all three there is
  // nothing to look for.
  if (q.year < 0 && q.contest < 0 && q.series == 0) {
    ui::prompts().beep();
    return;
  }
  const int slot = main_->ActiveDocument();
  FrmEditCol* w = main_->window(slot);
  // The search is given the work file's path, so the page being edited has to be committed first.
  // If that fails, no search is made and the dialog stays open.
  if (w == nullptr || main_->busy() || !w->CommitPage()) return;
  bool opened = true;
  const int64_t at = FindContest(main_->docs()[slot].workPath, q, &opened);
  if (!opened) {
    ShowMessage(kMsgCannotOpen);
  } else if (at < 0) {
    if (IsTotogol())
      ShowPlain(QStringLiteral("Il gruppo richiesto non esiste !"));
    else
      ui::prompts().beep();
  } else {
    w->ScrollToRecord(at);
  }
  hide();
}

// ---- FrmColInfo ----

FrmColInfo::FrmColInfo(const Heading& h, int column, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmColInfo"));
  setWindowTitle(QStringLiteral("Informazioni"));
  setProperty("tag", column);
  auto* grid = new QGridLayout;
  // The optional minus makes the -1 that reject() writes acceptable to the pattern; a typed minus
  // is dropped by the key filter.
  contest_ = Box("CInfoConcorso", 2, QStringLiteral("-?[0-9]{0,2}"), this);
  year_ = Box("CInfoAnno", 4, QStringLiteral("-?[0-9]{0,4}"), this);
  contest_->setText(QString::number(h.contest));
  year_->setText(QString::number(h.year));
  grid->addWidget(new QLabel(QStringLiteral("Concorso:"), this), 0, 0);
  grid->addWidget(contest_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Anno:"), this), 1, 0);
  grid->addWidget(year_, 1, 1);
  if (!IsTotogol()) {
    series_ = Box("CInfoSerie", 1, SeriesPattern(), this);
    // A stored 0 would be a box holding a NUL: an empty box says it better.
    if (h.series != 0) series_->setText(QString(QChar::fromLatin1(char(h.series))));
    grid->addWidget(new QLabel(QStringLiteral("Serie:"), this), 2, 0);
    grid->addWidget(series_, 2, 1);
  }
  QPushButton* ok = Button("ColInfoOk", QStringLiteral("Ok"), this);
  ok->setDefault(true);
  QPushButton* cancel = Button("ColInfoCancel", QStringLiteral("Annulla"), this);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* all = new QHBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(buttons);
  for (QLineEdit* box : {contest_, year_, series_})
    if (box != nullptr) box->installEventFilter(this);
  // The first box has the focus: what is typed replaces the value shown.
  contest_->selectAll();
  connect(ok, &QPushButton::clicked, this, &FrmColInfo::Confirm);
  connect(cancel, &QPushButton::clicked, this, &FrmColInfo::reject);
}

bool FrmColInfo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // After the click that gave the focus has placed the cursor.
    auto* box = static_cast<QLineEdit*>(watched);
    // The box is also the timer's context object, so the pending call is dropped if the box is
    // destroyed first.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
  }
  if (event->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(event);
    // "digits" is no special case in FilterBoxKey, so any digit passes for both boxes and the
    // year's range waits for Confirm.
    if (watched == contest_ || watched == year_) return FilterBoxKey(static_cast<QLineEdit*>(watched), e, "digits");
    if (watched == series_) return FilterBoxKey(series_, e, "series");
  }
  return QDialog::eventFilter(watched, event);
}

// An empty or unreadable box converts to 0 and so fails the range test. Here a series is required,
// and on any error the dialog beeps and stays open.
void FrmColInfo::Confirm() {
  const int year = year_->text().toInt();
  const int contest = contest_->text().toInt();
  if (year < 1901 || year > 2099 || contest < 1 || contest > 99 || (series_ != nullptr && series_->text().size() != 1)) {
    ui::prompts().beep();
    return;
  }
  confirmed_ = true;
  accept();
}

// The Cancel button and Escape both arrive here. The -1 in the boxes makes Result refuse them as
// well.
void FrmColInfo::reject() {
  contest_->setText(QStringLiteral("-1"));
  year_->setText(QStringLiteral("-1"));
  if (series_ != nullptr) series_->clear();
  QDialog::reject();
}

// On false the heading is left as it was.
bool FrmColInfo::Result(Heading& h) const {
  // Only "Ok" gives values: any other way of closing is a cancel.
  if (!confirmed_ || contest_->text().toInt() < 0) return false;
  // The casts lose nothing: Confirm let through only 1 to 99 and 1901 to 2099.
  h.contest = int16_t(contest_->text().toInt());
  h.year = int16_t(year_->text().toInt());
  if (series_ != nullptr)
    h.series = uint8_t(series_->text().isEmpty() ? ' ' : series_->text()[0].toUpper().toLatin1());
  return true;
}

// ---- FrmCheckFile, FrmCheckReport ----

FrmCheckFile::FrmCheckFile(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmCheckFile"));
  setWindowTitle(QStringLiteral("Controllo Correttezza File"));
  // These flags leave a title bar without a close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("CheckedColsBar"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLabel"));
  QPushButton* cancel = Button("CheckFileCancel", QStringLiteral("Annulla"), this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Colonne Esaminate:"), this));
  row->addWidget(bar_, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(row);
  all->addWidget(status_);
  all->addWidget(cancel, 0, Qt::AlignRight);
  setMinimumWidth(360);
  connect(cancel, &QPushButton::clicked, this, [this] {
    // The button only raises a flag and hides the window; it does not stop the check by itself.
    cancelled_ = true;
    hide();
  });
}

FrmCheckReport::FrmCheckReport(int examined, int good, int bad, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCheckReport"));
  setWindowTitle(QStringLiteral("Riepilogo Verifica File"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (auto [caption, name, value] : {std::tuple{"Colonne Esaminate:", "CheckedCols", examined},
                                      std::tuple{"Colonne Corrette:", "GoodCols", good},
                                      std::tuple{"Colonne Non Valide:", "BadCols", bad}}) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    auto* label = new QLabel(shell::NumberText(value), this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row++, 1);
  }
  QPushButton* ok = Button("CheckReportOk", QStringLiteral("Ok"), this);
  ok->setDefault(true);
  // After the three figures row is 3, so the button sits below them across both columns.
  grid->addWidget(ok, row, 0, 1, 2, Qt::AlignCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace archive
