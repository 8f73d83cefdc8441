/*
 * Shows ten consecutive records of a document's work file as grid columns and lets the user edit
 * them cell by cell. A line edit laid over the current cell takes the typing; closing it puts the
 * text into the grid and marks the page dirty, and the page goes back to the file before another
 * one is loaded. Position, headings, selection and flags live in the document record, reached
 * through the window's slot, while page_ keeps the raw bytes last read or written. Two flags stop
 * the window reacting to its own changes: walking_ for focus and cell moves, scrollLock for the
 * scroll bar.
 */
#include "archive/frmeditcol.h"

#include "archive/archive_file.h"
#include "archive/documents.h"
#include "archive/frmmdi.h"
#include "archive/game.h"
#include "archive/messages.h"
#include "archive/work_file.h"
#include "ui/scaling.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace archive {
namespace {

// These four are in twips; Layout converts them to pixels and derives the places of the labels,
// scroll bar and status bar from the results.
constexpr double kCellWidth = 450;
constexpr double kRowHeight = 240;
constexpr double kGridLeft = 480;
constexpr double kGridTop = 600;

// Two lines: the year above, the contest number below. A zero is left out, but the line break
// stays, so a lone contest number still sits on the lower line.
QString HeadingText(const Heading& h) {
  QString text = h.year != 0 ? QStringLiteral(" ") + QString::number(h.year) : QString();
  text += QLatin1Char('\n');
  if (h.contest != 0) text += QString::number(h.contest) + QStringLiteral("  ");
  return text;
}

// Totogol: digits of a number up to 30 ("0" stands for an empty cell);
// Totocalcio: one sign, "3" read as "X". Whatever reaches the editor (a
// paste, the context menu) goes through this, not only the typed keys.
class CellValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  // The answer is Acceptable or Invalid, never Intermediate, so text is refused at once rather
  // than when editing ends. For Totogol "30" passes and "31" does not; for Totocalcio the input
  // itself is rewritten, so "x" and "3" both become "X".
  State validate(QString& input, int& /*pos*/) const override {
    if (input.isEmpty()) return Acceptable;
    if (IsTotogol()) {
      if (input.size() > 2) return Invalid;
      for (QChar c : input)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
      return input.toInt() <= 30 ? Acceptable : Invalid;
    }
    if (input.size() != 1) return Invalid;
    QChar c = input[0].toUpper();
    if (c == QLatin1Char('3')) c = QLatin1Char('X');
    if (!QStringLiteral("12XN").contains(c)) return Invalid;
    input = QString(c);
    return Acceptable;
  }
};

// The byte a cell stands for; anything the games cannot take is empty.
uint8_t CellByte(const QString& text) {
  // Empty text and a typed "0" or "00" all give the byte 0, the same value as an empty cell.
  if (text.isEmpty()) return 0;
  if (IsTotogol()) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= 1 && v <= 30 ? uint8_t(v) : 0;
  }
  const char c = text[0].toLatin1();
  return c == '1' || c == 'X' || c == '2' || c == 'N' ? uint8_t(c) : 0;
}

// A byte no cell takes is shown as it stands (Totogol: its value), so that
// the column reads as incomplete.
QString CellText(uint8_t b) {
  if (b == 0) return QString();
  if (IsTotogol()) return QString::number(b);
  const QChar c = QChar::fromLatin1(char(b));
  return c.isPrint() ? QString(c) : QStringLiteral("?");
}

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double v) { return int64_t(std::nearbyint(v)); }

// Spreads the first visible record over the bar's 16-bit range, counting one position more than
// there are records. With n = 99 and first = 50 the product is 32767.5, less 32768 is -0.5, which
// rounds to 0, the middle of the bar. ScrollToRecord holds the inverse formula.
int16_t BarValue(int64_t n, int64_t first) {
  return int16_t(std::clamp<int64_t>(RoundHalfEven(65535.0 / double(n + 1) * double(first) - 32768.0), -32768, 32767));
}

}  // namespace

// The slot is the index of this window's document in the main window's list and must be valid
// before an event or command calls doc(). Closing the window also deletes it.
FrmEditCol::FrmEditCol(FrmMdi* main, int slot) : QMdiSubWindow(nullptr), main_(main), slot_(slot) {
  setObjectName(QStringLiteral("frmEditCol"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setProperty("tag", QString::number(slot));
  menu_ = new QMenuBar;
  BuildMenu();
  Layout();
}

// Gives null for a name that was not added. The callers here use the result unchecked, so renaming
// an action in BuildMenu means changing the name wherever it is looked up.
QAction* FrmEditCol::action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void FrmEditCol::BuildMenu() {
  // Creates a named action and ties its handler to this window, so the connection ends when the
  // window is destroyed.
  auto add = [this](QMenu* m, const char* name, const QString& caption, auto slot) {
    connect(AddMenuAction(m, this, name, caption), &QAction::triggered, this, slot);
  };
  QMenu* file = menu_->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  add(file, "mnuFNew", QStringLiteral("&Nuovo"), [this] { main_->NewDocument(); });
  add(file, "mnuFOpen", QStringLiteral("&Apri..."), [this] { main_->OpenCommand(); });
  add(file, "mnuFClose", QStringLiteral("&Chiudi"), [this] { close(); });
  file->addSeparator();
  add(file, "mnuFSave", QStringLiteral("&Salva"), [this] { main_->SaveCommand(); });
  QMenu* saveAs = file->addMenu(QStringLiteral("Salva come..."));
  saveAs->setObjectName(QStringLiteral("mnuFSaveAs"));
  add(saveAs, G().saveHistName, QString::fromUtf8(G().saveHistCaption), [this] { main_->SaveAsArchiveCommand(); });
  add(saveAs, G().saveColName, QStringLiteral("File Colonnare"), [this] { main_->SaveAsColumnFileCommand(); });
  file->addSeparator();
  add(file, "mnuFPrintPreview", QStringLiteral("Anteprima Stampa Tabulato"), [this] { main_->ShowArchiveTabulato(1); });
  add(file, "mnuFPrint", QStringLiteral("Stampa Tabulato"), [this] { main_->ShowArchiveTabulato(0); });
  file->addSeparator();
  add(file, "mnuFExit", QStringLiteral("&Esci"), [this] { main_->close(); });
  // The open document windows, listed after the items, to bring one to the
  // front.
  file->addSeparator();
  connect(file, &QMenu::aboutToShow, this, [this, file] {
    // The entries of the previous showing go first, or the list would grow each time the menu
    // opens. They are direct children of this window under one shared name, which is how they are
    // found again.
    qDeleteAll(findChildren<QAction*>(QStringLiteral("mnuWindowList"), Qt::FindDirectChildrenOnly));
    int n = 0;
    for (QMdiSubWindow* w : main_->area()->subWindowList()) {
      // The number is filled in before the title, so a percent sign in a window title is not taken
      // for a placeholder of the number. The ampersand makes the digit the menu mnemonic.
      auto* a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()), this);
      a->setObjectName(QStringLiteral("mnuWindowList"));
      a->setCheckable(true);
      a->setChecked(w == this);
      connect(a, &QAction::triggered, main_, [this, w] { main_->area()->setActiveSubWindow(w); });
      file->addAction(a);
    }
  });

  QMenu* edit = menu_->addMenu(QStringLiteral("&Modifica"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  add(edit, "mnuECut", QStringLiteral("&Taglia"), [this] { main_->CutCommand(); });
  add(edit, "mnuECopy", QStringLiteral("&Copia"), [this] { main_->CopyCommand(); });
  add(edit, "mnuEPaste", QStringLiteral("&Incolla"), [this] { main_->PasteCommand(); });
  add(edit, "mnuEDelete", QStringLiteral("Canc&ella"), [this] { main_->DeleteCommand(); });
  action("mnuECut")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  action("mnuECopy")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  action("mnuEPaste")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  action("mnuEDelete")->setShortcut(QKeySequence(Qt::Key_Delete));
  // These commands work on whole columns, so they start disabled; UpdateEditMenu enables them once
  // columns are selected through their headings.
  for (QAction* a : edit->actions()) a->setEnabled(false);

  QMenu* tools = menu_->addMenu(QStringLiteral("&Strumenti"));
  tools->setObjectName(QStringLiteral("mnuTools"));
  // The dialog opens for editCol, the column whose cell was last opened in the editor, even if
  // that editor has been closed since.
  add(tools, "mnuColInfo",
      IsTotogol() ? QStringLiteral("Inserisci dati concorso...") : QStringLiteral("Inserisci Dati Concorso..."),
      [this] { main_->OpenContestDialog(doc().editCol); });
  add(tools, "mnuTFind", QStringLiteral("Ce&rca..."), [this] { main_->FindCommand(); });
  add(tools, "mnuTCheckFile", QStringLiteral("Controllo Correttezza"), [this] { main_->CheckCommand(); });

  QMenu* info = menu_->addMenu(QStringLiteral("&?"));
  info->setObjectName(QStringLiteral("mnuInfo"));
  add(info, "mnuHelp", QStringLiteral("Guida in linea"), [this] { main_->ShowHelp(); });
  add(info, "mnuAppInfo", QString::fromUtf8(G().appInfoCaption), [this] { main_->ShowAbout(); });
}

// Builds the widgets at fixed pixel positions. The scroll bar comes after the grid, the cell
// editor and the headings, and eventFilter tests scroll_ for null to ignore their events until
// then.
void FrmEditCol::Layout() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("EditColBody"));
  const int rows = G().rows;

  grid_ = new QTableWidget(rows, 10, body);
  grid_->setObjectName(QStringLiteral("ColGrid"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  // The cells are smaller than the headers' usual minimum.
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setMinimumSectionSize(1);
  QFont small = grid_->font();
  small.setPointSizeF(8);
  grid_->setFont(small);
  // The table's own editing is off because the CurrentCell line edit laid over the grid does that
  // work.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setFrameShape(QFrame::NoFrame);
  const int cellW = ui::TwipsToPixelsX(kCellWidth);
  const int rowH = ui::TwipsToPixelsY(kRowHeight);
  // A section holds its cell and one pixel of grid line.
  for (int c = 0; c < 10; ++c) grid_->setColumnWidth(c, cellW + 1);
  for (int r = 0; r < rows; ++r) grid_->setRowHeight(r, rowH + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 10; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignCenter);
      grid_->setItem(r, c, item);
    }
  const int gridLeft = ui::TwipsToPixelsX(kGridLeft);
  const int gridTop = ui::TwipsToPixelsY(kGridTop);
  // Ten sections, each a cell and its grid line, plus one more pixel for the outer edge.
  const int gridW = 10 * (cellW + 1) + 1;
  const int gridH = rows * (rowH + 1) + 1;
  grid_->setGeometry(gridLeft, gridTop, gridW, gridH);
  // The current cell is set before currentCellChanged is connected; otherwise GridCellEntered
  // would run while cell_ does not exist yet.
  grid_->setCurrentCell(0, 0);
  // Clicks and keys select nothing by themselves; the highlight is painted by ShowSelection from
  // the range kept in the document.
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] {
    if (!walking_) GridCellEntered();
  });

  cell_ = new QLineEdit(body);
  cell_->setObjectName(QStringLiteral("CurrentCell"));
  cell_->setFrame(false);
  cell_->setAlignment(Qt::AlignCenter);
  cell_->setFont(small);
  if (IsTotogol()) cell_->setMaxLength(2);
  cell_->setValidator(new CellValidator(cell_));
  cell_->installEventFilter(this);
  cell_->hide();

  for (int c = 0; c < 10; ++c) {
    headings_[c] = new QLabel(body);
    headings_[c]->setObjectName(QStringLiteral("ColName(%1)").arg(c));
    headings_[c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = headings_[c]->font();
    f.setPointSizeF(7);
    headings_[c]->setFont(f);
    headings_[c]->installEventFilter(this);
    headings_[c]->setGeometry(gridLeft + c * (cellW + 1), gridTop - ui::TwipsToPixelsY(450) - 2, cellW,
                              ui::TwipsToPixelsY(450));
  }
  for (int r = 0; r < rows; ++r) {
    auto* label = new QLabel(QString::number(r + 1), body);
    label->setObjectName(QStringLiteral("RowName(%1)").arg(r));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(small);
    label->setGeometry(4, gridTop + r * (rowH + 1), gridLeft - 10, rowH);
  }
  scroll_ = new QScrollBar(Qt::Horizontal, body);
  scroll_->setObjectName(QStringLiteral("HScrollCol"));
  // The bar's value is a proportion and not a record number; the range matches the 16-bit
  // scrollValue kept in the document.
  scroll_->setRange(-32768, 32767);
  scroll_->setSingleStep(1);
  scroll_->setPageStep(10);
  // Set before the signal is connected, so the starting position triggers no scroll and no load.
  scroll_->setValue(-32768);  // the first page
  scroll_->setFocusPolicy(Qt::StrongFocus);
  // Code that places the bar raises scrollLock around setValue, so only the user's moves get past
  // the first line. The editor is closed before scrolling because its text belongs to the page
  // about to be replaced.
  connect(scroll_, &QScrollBar::valueChanged, this, [this] {
    if (doc().scrollLock != 0) return;
    CloseCellEditor();
    ScrollToRecord();
  });
  scroll_->setGeometry(gridLeft, gridTop + gridH + 4, gridW, ui::TwipsToPixelsY(255));

  status_ = new QStatusBar(body);
  status_->setObjectName(QStringLiteral("StatusBar"));
  status_->setSizeGripEnabled(false);
  panel_ = new QLabel;
  panel_->setObjectName(QStringLiteral("Panel1"));
  status_->addWidget(panel_, 1);
  const int bodyW = gridLeft + gridW + 12;
  const int statusTop = gridTop + gridH + 4 + ui::TwipsToPixelsY(255) + 6;
  status_->setGeometry(0, statusTop, bodyW, 22);
  // With a fixed body the window needs no layout manager; the frame and title bar sizes are added
  // to it below.
  body->setFixedSize(bodyW, statusTop + 22);
  setWidget(body);
  // The frame and the title bar around the fixed body.
  QStyleOptionTitleBar option;
  option.initFrom(this);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
  setFixedSize(body->width() + 2 * border, body->height() + title + border);
}

// After this call the grid and the scroll bar no longer signal this window, and eventFilter passes
// events on without touching the document.
void FrmEditCol::Detach() {
  detached_ = true;
  disconnect(grid_, nullptr, this, nullptr);
  disconnect(scroll_, nullptr, this, nullptr);
}

// Looked up by slot on each call; the window keeps no pointer to the record.
EditDocRec& FrmEditCol::doc() const { return main_->docs()[slot_]; }

// Fills the grid, the headings and page_ from firstRecord on. Columns past the end of the file, or
// all ten if the read fails, come out blank. It clears pageDirty, so edits on the old page must
// have been stored before.
void FrmEditCol::LoadGridPage() {
  EditDocRec& doc = this->doc();
  const std::vector<QByteArray> records =
      ReadWorkRecords(doc.workPath, doc.firstRecord, 10).value_or(std::vector<QByteArray>());
  for (int c = 0; c < 10; ++c) {
    const QByteArray rec = c < int(records.size()) ? records[size_t(c)] : QByteArray();
    page_[c] = rec;
    Heading h;
    // Sized for the 13 signs of Totocalcio; Totogol fills the first 8.
    uint8_t cells[13] = {};
    if (!rec.isEmpty()) {
      if (IsTotogol()) {
        StoricoWorkRec w;
        // Copied into a local struct rather than read through a cast pointer, since the byte array
        // promises no alignment for the struct.
        std::memcpy(&w, rec.constData(), sizeof w);
        h.contest = w.contest;
        h.year = w.year;
        std::memcpy(cells, w.numbers, 8);
      } else {
        TotocalcioStoricoRec t;
        std::memcpy(&t, rec.constData(), sizeof t);
        h.contest = t.contest;
        h.year = t.year;
        h.series = t.series;
        h.keep6 = t.keep6;
        std::memcpy(cells, t.signs, 13);
      }
    }
    doc.headings[c] = h;
    for (int r = 0; r < G().rows; ++r) grid_->item(r, c)->setText(CellText(cells[r]));
    ShowHeading(c);
  }
  doc.pageDirty = 0;
}

void FrmEditCol::ShowHeading(int i) { headings_[i]->setText(HeadingText(doc().headings[i])); }

// Builds the bytes to write for one column: the record as read, or zeros for a new one, then the
// heading fields, then the cells that changed. page_ itself is left alone until the write has
// succeeded.
QByteArray FrmEditCol::PageRecord(int c) const {
  const EditDocRec& doc = this->doc();
  const int size = int(G().workRecordSize);
  // What the user did not change keeps the bytes it was read with, values
  // no cell can take included: an untouched record goes back as it was.
  QByteArray rec = page_[c].size() == size ? page_[c] : QByteArray(size, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(rec.data());
  const Heading& h = doc.headings[c];
  uint8_t* cells;
  if (IsTotogol()) {
    StoricoWorkRec w;
    std::memcpy(&w, bytes, sizeof w);
    w.contest = h.contest;
    w.year = h.year;
    std::memcpy(bytes, &w, sizeof w);
    cells = bytes + offsetof(StoricoWorkRec, numbers);
  } else {
    TotocalcioStoricoRec t;
    std::memcpy(&t, bytes, sizeof t);
    t.contest = h.contest;
    t.year = h.year;
    t.series = h.series;
    t.keep6 = h.keep6;
    std::memcpy(bytes, &t, sizeof t);
    cells = bytes + offsetof(TotocalcioStoricoRec, signs);
  }
  for (int r = 0; r < G().rows; ++r) {
    const QString text = grid_->item(r, c)->text();
    // The comparison is made on the text. A Totogol byte of 45 shows as "45", and while that text
    // stands the byte stays 45; passing it through CellByte would turn it into 0.
    if (text != CellText(cells[r])) cells[r] = CellByte(text);
  }
  return rec;
}

// Returns true when there is nothing to write or the write succeeded. On false the caller must not
// replace the page, or the edits are lost.
bool FrmEditCol::StoreGridPage() {
  EditDocRec& doc = this->doc();
  if (doc.pageDirty == 0) return true;
  const int rows = G().rows;
  // Every record the page shows is written back, and after them the new
  // columns up to the last one that holds something: a blank column past
  // the end is not a record the user made.
  int used = 0;
  for (int c = 0; c < 10; ++c) {
    const Heading& h = doc.headings[c];
    // A column that was read from the file counts even when it is blank now. If columns 0 to 3
    // came from the file and the user fills column 6, used becomes 7 and columns 4 and 5 are
    // written as zero records, which keeps column 6 at its position.
    bool content = !page_[c].isEmpty() || h.contest != 0 || h.year != 0;
    for (int r = 0; r < rows && !content; ++r) content = !grid_->item(r, c)->text().isEmpty();
    if (content) used = c + 1;
  }
  std::vector<QByteArray> records;
  for (int c = 0; c < used; ++c) records.push_back(PageRecord(c));
  QString error;
  if (!WriteWorkRecords(doc.workPath, doc.firstRecord, records, &error)) {
    // The page keeps the edits, and stays to be written.
    ShowMessage(kMsgWriteError, {doc.workPath + QLatin1Char(':'), error});
    return false;
  }
  // From now on the written bytes are the base that PageRecord compares with, and new columns
  // count as existing records.
  for (int c = 0; c < used; ++c) page_[c] = records[size_t(c)];
  doc.pageDirty = 0;
  return true;
}

// The editor has to close first: until then its text is not in the grid, and pageDirty may still
// be clear.
bool FrmEditCol::CommitPage() {
  CloseCellEditor();
  return StoreGridPage();
}

// Looks at the ten visible columns only and counts those with text in every row. CloseCellEditor
// calls it before and after a change and uses the difference.
int FrmEditCol::CompleteColumns() const {
  int complete = 0;
  for (int c = 0; c < 10; ++c) {
    bool full = true;
    for (int r = 0; r < G().rows && full; ++r) full = !grid_->item(r, c)->text().isEmpty();
    complete += full ? 1 : 0;
  }
  return complete;
}

// The order matters. Closing writes the old text using editRow and editCol, opening then
// overwrites both, and selection mode 3 reads the new editCol.
void FrmEditCol::GridCellEntered() {
  CloseCellEditor();
  OpenCellEditor();
  SetSelectionMode(3);
  UpdateEditMenu();
}

void FrmEditCol::OpenCellEditor() {
  const int r = grid_->currentRow();
  const int c = grid_->currentColumn();
  if (r < 0 || c < 0) return;
  EditDocRec& doc = this->doc();
  const QRect cell = grid_->visualRect(grid_->model()->index(r, c));
  // visualRect is relative to the grid's viewport, while the editor is a child of the body, so the
  // corner is mapped across.
  const QPoint at = grid_->viewport()->mapTo(cell_->parentWidget(), cell.topLeft());
  cell_->setGeometry(at.x(), at.y(), cell.width(), cell.height());
  doc.editRow = int16_t(r);
  doc.editCol = int16_t(c);
  // Kept as the starting text; CloseCellEditor compares with it to tell whether the user changed
  // the cell.
  doc.cellText = grid_->item(r, c)->text();
  cell_->setText(doc.cellText);
  // With the whole text selected, the first key typed replaces the old content.
  cell_->selectAll();
  cell_->show();
  cell_->raise();
  cell_->setFocus();
}

// Does nothing while the editor is hidden, so callers may use it without asking first. Unchanged
// text leaves the document's flags as they are.
void FrmEditCol::CloseCellEditor() {
  if (cell_->isHidden()) return;
  EditDocRec& doc = this->doc();
  // Addressed through the document's editRow and editCol, because the grid's current cell may
  // already be the next one.
  QTableWidgetItem* item = grid_->item(doc.editRow, doc.editCol);
  const QString text = cell_->text();
  if (text != doc.cellText) {
    const int before = CompleteColumns();
    item->setText(text);
    const int after = CompleteColumns();
    // One cell can alter the count by 1 at most: filling the last gap of a column adds 1, emptying
    // a cell of a full column subtracts 1.
    doc.validCount += after - before;
    doc.modified = -1;
    doc.pageDirty = -1;
    ShowDocumentStatus();
  }
  // Hiding hands the focus on; that is no entry into the grid.
  walking_ = true;
  cell_->hide();
  walking_ = false;
}

// True means the key is used up here; false lets the line edit handle it in its usual way.
bool FrmEditCol::EditorKey(QKeyEvent* e) {
  // False for an empty editor, but there the cursor is at both ends of the text at once, so Left
  // and Right still leave the cell.
  const bool all = cell_->selectedText().size() == cell_->text().size() && cell_->hasSelectedText();
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      MoveCell(1);
      return true;
    case Qt::Key_Down:
      MoveCell(1);
      return true;
    case Qt::Key_Up:
      MoveCell(-1);
      return true;
    case Qt::Key_Right:
      // Right moves the cursor inside the text first and leaves the cell only from the end, or
      // when everything is selected. Left mirrors this from the start.
      if (cell_->cursorPosition() != cell_->text().size() && !all) return false;
      MoveCell(2);
      return true;
    case Qt::Key_Left:
      if (cell_->cursorPosition() != 0 && !all) return false;
      MoveCell(-2);
      return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      return false;
    default:
      break;
  }
  const QString typed = e->text();
  if (typed.isEmpty()) return false;  // a key without a character does its usual work
  // Selected text is removed before the length checks below, so they count only the characters
  // that will remain.
  if (cell_->hasSelectedText()) cell_->del();
  QChar key = typed[0];
  const QString text = cell_->text();
  if (IsTotogol()) {
    if (key < QLatin1Char('0') || key > QLatin1Char('9') || text.size() >= 2) return true;
    // At most one digit is present here, so the new one goes either before or after it. With "3"
    // in the cell, typing 1 at the end makes 31 and is refused; typing it at the start makes 13
    // and is taken.
    const QString made = cell_->cursorPosition() == 0 ? key + text : text + key;
    if (made.toInt() > 30) return true;
  } else {
    if (key == QLatin1Char('3')) key = QLatin1Char('X');
    key = key.toUpper();
    if (!QStringLiteral("12XN").contains(key) || !text.isEmpty()) return true;
  }
  cell_->insert(QString(key));
  return true;
}

// Directions are 1 down, -1 up, 2 right and -2 left. At the edges of the page the cell stays in
// its outer column and the page moves by one record instead.
void FrmEditCol::MoveCell(int direction) {
  CloseCellEditor();
  EditDocRec& doc = this->doc();
  const int last = G().rows - 1;
  int row = doc.editRow;
  int col = doc.editCol;
  switch (direction) {
    case 1:
      // Down from the last row wraps to row 0 of the next column. With 13 rows, row 12 gives 13 %
      // 13 = 0.
      row = (row + 1) % (last + 1);
      if (row == 0) {
        if (col == 9)
          ScrollToRecord(int64_t(doc.firstRecord) + 1);
        else
          ++col;
      }
      break;
    case -1:
      if (row > 0) {
        --row;
      } else if (col > 0) {
        --col;
        row = last;
      } else if (doc.firstRecord >= 1) {
        ScrollToRecord(int64_t(doc.firstRecord) - 1);
        row = last;
      }
      break;
    case 2:
      if (col == 9)
        ScrollToRecord(int64_t(doc.firstRecord) + 1);
      else
        ++col;
      break;
    case -2:
      if (col > 0)
        --col;
      else if (doc.firstRecord >= 1)
        ScrollToRecord(int64_t(doc.firstRecord) - 1);
      break;
    default:
      return;
  }
  // The signal is held back so that GridCellEntered runs exactly once, by the call below, even
  // when the cell is the same as before.
  walking_ = true;
  grid_->setCurrentCell(row, col);
  walking_ = false;
  GridCellEntered();
}

// With a target it goes to that record; without one it works out the record from the bar's new
// position. The old page is stored first, and if that fails the bar returns to its former value.
void FrmEditCol::ScrollToRecord(std::optional<int64_t> target) {
  EditDocRec& doc = this->doc();
  if (doc.scrollLock != 0) return;
  int64_t n = std::max<int64_t>(0, WorkRecordCount(doc.workPath));
  // With eight records or fewer, they and a blank column fit on one page, so a move of the bar has
  // nothing to show. A dirty page goes on, as storing it may add records.
  if (!target && n + 1 < 10 && doc.pageDirty == 0) return;
  if (!StoreGridPage()) {
    // The page stays where it is, with its edits.
    doc.scrollLock = -1;
    scroll_->setValue(doc.scrollValue);
    doc.scrollLock = 0;
    return;
  }
  // Counted again because storing the page may have appended records.
  n = std::max<int64_t>(0, WorkRecordCount(doc.workPath));
  const int v = scroll_->value();
  int64_t first;
  if (target) {
    first = *target;
  } else {
    // A move of exactly one step or one page is taken as that many records: from record 20, a page
    // forward gives 30. Other moves are read as a proportion: with n = 99 and the bar at 0, 100 *
    // 32768 / 65535 rounds to 50.
    const int d = v - doc.scrollValue;
    if (std::abs(d) == scroll_->singleStep() || std::abs(d) == scroll_->pageStep())
      first = int64_t(doc.firstRecord) + d;
    else
      first = RoundHalfEven(double(n + 1) * (v + 32768) / 65535.0);
  }
  int bar;
  bool placed = false;
  // The last page leaves its final column free for a new record: with n = 99 it starts at 90,
  // shows records 90 to 98 and then a blank. For a short file n - 9 is negative, and the next test
  // moves the page to 0 and the bar to its start.
  if (first >= n - 9) {
    first = n - 9;
    bar = 32767;
    placed = true;
  }
  if (first < 0) {
    first = 0;
    bar = -32768;
    placed = true;
  }
  if (!placed) bar = BarValue(n, first);
  // The lock keeps this setValue from starting another scroll through valueChanged.
  doc.scrollLock = -1;
  scroll_->setValue(bar);
  doc.scrollLock = 0;
  doc.scrollValue = int16_t(bar);
  doc.firstRecord = int32_t(first);
  LoadGridPage();
  ShowSelection();
}

// Brings firstRecord back within bounds for the current number of records. With n = 20 and a page
// starting at 15, it becomes 11 and the page is loaded again from there; if the start does not
// change, only the bar is placed anew.
void FrmEditCol::FixScrollRange() {
  EditDocRec& doc = this->doc();
  const int64_t n = std::max<int64_t>(0, WorkRecordCount(doc.workPath));
  const int32_t old = doc.firstRecord;
  int64_t first = doc.firstRecord;
  if (first > n - 9) first = n - 9;
  if (first < 0) first = 0;
  doc.firstRecord = int32_t(first);
  const int16_t bar = BarValue(n, first);
  doc.scrollLock = -1;
  scroll_->setValue(bar);
  doc.scrollLock = 0;
  doc.scrollValue = bar;
  if (doc.firstRecord != old) {
    CloseCellEditor();
    ScrollToRecord(doc.firstRecord);
  }
}

// Mode 0 selects nothing, 2 takes whole columns from the range set by the headings, 3 takes the
// single current cell. Other values leave the selection as it was.
void FrmEditCol::SetSelectionMode(int mode) {
  EditDocRec& doc = this->doc();
  switch (mode) {
    case 0:
      doc.anchorRecord = doc.selFirstRow = doc.selLastRow = doc.selFirstRecord = doc.selLastRecord = -1;
      doc.headSelFirst = doc.headSelLast = -1;
      break;
    case 2:
      doc.selFirstRow = 0;
      doc.selLastRow = G().rows - 1;
      doc.selFirstRecord = doc.headSelFirst;
      doc.selLastRecord = doc.headSelLast;
      break;
    // Drops the heading anchor too, so a later Shift click on a heading starts a new range instead
    // of extending an old one.
    case 3:
      doc.anchorRecord = -1;
      doc.selFirstRow = doc.selLastRow = grid_->currentRow();
      doc.selFirstRecord = doc.selLastRecord = doc.firstRecord + doc.editCol;
      doc.headSelFirst = doc.headSelLast = -1;
      break;
    default:
      return;
  }
  doc.selMode = int16_t(mode);
  ShowSelection();
}

// The selection is kept in record numbers, so it survives scrolling; here the part on the visible
// page is highlighted. Records 5 to 17 on a page starting at 10 give columns 0 to 7.
void FrmEditCol::ShowSelection() {
  const EditDocRec& doc = this->doc();
  const int64_t first = doc.firstRecord;
  walking_ = true;
  grid_->clearSelection();
  const bool overlaps = (doc.selFirstRecord >= first && doc.selFirstRecord <= first + 9) ||
                        (first >= doc.selFirstRecord && first <= doc.selLastRecord);
  if ((doc.selMode == 2 || doc.selMode == 3) && doc.selFirstRecord >= 0 && overlaps) {
    const int from = int(std::max<int64_t>(doc.selFirstRecord, first) - first);
    const int to = int(std::min<int64_t>(doc.selLastRecord, first + 9) - first);
    grid_->setRangeSelected(QTableWidgetSelectionRange(doc.selFirstRow, from, doc.selLastRow, to), true);
  }
  walking_ = false;
}

// The main window's clipboard buttons get the same state as the menu items, so the two must be
// updated together.
void FrmEditCol::UpdateEditMenu() {
  const bool columns = doc().selMode == 2;
  for (const char* name : {"mnuECut", "mnuECopy", "mnuEPaste", "mnuEDelete"}) action(name)->setEnabled(columns);
  main_->ShowClipboardButtons(action("mnuECut")->isEnabled(), action("mnuECopy")->isEnabled(),
                              action("mnuEPaste")->isEnabled());
}

// Only notes the range; releasing the button applies it. A plain click sets the anchor and Shift
// keeps it: with the anchor at 12, Shift on 8 gives 8 to 12, and Shift on 15 afterwards gives 12
// to 15.
void FrmEditCol::HeadingPressed(int i, bool shift) {
  EditDocRec& doc = this->doc();
  const int32_t r = doc.firstRecord + i;
  if (shift && doc.anchorRecord >= 0) {
    doc.headSelFirst = std::min(doc.anchorRecord, r);
    doc.headSelLast = std::max(doc.anchorRecord, r);
  } else {
    doc.headSelFirst = doc.headSelLast = r;
    doc.anchorRecord = r;
  }
}

bool FrmEditCol::eventFilter(QObject* watched, QEvent* event) {
  // Still being laid out, or the main window is being torn down.
  if (scroll_ == nullptr || detached_) return QMdiSubWindow::eventFilter(watched, event);
  if (watched == cell_) {
    if (event->type() == QEvent::KeyPress) return EditorKey(static_cast<QKeyEvent*>(event));
    // Leaving the editor for another widget commits its text. While walking_ is set the focus
    // change comes from the window's own work and is ignored.
    if (event->type() == QEvent::FocusOut && !walking_) CloseCellEditor();
    return false;
  }
  if (watched == grid_) {
    if (event->type() == QEvent::FocusIn && !walking_ && cell_->isHidden()) GridCellEntered();
    return false;
  }
  if (watched == grid_->viewport()) {
    // A click on the cell already current moves nothing: the editor opens
    // there all the same.
    if (event->type() == QEvent::MouseButtonRelease && cell_->isHidden()) GridCellEntered();
    return false;
  }
  for (int i = 0; i < 10; ++i) {
    if (watched != headings_[i]) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      HeadingPressed(i, static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier));
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const EditDocRec& doc = this->doc();
      // The open cell is committed before the selection changes, and the focus then goes to the
      // scroll bar, so no cell editor stays open while whole columns are selected.
      CloseCellEditor();
      SetSelectionMode(doc.headSelFirst >= 0 && doc.headSelLast >= 0 ? 2 : 0);
      UpdateEditMenu();
      scroll_->setFocus();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      // The event is used up here, so the label does not handle the double click as well.
      main_->OpenContestDialog(i);
      return true;
    }
    return false;
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

void FrmEditCol::ShowDocumentStatus() { panel_->setText(DocumentStatusText(main_->docs()[slot_].validCount)); }

// The main window decides first, and a refusal keeps the window open. Once it agrees it is told of
// the closing before the base class goes on, while this object still exists.
void FrmEditCol::closeEvent(QCloseEvent* e) {
  if (!main_->CloseDocument(this)) {
    e->ignore();
    return;
  }
  main_->DocumentClosed(this);
  QMdiSubWindow::closeEvent(e);
}

}  // namespace archive
