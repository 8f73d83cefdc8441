/*
 * Edits a pronostico whose columns come from a column file or from the storico named in the
 * settings, or shows the enabled one without letting it be changed. Fill sets up the window for
 * one of these two uses, reads the element into loaded_ and shows it through ShowPronFile. Update
 * goes the other way: BuildPronFile collects the widgets into a new state, which is compared with
 * loaded_, checked and written through the steps given to SavePronElement. Some of the state lives
 * only in the widgets, such as the column count and the development, which are read back from
 * their labels.
 */
#include "quintor/fpronfile.h"

#include "quintor/conditions/columnfilebox.h"
#include "quintor/document.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/kinds.h"
#include "shell/placement.h"
#include "shell/text.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quintor {
namespace {

// A twip is 1/1440 of an inch; the sizes are turned into pixels where they are used.
constexpr int kWidth = 4260;  // twips
constexpr int kListHeight = 4150;
constexpr int kEnabledHeight = 3650;

// Gives no text without a path or for a negative number. A count of 0 with a path is shown as 0.
QString numberOrEmpty(const QString& path, int32_t n) {
  return !path.isEmpty() && n >= 0 ? QString::number(n) : QString();
}

}  // namespace

FPronFile::FPronFile(QWidget* parent) : PronEditorWindow(parent) {
  setObjectName(QStringLiteral("FPronFile"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Pronostico da file"));
  build();
}

FPronFile::~FPronFile() = default;

void FPronFile::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 6, 6, 6);
  outer->setSpacing(4);

  ChoicePanel = new QGroupBox(this);
  ChoicePanel->setObjectName(QStringLiteral("ChoicePanel"));
  auto* choice = new QGridLayout(ChoicePanel);
  choice->setContentsMargins(6, 4, 6, 4);
  // The order matters: button 0 is the column file and button 1 the storico, and choice,
  // ShowPronFile and the two connections all count on it.
  const QString captions[2] = {QStringLiteral("da file colonnare"), QStringLiteral("da file storico")};
  for (int i = 0; i < 2; ++i) {
    OptFileType[size_t(i)] = new QRadioButton(captions[i], ChoicePanel);
    OptFileType[size_t(i)]->setObjectName(QStringLiteral("OptFileType(%1)").arg(i));
    choice->addWidget(OptFileType[size_t(i)], i, 0);
  }
  EditButton = new QPushButton(QStringLiteral("Apri"), ChoicePanel);
  EditButton->setObjectName(QStringLiteral("EditButton"));
  EditButton->setEnabled(false);
  choice->addWidget(EditButton, 1, 1, Qt::AlignRight);
  outer->addWidget(ChoicePanel);

  ColonnPanel = new QGroupBox(QStringLiteral("File colonnare"), this);
  ColonnPanel->setObjectName(QStringLiteral("ColonnPanel"));
  auto* col = new QGridLayout(ColonnPanel);
  col->setContentsMargins(6, 4, 6, 4);
  col->setVerticalSpacing(3);
  TColonnare = new QLineEdit(ColonnPanel);
  TColonnare->setObjectName(QStringLiteral("TColonnare"));
  // One byte of the field stays free; BuildPronFile copies the path with the same limit.
  TColonnare->setMaxLength(kPathField - 1);
  BrowseButton = new QPushButton(QStringLiteral("Sfoglia..."), ColonnPanel);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  col->addWidget(new QLabel(QStringLiteral("File"), ColonnPanel), 0, 0);
  col->addWidget(TColonnare, 0, 1);
  col->addWidget(BrowseButton, 0, 2);
  auto* info = new QGroupBox(QStringLiteral("Info"), ColonnPanel);
  auto* infoRow = new QHBoxLayout(info);
  infoRow->setContentsMargins(6, 2, 6, 2);
  TColNum = new QLabel(info);
  TColNum->setObjectName(QStringLiteral("TColNum"));
  TSviluppo = new QLabel(info);
  TSviluppo->setObjectName(QStringLiteral("TSviluppo"));
  for (QLabel* l : {TColNum, TSviluppo}) {
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(ui::TwipsToPixelsX(800));
  }
  infoRow->addWidget(new QLabel(QStringLiteral("col."), info));
  infoRow->addWidget(TColNum);
  infoRow->addSpacing(8);
  infoRow->addWidget(new QLabel(QStringLiteral("svil."), info));
  infoRow->addWidget(TSviluppo);
  infoRow->addStretch();
  col->addWidget(info, 1, 0, 1, 3);
  TColDescr = new QLineEdit(ColonnPanel);
  TColDescr->setObjectName(QStringLiteral("TColDescr"));
  TColDescr->setMaxLength(31);
  col->addWidget(new QLabel(QStringLiteral("note"), ColonnPanel), 2, 0);
  col->addWidget(TColDescr, 2, 1, 1, 2);
  outer->addWidget(ColonnPanel);
  // The widgets must exist by now, because their pointers are handed over here.
  columnFile_ = new conditions::ColumnFileBox({TColonnare, BrowseButton, TColNum, TSviluppo, TColDescr}, this);

  buildNameAndButtons(outer, this, QStringLiteral("Nome"), QStringLiteral("Nuova"));
  outer->addStretch();

  buildToolMenu();

  // clicked is used because it comes from the user only. setChecked does not emit it, so
  // ShowPronFile and the way back in chooseSource can set a button without wiping the file just
  // shown.
  connect(OptFileType[0], &QRadioButton::clicked, this, [this] { chooseSource(PronFileSource::ColumnFile); });
  connect(OptFileType[1], &QRadioButton::clicked, this, [this] { chooseSource(PronFileSource::Storico); });
}

// The boxes are named beside the panel that holds them for a reason: ShowPronFile enables
// ColonnPanel again for a column file, and in read-only use the boxes inside stay locked only
// because they were disabled themselves. EditButton is not in the list, since its state follows
// the chosen source.
void FPronFile::Enable(bool flag) {
  for (QWidget* w : std::initializer_list<QWidget*>{ChoicePanel, ColonnPanel, BrowseButton, AnnullButton, NewButton,
                                                    OkButton, ChkEnabled, TCondName, TColonnare, TColDescr})
    w->setEnabled(flag);
}

// Opens the editor for an element; a null lview means read-only use. The window is sized before
// PlacePronEditor runs, and one that is already visible is neither resized for placing nor shown
// again.
void FPronFile::Fill(const QString& itemKey, const QString& itemName, QWidget* lview, QWidget* caller) {
  EnablePronCaller(caller, false);
  const bool wasVisible = isVisible();
  readOnlyMode_ = lview == nullptr;
  if (!wasVisible) resize(ui::TwipsToPixelsX(kWidth), ui::TwipsToPixelsY(readOnlyMode_ ? kEnabledHeight : kListHeight));
  PlacePronEditor(this, readOnlyMode_, wasVisible);
  shell::EditorPlacement& place = shell::editorPlacement();
  if (readOnlyMode_) {
    setWindowTitle(QStringLiteral("Pronostico abilitato"));
    Enable(false);
    setFixedSize(ui::TwipsToPixelsX(kWidth), ui::TwipsToPixelsY(kEnabledHeight));
    EditButton->hide();
    // The shorter window leaves the buttons out of sight.
    for (QPushButton* b : {NewButton, AnnullButton, OkButton}) b->hide();
    // The read-only window and the editing one are registered in separate places, so one does not
    // push out the other.
    place.pronEditor = this;
  } else {
    place.currentEditor = this;
    setWindowTitle(QStringLiteral("Pronostico da file"));
    Enable(true);
    setFixedSize(ui::TwipsToPixelsX(kWidth), ui::TwipsToPixelsY(kListHeight));
    EditButton->show();
    for (QPushButton* b : {NewButton, AnnullButton, OkButton}) b->show();
  }
  // This has to come before the reading below, which takes the key and the name from st_.
  ResetEditorState(st_, shell::kKindFileColonnari, itemKey, itemName, lview, caller);
  currLview = lview;
  callingForm = caller;
  loaded_ = PronFileState{};
  const QString& pronPath = CurrentSystem().pronPath;
  // Counts as enabled when the system has no pronostico yet or when this element is the one in
  // use. With an empty key nothing is read, so a new element keeps this value and otherwise starts
  // from a blank state.
  loaded_.rec.enabled = pronPath.isEmpty() || SameElementPath(st_.itemKey, pronPath) ? 1 : 0;
  if (!st_.itemKey.isEmpty()) ReadPronFile(CurrentSystem().sisHandle, st_.itemKey, pronPath, loaded_);
  ShowPronFile(loaded_, st_.name);
  if (!wasVisible) show();
}

void FPronFile::ShowPronFile(const PronFileState& st, const QString& name) {
  ChkEnabled->setChecked(st.rec.enabled == 1);
  // A ticked box is locked, so the element can be switched on here but not off. When it is not
  // ticked, the box stays as Enable left it.
  if (st.rec.enabled == 1) ChkEnabled->setEnabled(false);
  const QString path = shell::TrimBlanks(shell::BytesToString(st.rec.path));
  TColonnare->setText(path);
  // The source is told from the path: an element that exists but has no path uses the storico. A
  // new element has no path either, and starts as a column file.
  const bool storico = path.isEmpty() && !st_.isNewCond;
  OptFileType[storico ? 1 : 0]->setChecked(true);
  ColonnPanel->setEnabled(!storico);
  EditButton->setEnabled(false);
  TColNum->setText(storico ? QString() : numberOrEmpty(path, st.rec.columns));
  TSviluppo->setText(storico ? QString() : numberOrEmpty(path, st.rec.development));
  TColDescr->setText(shell::BytesToString(st.rec.note));
  TCondName->setText(shell::TrimBlanks(name));
}

PronFileSource FPronFile::choice() const {
  return OptFileType[0]->isChecked() ? PronFileSource::ColumnFile : PronFileSource::Storico;
}

// A blank label gives 0 for the columns or the development, because toInt returns 0 for text that
// is not a number.
PronFileState FPronFile::BuildPronFile() const {
  PronFileState st;
  st.rec.enabled = ChkEnabled->isChecked() ? 1 : 0;
  st.source = choice();
  shell::StringToBytes(shell::TrimBlanks(TColonnare->text()), st.rec.path, kPathField - 1);
  st.rec.columns = TColNum->text().toInt();
  st.rec.development = TSviluppo->text().toInt();
  shell::StringToBytes(shell::TrimBlanks(TColDescr->text()), st.rec.note, sizeof st.rec.note - 1);
  return st;
}

void FPronFile::chooseSource(PronFileSource source) {
  const bool storico = source == PronFileSource::Storico;
  // Without a storico in the settings the choice is refused, the first button is set again and the
  // file entries stay as they were.
  if (storico && AppSettings().pathStorico.isEmpty()) {
    ui::prompts().beep();
    ui::Message m;
    m.text = QStringLiteral("Attenzione: è necessario impostare il file storico (menu Strumenti/Configurazione)");
    m.title = QStringLiteral("Errore");
    m.icon = ui::Icon::Critical;
    ui::prompts().message(m, this);
    OptFileType[0]->setChecked(true);
    return;
  }
  // An accepted choice starts from empty file entries, whichever source it is. Only then are the
  // panel and EditButton set, and they exclude each other.
  columnFile_->clear(true);
  ColonnPanel->setEnabled(!storico);
  EditButton->setEnabled(storico);
}

// Prepares the save and leaves its course to SavePronElement. The steps hold built by reference,
// so whatever CheckPronFile changes in it is also what gets written, and the development is shown
// again from it. A failed check clears the file entries and returns false.
bool FPronFile::Update(int saveMode) {
  PronFileState built = BuildPronFile();
  const QString name = shell::TrimBlanks(TCondName->text());
  PronSaveSteps steps;
  steps.changed = !SamePronFile(built, loaded_);
  steps.check = [&] {
    if (!CheckPronFile(built, AppSettings().dirColonne, AppSettings().pathStorico)) {
      columnFile_->clear(true);
      return false;
    }
    TSviluppo->setText(QString::number(built.rec.development));
    return true;
  };
  steps.write = [&] { return WritePronFile(CurrentSystem().sisHandle, st_.itemKey, built.rec); };
  return SavePronElement(st_, name, built.rec.enabled, saveMode, steps);
}

}  // namespace quintor
