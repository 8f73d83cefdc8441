/*
 * Supplies the shared name row, buttons, tool menu and key handling of a prognosis editor window.
 * The buttons and F5 all work through two steps, Update to store the element and Fill to load one,
 * with st_ carrying the element's key, name, list and caller between them. Closing is decided in
 * closeEvent, which asks PronEditorMayClose.
 */
#include "quintor/proneditorwindow.h"

#include "quintor/flistview.h"
#include "quintor/globals.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace quintor {

// The caller chooses the layout, the name label and the text of the new button. It has to run
// before a key press, since Escape uses AnnullButton.
void PronEditorWindow::buildNameAndButtons(QBoxLayout* layout, QWidget* parent, const QString& nameLabel,
                                           const QString& newText) {
  auto* nameRow = new QHBoxLayout;
  TCondName = new QLineEdit(parent);
  TCondName->setObjectName(QStringLiteral("TCondName"));
  TCondName->setMaxLength(30);
  ChkEnabled = new QCheckBox(QStringLiteral("Abilitato"), parent);
  ChkEnabled->setObjectName(QStringLiteral("ChkEnabled"));
  nameRow->addWidget(new QLabel(nameLabel, parent));
  nameRow->addWidget(TCondName, 1);
  nameRow->addWidget(ChkEnabled);
  layout->addLayout(nameRow);

  auto* buttons = new QHBoxLayout;
  NewButton = new QPushButton(newText, parent);
  NewButton->setObjectName(QStringLiteral("NewButton"));
  AnnullButton = new QPushButton(QStringLiteral("Esci"), parent);
  AnnullButton->setObjectName(QStringLiteral("AnnullButton"));
  OkButton = new QPushButton(QStringLiteral("Salva"), parent);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  for (QPushButton* b : {NewButton, AnnullButton, OkButton}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, [this] { save(); });
  connect(NewButton, &QPushButton::clicked, this, [this] { newElement(); });
  connect(AnnullButton, &QPushButton::clicked, this, [this] { close(); });
}

// Builds the menu that contextMenuEvent pops up, so it must run before the first right click.
void PronEditorWindow::buildToolMenu() {
  Mtool = new QMenu(QStringLiteral("Strumenti"), this);
  Mtool->setObjectName(QStringLiteral("Mtool"));
  QAction* nav = Mtool->addAction(QStringLiteral("Barra di navigazione"), this, [] { ShowNavigateBar(); });
  nav->setObjectName(QStringLiteral("Mnav"));
  QAction* viewer = Mtool->addAction(QStringLiteral("Riepilogo"), this, [] { Reports().showViewer(); });
  viewer->setObjectName(QStringLiteral("MViewer"));
  QAction* calcAction = Mtool->addAction(QStringLiteral("Calcolo"), this, [this] { calc(); });
  calcAction->setObjectName(QStringLiteral("MCalc"));
}

// PronEditorCalc decides whether the two callbacks run: a read-only window uses neither and passes
// the request on.
void PronEditorWindow::calc() {
  PronEditorCalc(readOnlyMode_, [this] { return Update(0); },
                 [this] { Fill(st_.itemKey, st_.name, st_.currLview, st_.callingForm); });
}

// Reloads under the key and name in st_ after a successful Update; on failure the window keeps
// what the user typed.
void PronEditorWindow::save() {
  if (Update(-1)) Fill(st_.itemKey, st_.name, st_.currLview, st_.callingForm);
}

void PronEditorWindow::newElement() {
  (void)Update(0);
  // An empty key asks for a new element, and the list and caller stay the same. This runs whatever
  // Update returned.
  Fill(QString(), QString(), st_.currLview, st_.callingForm);
}

void PronEditorWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5) {
    calc();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    // Goes through the button so that Escape takes the same path as Esci: close, then closeEvent.
    AnnullButton->click();
    return;
  }
  PronEditor::keyPressEvent(e);
}

void PronEditorWindow::contextMenuEvent(QContextMenuEvent* e) { Mtool->popup(e->globalPos()); }

// Ignoring the event keeps the window open, for instance when the save is refused.
void PronEditorWindow::closeEvent(QCloseEvent* e) {
  if (PronEditorMayClose(this, readOnlyMode_, [this] { return Update(0); }))
    e->accept();
  else
    e->ignore();
}

}  // namespace quintor
