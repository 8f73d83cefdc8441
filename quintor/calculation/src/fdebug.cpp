/*
 * Tries one column of eight numbers against the current system and lists the conditions that come
 * out wrong or right, on screen and on paper. runTest stores the boxes in the shared test column,
 * has that column checked, passes the accepted form to RunDebugTest and turns each result into a
 * row of ListView1 through addItem. Printing reads the rows back from the list, so it shows what
 * the list shows at that moment. debugErrate_ holds the choice the last accepted column was tested
 * with, which keeps rows and print-out in step when the radio buttons change afterwards. ShowUp
 * and closeEvent belong together: one holds the caller back, the other releases it.
 */
#include "quintor/testboxes.h"
#include "quintor/fdebug.h"

#include "print/job.h"
#include "print/printers.h"
#include "print/target.h"
#include "quintor/calc.h"
#include "quintor/conditions/editor.h"
#include "quintor/conditions/movelists.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/globals.h"
#include "quintor/graphicprint.h"
#include "quintor/reports.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor {

namespace {

// These indexes follow the order of the header labels set in the constructor; the hidden column 2
// counts too.
constexpr int kColErrore = 3;
constexpr int kColPunteggio = 4;

QAction* menuItem(QMenu* menu, const char* name, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QLatin1String(name));
  return a;
}

}  // namespace

// Draws the list on as many pages as it needs and returns their number. y is where the next line
// goes, and each text drawn moves it down by one line height. newPage has to leave the same target
// ready for the next page, because drawing simply goes on with t.
int DrawDebugList(print::DrawTarget& t, const QString& sisPath, bool errate, const uint8_t (&column)[8],
                  const std::vector<DebugPrintRow>& rows, const std::function<void()>& newPage) {
  // The columns are lined up with blanks alone, which works only in a fixed-pitch font.
  t.setFont({QStringLiteral("Courier New"), 12, false, false});
  const double line = t.textHeight(QStringLiteral("A"));
  int page = 1;
  double y = line;
  const auto centred = [&](const QString& text) {
    t.drawText((t.pageWidth() - t.textWidth(text)) / 2, y, text);
    y += line;
  };
  const auto header = [&] {
    centred(QStringLiteral("Test sistema ") + shell::GetFileNamePart(sisPath) + QStringLiteral("    pag. ") +
            shell::NumberText(page));
    centred(errate ? QStringLiteral("Elenco condizioni errate") : QStringLiteral("Elenco condizioni corrette"));
    // The tested column is printed on the first page only; later pages repeat the two titles and
    // the captions.
    if (page == 1) {
      y += line;
      QStringList numbers;
      for (uint8_t n : column) numbers << QString::number(n);
      t.drawText(0, y, QStringLiteral("combinazione test: ") + numbers.join(QLatin1Char(' ')));
      y += line;
    }
    y += line;
    // The captions are spaced to the padding of the rows below: tipo starts at character 30 and
    // the next caption at 55, and with the error column punteggio moves on to 70.
    t.drawText(0, y,
               errate ? QStringLiteral("nome condizione               tipo                     tipo errore    punteggio")
                      : QStringLiteral("nome condizione               tipo                     punteggio"));
    y += line;
  };
  header();
  for (const DebugPrintRow& r : rows) {
    // A row must fit whole. With a line height of 10 and a page height of 100, a row at y = 90
    // still goes on this page, while one at 91 opens a new page.
    if (y + line > t.pageHeight()) {
      newPage();
      ++page;
      y = 0;
      header();
    }
    // leftJustified pads but does not cut, so a name longer than 30 characters is printed whole
    // and pushes the rest of its row to the right.
    QString text = r.name.leftJustified(30) + r.kind.leftJustified(25);
    if (errate) text += r.errore.leftJustified(15);
    text += r.score.leftJustified(15);
    t.drawText(0, y, text);
    y += line;
  }
  return page;
}

FDebug::FDebug(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FDebug"));
  setWindowTitle(QStringLiteral("Test Sistema"));
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  QGroupBox* frame1 = MakeNumberedTestBoxes(this, QStringLiteral("Combinazione Test"), Qt::AlignCenter, this, TPron);
  top->addWidget(frame1);
  auto* frame2 = new QGroupBox(QStringLiteral("Condizioni"), this);
  frame2->setObjectName(QStringLiteral("Frame2"));
  auto* f2 = new QVBoxLayout(frame2);
  OptDebug[0] = new QRadioButton(QStringLiteral("errate"), frame2);
  OptDebug[1] = new QRadioButton(QStringLiteral("corrette"), frame2);
  // Index 0 stands for the wrong conditions and 1 for the right ones; runTest and ShowUp rely on
  // that order.
  for (int i = 0; i < 2; ++i) {
    OptDebug[size_t(i)]->setObjectName(QStringLiteral("OptDebug_%1").arg(i));
    f2->addWidget(OptDebug[size_t(i)]);
  }
  top->addWidget(frame2);
  top->addStretch(1);
  outer->addLayout(top);

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("   Modificata"),
                              QStringLiteral("Tipo errore"), QStringLiteral("Punteggio")});
  // The column is hidden rather than left out, so the columns after it keep their indexes.
  ListView1->setColumnHidden(2, true);
  ListView1->setProperty("Tag", QStringLiteral("-1"));
  ListView1->setSortingEnabled(false);
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The name is stored before the list shows it, as in the list window.
  conditions::RenameOnLabelEdit(ListView1);
  outer->addWidget(ListView1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkButton = conditions::AddRowButton(buttons, this, "OkButton", QStringLiteral("Test"));
  PrintButton = conditions::AddRowButton(buttons, this, "PrintButton", QStringLiteral("Stampa"));
  AnnullButton = conditions::AddRowButton(buttons, this, "AnnullButton", QStringLiteral("Esci"));
  outer->addLayout(buttons);
  resize(620, 420);

  MBack = new QMenu(QStringLiteral("Back"), this);
  MBack->setObjectName(QStringLiteral("MBack"));
  MBackOpen = menuItem(MBack, "MBackOpen", QStringLiteral("Apri"));
  MBack->setDefaultAction(MBackOpen);
  MBack->addSeparator();
  MBackEnable = menuItem(MBack, "MBackEnable", QStringLiteral("Abilita"));
  MBackDisable = menuItem(MBack, "MBackDisable", QStringLiteral("Disabilita"));
  MBackStatistico = menuItem(MBack, "MBackStatistico", QStringLiteral("Statistico"));
  // The entries are set each time the menu opens, from the kind of the current row. The current
  // row need not be selected, hence both tests; without a selected row the code is 0 and every
  // entry is off. Statistico asks for all that Disabilita asks for, and also rules out the Tra and
  // Link kinds.
  connect(MBack, &QMenu::aboutToShow, this, [this] {
    QTreeWidgetItem* item = ListView1->currentItem();
    const bool selected = item != nullptr && item->isSelected();
    const int code = selected ? KindCodeOf(ItemSlot(item)) : 0;
    MBackOpen->setEnabled(selected);
    MBackEnable->setEnabled(selected && code != shell::kKindQuote);
    const bool disable = selected && shell::IsConditionKind(code);
    MBackDisable->setEnabled(disable);
    MBackStatistico->setEnabled(disable && code != shell::kKindTra && code != shell::kKindLink);
  });
  connect(ListView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { MBack->popup(ListView1->viewport()->mapToGlobal(at)); });
  connect(MBackOpen, &QAction::triggered, this, &FDebug::openSelected);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { openSelected(); });
  // The number is the state given to the selected rows: 1 enables, 0 disables and 2 makes them
  // statistical.
  connect(MBackEnable, &QAction::triggered, this, [this] { SetSelectedState(ListView1, 1); });
  connect(MBackDisable, &QAction::triggered, this, [this] { SetSelectedState(ListView1, 0); });
  connect(MBackStatistico, &QAction::triggered, this, [this] { SetSelectedState(ListView1, 2); });
  connect(OkButton, &QPushButton::clicked, this, [this] { runTest(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] {
    PrintGraphic(QStringLiteral("Test sistema"), [this](print::GraphicJob& job) {
      DrawDebugList(job.target(), CurrentSystem().sisPath, debugErrate_, SharedTestColumn(), printRows(),
                    [&job] { job.newPage(); });
    });
  });
  connect(AnnullButton, &QPushButton::clicked, this, &QWidget::close);
}

void FDebug::ShowUp(QWidget* caller) {
  // An owner disabled would disable this window with it: it is held back
  // by modality instead.
  bool owned = false;
  // Walks up the chain of parents to find out whether the caller owns this window, directly or
  // through other widgets.
  for (const QWidget* p = parentWidget(); p != nullptr && !owned; p = p->parentWidget()) owned = p == caller;
  if (owned)
    setWindowModality(Qt::WindowModal);
  else if (caller != nullptr)
    caller->setEnabled(false);
  caller_ = caller;
  // Each opening starts afresh: the boxes take the shared column, red marks of an earlier test go,
  // the wrong conditions are chosen and the list is emptied.
  ShowTestColumn(TPron);
  for (QLineEdit* box : TPron) box->setStyleSheet(QString());
  OptDebug[0]->setChecked(true);
  ListView1->clear();
  show();
  raise();
}

// Returns true only when the test ran to its end. On a refused column or an unfinished run the
// list stays empty, since it is cleared first and filled last.
bool FDebug::runTest() {
  if (testBusy_) return false;
  testBusy_ = true;
  // Clears the busy flag on every way out of the function. The closing message is still inside the
  // run, so a test asked for while it is shown is refused.
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{testBusy_};
  ListView1->clear();
  const SystemDocument& s = CurrentSystem();
  int32_t development = 8;
  PronCodes codes{};
  ReadPronostico(s.sisHandle, s.pronPath, development, &codes);
  std::array<uint8_t, 8> numbers{};
  // The boxes go into the shared column before the copy is taken from it; the other way round, the
  // numbers of the previous test would be tried.
  KeepTestColumn(TPron);
  std::copy_n(SharedTestColumn(), 8, numbers.begin());
  const TestColumnCheck check = PrepareTestColumn(numbers, codes);
  if (!check.valid) {
    shell::ShowError(14);
    return false;
  }
  // A column can pass the check and still have marked boxes, so the colours are set for all eight,
  // which also removes old marks.
  for (int i = 0; i < 8; ++i)
    TPron[size_t(i)]->setStyleSheet(check.red[size_t(i)] ? QStringLiteral("color: red") : QString());
  debugErrate_ = OptDebug[0]->isChecked();
  std::vector<DebugItem> items;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DebugRun run = RunDebugTest(check.column, s.pronPath, debugErrate_, items);
  // Override cursors stack up, so this one is taken off before the result is looked at and any
  // return can happen.
  QApplication::restoreOverrideCursor();
  if (run != DebugRun::Done) return false;
  // Filling the rows changes their items, and the list's signals must not pass that on as if the
  // user had edited them.
  const QSignalBlocker quiet(ListView1);
  for (const DebugItem& item : items) addItem(item);
  ui::msgBox(QStringLiteral("Operazione conclusa"), 64, QString());
  return true;
}

// Adds one result to the list. An element whose info cannot be read is left out without a message.
void FDebug::addItem(const DebugItem& item) {
  const uint32_t file = CurrentSystem().sisHandle;
  InfoItemRec info;
  if (!ReadInfoItem(file, item.path, info)) return;
  const int code = KindCodeOf(info.kindSlot);
  // Among the right conditions, an element of a pron kind is listed only with a score of exactly
  // 8; one with 7 is dropped.
  if (!debugErrate_ && shell::IsPronKind(code) && item.score != 8) return;
  // A path has one row at most. When a further result arrives for it, the error text is joined to
  // the one already there, but the score is replaced, so the last score stays.
  QTreeWidgetItem* row = FindListItem(ListView1, item.path);
  const bool existed = row != nullptr;
  if (!existed)
    row = SetElementListItem(ListView1, item.path, false, info, ReadElementState(file, code, item.path),
                             FormatItemDate(file, item.path + QStringLiteral("\\info")));
  if (row == nullptr) return;
  if (debugErrate_) {
    const QString text = DebugErrorText(item.kind);
    row->setText(kColErrore, existed ? AppendErrorText(row->text(kColErrore), text) : text);
  }
  row->setText(kColPunteggio, QString::number(item.score));
}

// Copies the texts as displayed, so joined errors and changed names are printed as they appear.
// The hidden column 2 is passed over.
std::vector<DebugPrintRow> FDebug::printRows() const {
  std::vector<DebugPrintRow> rows;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* r = ListView1->topLevelItem(i);
    rows.push_back({r->text(0), r->text(1), r->text(kColErrore), r->text(kColPunteggio)});
  }
  return rows;
}

// Works on the current row, for the menu and for a double click alike, and hands over the list and
// this window as the caller.
void FDebug::openSelected() {
  QTreeWidgetItem* item = ListView1->currentItem();
  if (item == nullptr) return;
  ShowElementEditor(ItemKey(item), item->text(0), KindCodeOf(ItemSlot(item)), ListView1, this);
}

void FDebug::closeEvent(QCloseEvent* e) {
  // The calculation is finished first, and the boxes are stored so that the next ShowUp finds them
  // again. Enabling the caller undoes what ShowUp does to a caller that does not own this window.
  FinishCalc();
  KeepTestColumn(TPron);
  if (caller_ != nullptr) {
    caller_->setEnabled(true);
    caller_->activateWindow();
  }
  e->accept();
}

bool FDebug::eventFilter(QObject* watched, QEvent* event) {
  // An empty result means the event was not one for the test boxes and goes on to QWidget; a
  // value, even false, is the final answer.
  if (const std::optional<bool> taken = TestBoxEvent(TPron, watched, event, {.sideways = true, .digitsOnly = true}))
    return *taken;
  return QWidget::eventFilter(watched, event);
}

}  // namespace quintor
