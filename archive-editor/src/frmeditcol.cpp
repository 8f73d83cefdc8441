#include "archive/frmeditcol.h"

#include "archive/archive_file.h"
#include "archive/frmmdi.h"
#include "archive/game.h"
#include "ui/scaling.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableWidget>

#include <cstring>

namespace archive {
namespace {

constexpr double kCellWidth = 450;
constexpr double kRowHeight = 240;
constexpr double kGridLeft = 480;
constexpr double kGridTop = 600;

QString HeadingText(const Heading& h) {
  QString text = h.year != 0 ? QStringLiteral(" ") + QString::number(h.year) : QString();
  text += QLatin1Char('\n');
  if (h.contest != 0) text += QString::number(h.contest) + QStringLiteral("  ");
  return text;
}

}  // namespace

FrmEditCol::FrmEditCol(FrmMdi* main, int slot) : QMdiSubWindow(nullptr), main_(main), slot_(slot) {
  setObjectName(QStringLiteral("frmEditCol"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setProperty("tag", QString::number(slot));
  menu_ = new QMenuBar;
  BuildMenu();
  Layout();
}

QAction* FrmEditCol::action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void FrmEditCol::BuildMenu() {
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
  add(file, "mnuFExit", QStringLiteral("&Esci"), [this] { main_->close(); });
  // The open document windows, listed after the items, to bring one to the
  // front.
  file->addSeparator();
  connect(file, &QMenu::aboutToShow, this, [this, file] {
    qDeleteAll(findChildren<QAction*>(QStringLiteral("mnuWindowList"), Qt::FindDirectChildrenOnly));
    int n = 0;
    for (QMdiSubWindow* w : main_->area()->subWindowList()) {
      auto* a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()), this);
      a->setObjectName(QStringLiteral("mnuWindowList"));
      a->setCheckable(true);
      a->setChecked(w == this);
      connect(a, &QAction::triggered, main_, [this, w] { main_->area()->setActiveSubWindow(w); });
      file->addAction(a);
    }
  });

  QMenu* info = menu_->addMenu(QStringLiteral("&?"));
  info->setObjectName(QStringLiteral("mnuInfo"));
  add(info, "mnuHelp", QStringLiteral("Guida in linea"), [this] { main_->ShowHelp(); });
  add(info, "mnuAppInfo", QString::fromUtf8(G().appInfoCaption), [this] { main_->ShowAbout(); });
}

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
  const int gridW = 10 * (cellW + 1) + 1;
  const int gridH = rows * (rowH + 1) + 1;
  grid_->setGeometry(gridLeft, gridTop, gridW, gridH);
  grid_->setCurrentCell(0, 0);

  for (int c = 0; c < 10; ++c) {
    headings_[c] = new QLabel(body);
    headings_[c]->setObjectName(QStringLiteral("ColName(%1)").arg(c));
    headings_[c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = headings_[c]->font();
    f.setPointSizeF(7);
    headings_[c]->setFont(f);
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
  scroll_->setRange(-32768, 32767);
  scroll_->setSingleStep(1);
  scroll_->setPageStep(10);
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
  body->setFixedSize(bodyW, statusTop + 22);
  setWidget(body);
  // The frame and the title bar around the fixed body.
  QStyleOptionTitleBar option;
  option.initFrom(this);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
  setFixedSize(body->width() + 2 * border, body->height() + title + border);
}

void FrmEditCol::LoadGridPage() {
  EditDocRec& doc = main_->docs()[slot_];
  QFile f(doc.workPath);
  if (!f.open(QIODevice::ReadOnly)) return;
  const int size = int(G().workRecordSize);
  f.seek(qint64(doc.firstRecord) * size);
  for (int c = 0; c < 10; ++c) {
    const QByteArray rec = f.read(size);
    Heading h;
    uint8_t cells[13] = {};
    if (rec.size() == size) {
      if (IsTotogol()) {
        StoricoWorkRec w;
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
    for (int r = 0; r < G().rows; ++r) {
      QString text;
      if (cells[r] != 0) text = IsTotogol() ? QString::number(cells[r]) : QString(QChar::fromLatin1(char(cells[r])));
      grid_->item(r, c)->setText(text);
    }
    headings_[c]->setText(HeadingText(h));
  }
  doc.pageDirty = 0;
}

void FrmEditCol::ShowDocumentStatus() { panel_->setText(DocumentStatusText(main_->docs()[slot_].validCount)); }

void FrmEditCol::closeEvent(QCloseEvent* e) {
  if (!main_->CloseDocument(this)) {
    e->ignore();
    return;
  }
  main_->DocumentClosed(this);
  QMdiSubWindow::closeEvent(e);
}

}  // namespace archive
