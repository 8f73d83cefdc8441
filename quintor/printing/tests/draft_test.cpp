// Draft printing: the page metrics, the printer's opening bytes, centring,
// and a small draft tabulato captured whole by a folder printer.
#include "fake_columns.h"
#include "print/printers.h"
#include "printing/draft.h"
#include "draftprospetto_folder.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using quintor::printing::CenterDraftText;
using quintor::printing::ComputeDraftMetrics;
using quintor::printing::DraftInitSequence;
using quintor::printing::DraftTabulato;

// Page metrics are checked as whole numbers derived from inches, and the opening bytes for known
// and unknown pitches.
TEST(DraftJob, MetricsAndOpeningBytes) {
  struct Case {
    double width, height;
    int pitch;
    int chars, lines, slips;
  };
  // The expected values fit width times pitch cut to a whole number, eight lines an inch plus one,
  // and 16 characters a slip (14 and a gap of 2). So 8.27 inches at pitch 10 gives 82 characters
  // and 5 slips, and 11.69 inches gives 93.52, cut to 93, plus one: 94 lines.
  const Case cases[] = {
      {8.27, 11.69, 10, 82, 94, 5},
      {8.4, 11.0, 10, 84, 89, 5},
      {8.0, 11.0, 12, 96, 89, 6},
      {13.6, 11.0, 15, 204, 89, 12},
  };
  for (const Case& c : cases) {
    const auto m = ComputeDraftMetrics(c.width, c.height, c.pitch);
    EXPECT_EQ(m.chars, c.chars) << c.width;
    EXPECT_EQ(m.lines, c.lines) << c.height;
    EXPECT_EQ(m.slipsPerRow, c.slips) << c.width;
  }
  // The length 20 is passed because the sequence holds zero bytes, at which a plain C string would
  // end. The digit after the escape is written \x30 because a hex escape takes in every hex digit
  // that follows it.
  const std::string head("\x1b@\x1bM\x1bk\x02\x1bx\x00\x1b:\x00\x00\x00\x1b\x30\x1bU\x00", 20);
  // The tail is the pitch command and then the page length in whole inches, here 0x0b for 11. The
  // literal is split before C because C is a hex digit and would otherwise join the escape.
  EXPECT_EQ(DraftInitSequence(10, 11.0), head + std::string("\x1bP\x1b" "C\x00\x0b", 6));
  EXPECT_EQ(DraftInitSequence(12, 11.69), head + std::string("\x1bM\x1b" "C\x00\x0c", 6));
  EXPECT_EQ(DraftInitSequence(15, 12.5), head + std::string("\x1bg\x1b" "C\x00\x0c", 6));  // halves to even
  // Pitch 11 has no command of its own: two zero bytes take its place, so the sequence keeps its
  // 26 bytes.
  EXPECT_EQ(DraftInitSequence(11, 11.0), head + std::string("\x00\x00\x1b" "C\x00\x0b", 6));
  EXPECT_EQ(DraftInitSequence(10, 11.0).size(), 26u);
}

TEST(DraftJob, Centring) {
  EXPECT_EQ(CenterDraftText(QStringLiteral("12"), 14), QStringLiteral("      12      "));
  // The left side gets the rounded half and the right side the rest: 13 spare blanks give 6.5, so
  // 6 on the left and 7 on the right.
  EXPECT_EQ(CenterDraftText(QStringLiteral("7"), 14), QStringLiteral("      7       "));
  EXPECT_EQ(CenterDraftText(QStringLiteral("Scheda"), 14), QStringLiteral("    Scheda    "));
  // Halves go to the even side: 1.5 gives 2, 2.5 gives 2.
  EXPECT_EQ(CenterDraftText(QStringLiteral("abc"), 6), QStringLiteral("  abc "));
  EXPECT_EQ(CenterDraftText(QStringLiteral("a"), 6), QStringLiteral("  a   "));
  // A text longer than the field is dropped whole, not cut: the result is the field's width in
  // blanks.
  EXPECT_EQ(CenterDraftText(QStringLiteral("toolong"), 4), QStringLiteral("    "));
}

// Puts the in-memory columns in place of the engine's for the length of one test. The folder is
// declared first, so its registry variable is set before the other members are built and put back
// after they are gone.
class DraftPrinter : public testing::Test {
 protected:
  void SetUp() override {
    quintor::printing::setResultColumns(&columns);
  }
  void TearDown() override {
    // The fake is a member of the fixture, so the global pointer to it is dropped before the
    // fixture is destroyed.
    quintor::printing::setResultColumns(nullptr);
  }
  QStringList Jobs() const { return folder.Jobs(); }
  QByteArray Job(const QString& name) const { return folder.Job(name); }
  // The engine has produced count columns.
  void produce(int count) {
    // Column i holds eight numbers in a row starting at i % 23 + 1, so the first is 1 to 8 and the
    // ninth 9 to 16. The texts expected below rest on this.
    columns.columns = qtest::FakeColumns::Make(count);
    columns.available = columns.columns.size();
  }
  // Two slips of two columns a row.
  static DraftTabulato TwoByTwo() {
    DraftTabulato draft;
    draft.gruppi = 2;
    draft.col4group = 2;
    draft.summary.sistemaName = QStringLiteral("a.qsy");
    return draft;
  }

  qtest::DraftFolder folder;
  qtest::FakeColumns columns;
  ui::ScriptedPrompts prompts;
  // Declared after the prompts it is built on, so it is destroyed before them.
  ui::ScopedPrompts scoped{prompts};
};

// The draft's progress window, as the tabulato opens it.
struct DraftStop : quintor::printing::DraftStopWindow {
  // The first name is the window's object name and the last two those of its button and its number
  // label. The tests find the widgets by these names, so a changed name here must change there
  // too.
  DraftStop()
      : DraftStopWindow(QStringLiteral("FDraftPrintStop"), QStringLiteral("Stampa Draft in Corso..."),
                        QStringLiteral("Annulla"), QStringLiteral("lPageNum")) {}
};

// A folder printer chosen in the print dialog takes the raw draft job.
TEST_F(DraftPrinter, AFolderPrinterChosenInThePrintDialogTakesTheDraft) {
  QStringList offered;
  // The answer is set up before the dialog opens, since ChooseDraftPrinter returns only once the
  // dialog is closed. The offered names are gathered inside and checked after it.
  prompts.answerDialog([&](QDialog& d) {
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("CStampante"));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Aghi")));
    d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
  });
  QString device;
  quintor::printing::DraftMetrics metrics;
  ASSERT_TRUE(quintor::printing::ChooseDraftPrinter(device, metrics));
  EXPECT_TRUE(offered.contains(QStringLiteral("Aghi")));
  EXPECT_EQ(device, QStringLiteral("Aghi"));
  produce(9);
  DraftTabulato draft = TwoByTwo();
  // The page size is given here, not taken from the dialog's metrics, so the job doesn't depend on
  // the chosen printer's paper. With -1 for both ends of the range, the whole tabulato is printed.
  ASSERT_TRUE(draft.print(device, ComputeDraftMetrics(3.2, 4.75, 10), -1, -1));
  EXPECT_EQ(Jobs().size(), 1) << Jobs().join(',').toStdString();
  // Clears the device chosen above, so that it does not carry over into later tests.
  print::SetPrinterDevice(print::CurrentPrinter(), QString());
}

// 3.2 x 4.75 inches at pitch 10: 32 characters, 39 lines, two slips of
// two columns a row, one row a page; nine columns make three pages.
TEST_F(DraftPrinter, SmallTabulatoExactText) {
  produce(9);
  DraftTabulato draft = TwoByTwo();
  draft.title.shopLine = QStringLiteral("Ricevitoria Città");
  draft.title.contestLine = QStringLiteral("Concorso N. 7");
  // The summary shows just the file name, c.txt, without its folder.
  draft.summary.sourceFile = QStringLiteral("C:\\dati\\c.txt");
  draft.summary.colonne = 9;
  const auto m = ComputeDraftMetrics(3.2, 4.75, 10);
  ASSERT_EQ(m.chars, 32);
  ASSERT_EQ(m.lines, 39);
  ASSERT_TRUE(draft.print(QStringLiteral("Aghi"), m, -1, -1));
  EXPECT_TRUE(prompts.messages().empty());
  const QStringList jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_TRUE(jobs[0].endsWith(QStringLiteral("-Stampa Draft Tabulato")));

  const QString blank14(14, QLatin1Char(' '));
  const QString u1 = QStringLiteral("\x1b-1"), u0 = QStringLiteral("\x1b-0");
  // Builds one expected page of 39 lines: two at the head, the body filled up with empty lines to
  // 37, and two at the foot. The underlined lines are 31 characters wide, one less than the line,
  // and the shop's 17 characters are padded to that width.
  auto page = [&](int n, const QStringList& body) {
    QStringList lines{u1 + QStringLiteral("Ricevitoria Città") + QString(31 - 17, QLatin1Char(' ')) + u0,
                      QStringLiteral("   ")};
    lines += body;
    while (lines.size() < 37) lines << QString();
    lines << u1 + QString(31, QLatin1Char(' ')) + u0
          << QStringLiteral("Ardeno - Quintor 1.52") + QString(1, QLatin1Char(' ')) + QStringLiteral("Pag. ") +
                 QString::number(n);
    // The join puts a line end between lines only, so the last one gets its own before the form
    // feed.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\f");
  };
  // A row of slips takes 27 lines, short slips being filled up with empty ones. Page 1 thus uses 2
  // + 7 + 27 + 2 = 38 of its 39 lines, and two rows would need 58 even without the summary.
  auto row = [&](const QStringList& numbersLine0, const QStringList& rest) {
    QStringList r = numbersLine0;
    r += rest;
    while (r.size() < 27) r << QString();
    return r;
  };
  // Summary: "Riepilogo Sistema" centred in 32, a blank line, each left
  // line after a blank and padded to the longest (22) + 3, centred in 32.
  const QString lw = QStringLiteral("File Colonnare : c.txt");  // 22, the longest
  // A blank and 25 characters make 26, which leaves 3 blanks on either side of 32.
  auto sline = [&](const QString& s) { return CenterDraftText(QLatin1Char(' ') + s.leftJustified(25), 32); };
  QStringList body1{CenterDraftText(QStringLiteral("Riepilogo Sistema"), 32), QString(),
                    sline(QStringLiteral("Concorso N. 7")), sline(QStringLiteral("Nome Sistema : a.qsy")),
                    sline(lw), sline(QStringLiteral("Condizionato : 9")), QString()};
  EXPECT_EQ(body1[0], QStringLiteral("        Riepilogo Sistema       "));  // 7.5 gives 8
  EXPECT_EQ(body1[4], QStringLiteral("    File Colonnare : c.txt      "));
  // Slip 1 holds the columns starting at 1 and 2, slip 2 those starting at 3 and 4. A column's
  // eight numbers break into five and three, and dashes part the two columns of a slip.
  body1 += row({QStringLiteral("    Scheda          Scheda      "), QStringLiteral("      1               2         ")},
               {QStringLiteral("01 02 03 04 05  03 04 05 06 07  "), QStringLiteral("06 07 08        08 09 10        "),
                blank14 + QStringLiteral("  ") + blank14 + QStringLiteral("  "),
                QStringLiteral("--------------  --------------  "),
                QStringLiteral("02 03 04 05 06  04 05 06 07 08  "), QStringLiteral("07 08 09        09 10 11        "),
                blank14 + QStringLiteral("  ") + blank14 + QStringLiteral("  "),
                blank14 + QStringLiteral("  ") + blank14 + QStringLiteral("  ")});
  const QStringList body2 =
      row({QStringLiteral("    Scheda          Scheda      "), QStringLiteral("      3               4         ")},
          {QStringLiteral("05 06 07 08 09  07 08 09 10 11  "), QStringLiteral("10 11 12        12 13 14        "),
           blank14 + QStringLiteral("  ") + blank14 + QStringLiteral("  "),
           QStringLiteral("--------------  --------------  "),
           QStringLiteral("06 07 08 09 10  08 09 10 11 12  "), QStringLiteral("11 12 13        13 14 15        "),
           blank14 + QStringLiteral("  ") + blank14 + QStringLiteral("  "),
           blank14 + QStringLiteral("  ") + blank14 + QStringLiteral("  ")});
  // The last slip holds one column and ends with the dashes.
  const QStringList body3 = row({QStringLiteral("    Scheda      "), QStringLiteral("      5         ")},
                                {QStringLiteral("09 10 11 12 13  "), QStringLiteral("14 15 16        "),
                                 blank14 + QStringLiteral("  "), QStringLiteral("--------------  ")});
  // The opening bytes come once, ahead of all pages. They are built by the function under test, so
  // their values are pinned by the opening bytes test and not here.
  const QByteArray expected =
      QByteArray::fromStdString(DraftInitSequence(10, 4.75)) +
      (page(1, body1) + page(2, body2) + page(3, body3)).toLatin1();
  const QByteArray got = Job(jobs[0]);
  const QList<QByteArray> gotLines = got.split('\n'), wantLines = expected.split('\n');
  // Stops at the first line that differs, which reads better than two whole jobs. The full
  // comparison after it also catches a job that is too long or too short.
  for (qsizetype i = 0; i < std::min(gotLines.size(), wantLines.size()); ++i)
    ASSERT_EQ(gotLines[i].toStdString(), wantLines[i].toStdString()) << "line " << i;
  EXPECT_EQ(got, expected);
  // "Città" went out in the code page: one byte 0xE0.
  EXPECT_TRUE(got.contains("Citt\xe0 "));
}

// The messages add up over the cases, so the count grows by one with each refusal and the order of
// the cases matters.
TEST_F(DraftPrinter, RefusedJobsLeaveNothing) {
  produce(4);
  DraftTabulato draft;
  // No such printer.
  EXPECT_FALSE(draft.print(QStringLiteral("Nessuna"), ComputeDraftMetrics(8.27, 11.69, 10), -1, -1));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].message.text, quintor::printing::kDraftNoPrinter);
  // Below 31/8 inch no row of slips fits: refused, not an endless job.
  EXPECT_FALSE(draft.print(QStringLiteral("Aghi"), ComputeDraftMetrics(8.27, 3.8, 10), -1, -1));
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[1].message.text, quintor::printing::kDraftTooSmall);
  // A summary wider than the line.
  draft.summary.sistemaName = QString(100, QLatin1Char('x'));
  EXPECT_FALSE(draft.print(QStringLiteral("Aghi"), ComputeDraftMetrics(8.27, 11.69, 10), -1, -1));
  EXPECT_EQ(prompts.messages().size(), 3u);
  EXPECT_TRUE(Jobs().isEmpty());
  // A stop after the first page abandons the job.
  draft.summary.sistemaName = QStringLiteral("a.qsy");
  produce(400);
  // A stopped job still returns true, unlike a refused one, so the empty folder is what shows that
  // it was abandoned.
  EXPECT_TRUE(draft.print(QStringLiteral("Aghi"), ComputeDraftMetrics(8.27, 11.69, 10), -1, -1, [] { return true; }));
  EXPECT_TRUE(Jobs().isEmpty());
}

// "Annulla" in the progress window: the page in print is finished, then
// the job is abandoned and nothing reaches the printer.
TEST_F(DraftPrinter, CancelledFromItsWindow) {
  produce(400);
  DraftTabulato draft;
  DraftStop stop;
  // The window is tied to the job by three hooks: events keeps it responsive, page shows the
  // number, and stop, passed to print below, reports the click.
  draft.processEvents = stop.events();
  draft.pageStarts = stop.page();
  int clicked = 0;
  // Queued before print blocks, the click runs when the job handles events. If it never did,
  // clicked would stay 0 and the check below would fail.
  QTimer::singleShot(0, [&clicked] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QStringLiteral("FDraftPrintStop") && top->isVisible()) {
        EXPECT_EQ(top->windowTitle(), QStringLiteral("Stampa Draft in Corso..."));
        // A picture for a look under Xvfb, when a folder is named.
        const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
        if (!folder.isEmpty()) top->grab().save(folder + QStringLiteral("/fdraftprintstop.png"));
        top->findChild<QPushButton*>(QStringLiteral("Annulla"))->click();
        ++clicked;
      }
  });
  EXPECT_TRUE(draft.print(QStringLiteral("Aghi"), ComputeDraftMetrics(8.27, 11.69, 10), -1, -1, stop.stop()));
  EXPECT_EQ(clicked, 1);
  EXPECT_TRUE(Jobs().isEmpty());
}

// The progress window shows the page in print, without a leading blank,
// from the first page of a range to its last.
TEST_F(DraftPrinter, ThePageInPrintInItsWindow) {
  produce(9);
  DraftTabulato draft = TwoByTwo();
  DraftStop stop;
  QWidget* window = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == QStringLiteral("FDraftPrintStop")) window = top;
  ASSERT_NE(window, nullptr);
  QLabel* number = window->findChild<QLabel*>(QStringLiteral("lPageNum"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Pagina"));
  EXPECT_EQ(number->text(), QStringLiteral("1"));
  QStringList seen;
  const auto events = stop.events();
  // Reads the label whenever the job handles events and notes a number only when it changes, as
  // one page may handle events several times. The window's own handler still has to be called.
  draft.processEvents = [&] {
    if (seen.isEmpty() || seen.back() != number->text()) seen << number->text();
    events();
  };
  draft.pageStarts = stop.page();
  const auto m = ComputeDraftMetrics(3.2, 4.75, 10);
  ASSERT_TRUE(draft.print(QStringLiteral("Aghi"), m, -1, -1, stop.stop()));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  EXPECT_EQ(number->text(), QStringLiteral("3"));
  const QString folderPics = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  if (!folderPics.isEmpty()) window->grab().save(folderPics + QStringLiteral("/flpagenum.png"));
  // A range begins with its own first page.
  seen.clear();
  // The first job is removed so that the count below is that of the range alone.
  folder.Clear();
  ASSERT_TRUE(draft.print(QStringLiteral("Aghi"), m, 2, 3, stop.stop()));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
  EXPECT_EQ(number->text(), QStringLiteral("3"));
  ASSERT_EQ(Jobs().size(), 1);
  // Each page ends with one form feed, so two of them mean pages 2 and 3 and no more.
  EXPECT_EQ(Job(Jobs()[0]).count('\f'), 2);
}

}  // namespace
