/*
 * Shows a modal picker of the reducers held in an archive and hands back the one chosen. ShowUp
 * opens the archive, fills the list for a given number of matches, runs the dialog and returns
 * choice_.path, which is empty when the archive does not open or the user cancels. Clicking a row
 * copies its details into choice_, and both reject and an unknown name on OK clear it again. The
 * list can also be printed, through a function registered with SetReducerListPrinter.
 */
#include "quintor/fridbrowser.h"

#include "quintor/riduttori.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "ui/pointer.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quintor {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kColumnsRole = Qt::UserRole + 1;
constexpr int kDevelopmentRole = Qt::UserRole + 2;

ReducerListPrinter& listPrinter() {
  static ReducerListPrinter p;
  return p;
}

}  // namespace

void SetReducerListPrinter(ReducerListPrinter printer) { listPrinter() = std::move(printer); }

// Without a registered printer the request ends in a beep. Otherwise the hourglass object lives
// until the function returns, so it covers the whole print call.
void PrintReducerList(uint32_t archive, const QString& archivePath) {
  if (!listPrinter()) {
    ui::prompts().beep();
    return;
  }
  ui::Hourglass busy;
  listPrinter()(archive, archivePath);
}

FRidBrowser::FRidBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FRidBrowser"));
  setWindowTitle(QStringLiteral("Riduttori"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QApplication::windowIcon());

  Label1 = new QLabel(QStringLiteral("partite:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  TParams = new QLineEdit(this);
  TParams->setObjectName(QStringLiteral("TParams"));
  TParams->setMaximumWidth(ui::TwipsToPixelsX(600));
  SSPanel1 = new QFrame(this);
  SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
  SSPanel1->setFrameShape(QFrame::StyledPanel);
  ListView1 = new QTreeWidget(SSPanel1);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setAllColumnsShowFocus(true);
  ListView1->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Sviluppo"),
                              QStringLiteral("Colonne"), QStringLiteral("Note")});
  ListView1->headerItem()->setData(0, Qt::UserRole, QStringLiteral("NameHdr"));
  ListView1->headerItem()->setData(1, Qt::UserRole, QStringLiteral("TypeHdr"));
  ListView1->headerItem()->setData(2, Qt::UserRole, QStringLiteral("SviluppoHdr"));
  ListView1->headerItem()->setData(3, Qt::UserRole, QStringLiteral("ColHdr"));
  ListView1->headerItem()->setData(4, Qt::UserRole, QStringLiteral("DescrHdr"));
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setStretchLastSection(true);
  auto* panel = new QVBoxLayout(SSPanel1);
  panel->setContentsMargins(2, 2, 2, 2);
  panel->addWidget(ListView1);
  Label11 = new QLabel(QStringLiteral("Riduttore"), this);
  Label11->setObjectName(QStringLiteral("Label11"));
  TRidName = new QLineEdit(this);
  TRidName->setObjectName(QStringLiteral("TRidName"));
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setAutoDefault(false);
  AnnullButton = new QPushButton(QStringLiteral("Annulla"), this);
  AnnullButton->setObjectName(QStringLiteral("AnnullButton"));
  AnnullButton->setAutoDefault(false);
  PrintButton = new QPushButton(QStringLiteral("Stampa Elenco"), this);
  PrintButton->setObjectName(QStringLiteral("PrintButton"));
  PrintButton->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(TParams);
  top->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label11);
  bottom->addWidget(TRidName, 1);
  bottom->addWidget(OkButton);
  bottom->addWidget(AnnullButton);
  bottom->addWidget(PrintButton);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(SSPanel1, 1);
  main->addLayout(bottom);

  setFixedSize(ui::TwipsToPixelsX(6810), ui::TwipsToPixelsY(3930));
  const int w = ui::TwipsToPixelsX(6810) - 30;
  const int shares[5] = {20, 10, 10, 10, 20};
  // The shares add up to 70, so with w = 700 the first four columns get 200, 100, 100 and 100; the
  // last is left to setStretchLastSection.
  for (int c = 0; c < 4; ++c) ListView1->setColumnWidth(c, w * shares[c] / 70);

  connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { pick(item); });
  // Accepts straight away, without the name check in okClicked, since the name comes from the row
  // itself.
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    pick(item);
    closeArchive();
    QDialog::accept();
  });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    // A second click on the same column flips the order, while a different column starts
    // ascending. FillReducerList sets sortColumn_ to -1, so the first click after a fill is
    // ascending whichever column it hits.
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    ListView1->sortItems(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  });
  connect(OkButton, &QPushButton::clicked, this, [this] { okClicked(); });
  connect(AnnullButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintReducerList(archive_, archivePath_); });
  // editingFinished comes on Enter and when the field loses focus, so nameLeft also runs when the
  // user moves from the name to a button.
  connect(TRidName, &QLineEdit::editingFinished, this, [this] { nameLeft(); });
}

FRidBrowser::~FRidBrowser() { closeArchive(); }

QString FRidBrowser::ShowUp(const QString& ridFileName, bool fixed, int matches) {
  choice_ = ReducerChoiceRec{};
  matches_ = int16_t(matches);
  fixed_ = fixed;
  TParams->setText(QString::number(matches));
  TParams->setEnabled(!fixed);
  archive_ = OpenReducerArchive(ridFileName);
  // A zero handle means the archive could not be opened; the caller then gets an empty path and no
  // dialog appears.
  if (archive_ == 0) return QString();
  archivePath_ = ridFileName;
  FillReducerList();
  TRidName->clear();
  if (!isVisible()) {
    shell::PlaceForm(1, this);
    ui::prompts().execDialog(*this);
  }
  closeArchive();
  return choice_.path;
}

void FRidBrowser::FillReducerList() {
  ListView1->clear();
  sortColumn_ = -1;
  for (int type = 1; type <= 3; ++type) FillReducerType(type);
}

void FRidBrowser::FillReducerType(int type) {
  ui::Hourglass busy;
  for (const ReducerEntry& e : ListReducers(archive_, matches_, type)) {
    auto* row = new QTreeWidgetItem(ListView1);
    row->setText(0, e.name);
    row->setText(1, ReducerTypeName(e.header.type));
    // Padding with blanks makes the tree's text sort agree with numeric order: a blank sorts below
    // a digit, so " 9" comes before "10", where a plain "9" would come after it.
    row->setText(2, QString::number(e.header.development).rightJustified(2, QLatin1Char(' ')));
    row->setText(3, GroupedNumber(e.header.columns).rightJustified(6, QLatin1Char(' ')));
    // A reducer without a description gets one made from its header and name: 13 matches and the
    // name ABC give "13 partite:ABC".
    row->setText(4, e.header.description.isEmpty()
                        ? QString::number(e.header.matches) + QStringLiteral(" partite:") + e.name
                        : e.header.description);
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(0, kPathRole, e.path);
    // The numbers are kept apart from the padded and grouped text, so pick can read them back
    // without parsing.
    row->setData(0, kColumnsRole, qlonglong(e.header.columns));
    row->setData(0, kDevelopmentRole, qlonglong(e.header.development));
  }
}

void FRidBrowser::pick(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  TRidName->setText(item->text(0));
  choice_.path = item->data(0, kPathRole).toString();
  choice_.description = item->text(4);
  choice_.columns = int32_t(item->data(0, kColumnsRole).toLongLong());
  choice_.development = int32_t(item->data(0, kDevelopmentRole).toLongLong());
  choice_.matches = matches_;
}

// The comparison is exact and case-sensitive; with duplicate names the first row in the current
// sort order wins.
QTreeWidgetItem* FRidBrowser::findRow(const QString& name) const {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
    if (ListView1->topLevelItem(i)->text(0) == name) return ListView1->topLevelItem(i);
  return nullptr;
}

void FRidBrowser::okClicked() {
  if (findRow(TRidName->text()) == nullptr) {
    shell::ShowError(20);
    TRidName->clear();
    choice_ = ReducerChoiceRec{};
    return;
  }
  closeArchive();
  QDialog::accept();
}

void FRidBrowser::nameLeft() {
  const QString text = TRidName->text();
  if (text.isEmpty()) return;
  if (QTreeWidgetItem* row = findRow(text))
    ListView1->setCurrentItem(row);
  else
    TRidName->clear();
}

// Clearing choice_ makes ShowUp return an empty path even if a row had been clicked before
// cancelling. The window's close box lands here too, since QDialog turns a close into reject.
void FRidBrowser::reject() {
  TRidName->clear();
  choice_ = ReducerChoiceRec{};
  closeArchive();
  QDialog::reject();
}

void FRidBrowser::keyPressEvent(QKeyEvent* e) {
  // "Stampa Elenco" is the window's cancel button: Esc prints the list.
  if (e->key() == Qt::Key_Escape) {
    // Returning without calling QDialog::keyPressEvent keeps Esc from also rejecting the dialog.
    PrintButton->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Reached several times in one run: okClicked, a double click or reject closes the archive, then
// ShowUp does so after the dialog ends, and the destructor once more.
void FRidBrowser::closeArchive() { CloseReducerArchive(archive_); }

}  // namespace quintor
