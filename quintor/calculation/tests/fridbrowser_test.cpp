// The reducer browser driven through its controls: what it lists for a
// number of matches, and the choice it hands back.
#include "fixture.h"

#include "quintor/fridbrowser.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace quintor;
using ctest::CalcTest;
using ctest::MakeArchive;
using ctest::ReducerDef;

// Column i joins match i % n + 1 with the next one, wrapping at the end: for n = 9, i = 8 gives 9
// and 1. The numbers stay within 1 to n for any count, and the columns repeat after n of them.
ReducerDef reducer(int n, int type, const QString& name, int columns, const QString& descr = QString()) {
  ReducerDef r;
  r.matches = n;
  r.type = type;
  r.name = name;
  r.description = descr;
  for (int i = 0; i < columns; ++i) r.columns.push_back({i % n + 1, (i + 1) % n + 1});
  return r;
}

class RidBrowser : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    // Stored as types 3, 2, 1, with names whose alphabetical order is b-due, mio, z-uno: a list
    // ordered by type matches neither. The reducer of 10 matches must stay out of a list for 9.
    archive_ = MakeArchive(file(QStringLiteral("rid.qmr")),
                           {reducer(9, 3, QStringLiteral("mio"), 5), reducer(9, 2, QStringLiteral("b-due"), 20, QStringLiteral("Seconda")),
                            reducer(9, 1, QStringLiteral("z-uno"), 1234, QStringLiteral("Prima")),
                            reducer(10, 1, QStringLiteral("dieci"), 3)});
  }
  // Runs ShowUp with the driver acting on the shown window.
  QString show(const std::function<void(FRidBrowser&)>& drive, int matches = 9) {
    // The driver is registered before ShowUp opens the window, and has to end by closing it, with
    // a button or a double click. The cast relies on the browser being the dialog that ShowUp
    // opens.
    prompts_.answerDialog([&](QDialog& d) { drive(static_cast<FRidBrowser&>(d)); });
    return browser_.ShowUp(archive_, true, matches);
  }
  static QStringList column(const FRidBrowser& b, int c) {
    QStringList out;
    for (int i = 0; i < b.ListView1->topLevelItemCount(); ++i) out << b.ListView1->topLevelItem(i)->text(c);
    return out;
  }
  // An item view takes the mouse on its viewport, and visualItemRect is in the viewport's
  // coordinates. The row must exist, as the item is used unchecked.
  static void click(FRidBrowser& b, int row) {
    QTreeWidgetItem* it = b.ListView1->topLevelItem(row);
    const QRect r = b.ListView1->visualItemRect(it);
    QTest::mouseClick(b.ListView1->viewport(), Qt::LeftButton, {}, r.center());
  }

  QString archive_;
  // One browser serves every ShowUp of a test, so a choice left over from an earlier run would
  // show in the next result.
  FRidBrowser browser_;
};

TEST_F(RidBrowser, ListsOnlyTheFolderOfThatManyMatchesByType) {
  QStringList names, types, notes, cols, svil;
  const QString picked = show([&](FRidBrowser& b) {
    // The columns are copied while the window is up and compared after it has closed.
    names = column(b, 0);
    types = column(b, 1);
    notes = column(b, 4);
    cols = column(b, 3);
    svil = column(b, 2);
    EXPECT_FALSE(b.TParams->isEnabled());
    EXPECT_EQ(b.TParams->text(), QStringLiteral("9"));
    click(b, 0);
    EXPECT_EQ(b.TRidName->text(), QStringLiteral("z-uno"));
    b.OkButton->click();
  });
  EXPECT_EQ(names, (QStringList{"z-uno", "b-due", "mio"}));
  EXPECT_EQ(types, (QStringList{"n-1", "n-2", "utente"}));
  // "mio" was stored without a description, so its note is made from the number of matches and the
  // name.
  EXPECT_EQ(notes, (QStringList{"Prima", "Seconda", "9 partite:mio"}));
  // The counts are padded to six characters, with a dot for the thousands; as plain text they
  // still compare in numeric order.
  EXPECT_EQ(cols, (QStringList{" 1.234", "    20", "     5"}));
  EXPECT_EQ(svil, (QStringList{" 2", " 2", " 2"}));
  // The choice is folder, type and name joined by backslashes. The type is "N-1" here but "n-1" in
  // the list.
  EXPECT_EQ(picked, QStringLiteral("9 Partite\\N-1\\z-uno"));
  // The details of the choice can still be read from the browser once ShowUp has returned.
  EXPECT_EQ(browser_.Colonne(), 1234);
  EXPECT_EQ(browser_.Sviluppo(), 2);
  EXPECT_EQ(browser_.Descrizione(), QStringLiteral("Prima"));
  EXPECT_EQ(browser_.NumeroPartite(), 9);
  EXPECT_EQ(browser_.TipoRid(), 0);
}

TEST_F(RidBrowser, TheChoiceIsTheRowLastClicked) {
  // Another row's name typed: OK closes with the row clicked.
  EXPECT_EQ(show([&](FRidBrowser& b) {
              click(b, 2);
              b.TRidName->setText(QStringLiteral("b-due"));
              b.OkButton->click();
            }),
            QStringLiteral("9 Partite\\Utente\\mio"));
  // Typed, never clicked: an empty choice.
  EXPECT_EQ(show([&](FRidBrowser& b) {
              b.TRidName->setText(QStringLiteral("b-due"));
              b.OkButton->click();
            }),
            QString());
  // A name not listed: message 20, the box and the choice emptied, the
  // window stays until Annulla.
  bool stayed = false;
  EXPECT_EQ(show([&](FRidBrowser& b) {
              // A row is clicked first, so the empty result shows that the choice was cleared and
              // not merely never made.
              click(b, 1);
              b.TRidName->setText(QStringLiteral("nessuno"));
              b.OkButton->click();
              // Read before Annulla, which closes the window.
              stayed = b.isVisible() && b.TRidName->text().isEmpty();
              b.AnnullButton->click();
            }),
            QString());
  EXPECT_TRUE(stayed);
  // Exactly one message over the three runs so far: a name typed without a click gives an empty
  // choice silently.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Specificare un nome valido")});
  // A double click picks and closes.
  EXPECT_EQ(show([&](FRidBrowser& b) {
              QTreeWidgetItem* it = b.ListView1->topLevelItem(1);
              // The press comes first because an item view takes a double click on a row not
              // pressed before as an ordinary press.
              QTest::mousePress(b.ListView1->viewport(), Qt::LeftButton, {}, b.ListView1->visualItemRect(it).center());
              QTest::mouseDClick(b.ListView1->viewport(), Qt::LeftButton, {}, b.ListView1->visualItemRect(it).center());
            }),
            QStringLiteral("9 Partite\\N-2\\b-due"));
}

TEST_F(RidBrowser, EscPrintsTheListAndHeadingsSortBothWays) {
  int printed = 0;
  // The printer hook outlives the test and captures its locals by reference, so it is removed as
  // soon as show has returned.
  SetReducerListPrinter([&](uint32_t archive, const QString& path) {
    EXPECT_NE(archive, 0u);
    EXPECT_EQ(path, archive_);
    ++printed;
  });
  QStringList up, down;
  show([&](FRidBrowser& b) {
    // A plain QDialog would close on Esc; here the key calls the printer and the window stays.
    QTest::keyClick(&b, Qt::Key_Escape);
    EXPECT_TRUE(b.isVisible());
    // Five pixels into the heading of column 3, the number of columns. The first click orders 5,
    // 20, 1234 and the second reverses it.
    const int x = b.ListView1->header()->sectionViewportPosition(3) + 5;
    QTest::mouseClick(b.ListView1->header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    up = column(b, 0);
    QTest::mouseClick(b.ListView1->header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    down = column(b, 0);
    b.AnnullButton->click();
  });
  SetReducerListPrinter(nullptr);
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(up, (QStringList{"mio", "b-due", "z-uno"}));
  EXPECT_EQ(down, (QStringList{"z-uno", "b-due", "mio"}));
}

TEST_F(RidBrowser, AnArchiveThatCannotBeOpenedShowsNoWindow) {
  // No driver is registered, since ShowUp has to return without a dialog; the loop below checks
  // that none was recorded.
  EXPECT_EQ(browser_.ShowUp(file(QStringLiteral("manca.qmr")), true, 9), QString());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Archivio dei riduttori non trovato")});
  for (const auto& r : prompts_.records()) EXPECT_NE(r.kind, ui::ScriptedPrompts::Kind::Dialog);
}

}  // namespace
