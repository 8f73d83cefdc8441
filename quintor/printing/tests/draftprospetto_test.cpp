// The draft prospetto captured whole by a folder printer: labels, boxes,
// bands, page breaks and the control bytes of a small system.
#include "fake_condlist.h"
#include "printing/draftprospetto.h"
#include "draftprospetto_folder.h"
#include "quintor/globals.h"
#include "quintor/records.h"
#include "quintor/sistema.h"
#include "quintor/bindings.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using quintor::printing::CenterDraftText;
using quintor::printing::ComputeDraftMetrics;
using quintor::printing::DraftInitSequence;
using quintor::printing::DraftProspetto;

const QString U1 = QStringLiteral("\x1b-1"), U0 = QStringLiteral("\x1b-0");
QString Bl(int n) { return QString(n, QLatin1Char(' ')); }

// The double gives every row the box's full cell count; here each row
// holds just its own cells.
qtest::FakeCondition Own(qtest::FakeCondition c) {
  for (auto& page : c.rows)
    for (auto& row : page) {
      uint16_t n = 0;
      while (n < 30 && row.cells[n][0] != 0) ++n;
      row.cellCount = n;
    }
  return c;
}

class DraftProspettoPrint : public testing::Test {
 protected:
  void SetUp() override {
    quintor::printing::setCondLists(&lists);
    lists.hasPron = true;
    lists.pron = Own(qtest::MakeCondition(QStringLiteral("Pronostico"), 0, QStringLiteral("P"),
                                      {{QStringLiteral("1"), {QStringLiteral("a"), QStringLiteral("b")}}}));
    // A caption longer than its rows, and a second box of the same kind.
    lists.conditions.push_back(Own(qtest::MakeCondition(
        QStringLiteral("Presenza distanze"), 1, QStringLiteral("Lungo titolo"),
        {{QStringLiteral("x"), {QStringLiteral("1")}}, {QStringLiteral("y"), {QStringLiteral("2")}}})));
    lists.conditions.push_back(Own(qtest::MakeCondition(QStringLiteral("Presenza distanze"), 2, QStringLiteral("B"),
                                                    {{QStringLiteral("z"), {QStringLiteral("3")}}})));
    draft.summary.title.shopLine = QStringLiteral("Ricevitoria Città");
    draft.summary.title.contestLine = QStringLiteral("Concorso N. 7");
    draft.summary.summary.sistemaName = QStringLiteral("s");
  }
  void TearDown() override {
    if (draft.list.list != 0) lists.deleteCondList(draft.list);
    quintor::printing::setCondLists(nullptr);
  }
  QStringList Jobs() const { return folder.Jobs(); }
  QByteArray Job(const QString& name) const { return folder.Job(name); }
  // A page of 20 lines in 40 characters.
  static QString Page(int n, const QStringList& body) {
    QStringList lines{U1 + QStringLiteral("Ricevitoria Città") + Bl(39 - 17) + U0, QStringLiteral("   ")};
    lines += body;
    while (lines.size() < 18) lines << Bl(40);
    lines << U1 + Bl(39) + U0 << QStringLiteral("Ardeno - Quintor 1.52") + Bl(9) + QStringLiteral("Pag. ") + QString::number(n);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\f");
  }
  void Compare(const QByteArray& got, const QByteArray& expected) {
    const QList<QByteArray> gotLines = got.split('\n'), wantLines = expected.split('\n');
    for (qsizetype i = 0; i < std::min(gotLines.size(), wantLines.size()); ++i)
      ASSERT_EQ(gotLines[i].toStdString(), wantLines[i].toStdString()) << "line " << i;
    EXPECT_EQ(got, expected);
  }

  qtest::DraftFolder folder;
  qtest::FakeCondLists lists;
  DraftProspetto draft;
  ui::ScriptedPrompts prompts;
  ui::ScopedPrompts scoped{prompts};
};

// 4 x 2.375 inches at pitch 10: 40 characters, 20 lines. Page 1 holds
// the summary and one band (the prognosis and the long box under their
// labels); the second box of the kind would pass the line, opens a band
// that passes the page, and starts page 2 with the label again.
TEST_F(DraftProspettoPrint, SmallSystemExactText) {
  ASSERT_EQ(lists.getCondList(1, draft.list, 0), 1);
  const auto m = ComputeDraftMetrics(4.0, 2.375, 10);
  ASSERT_EQ(m.chars, 40);
  ASSERT_EQ(m.lines, 20);
  ASSERT_TRUE(draft.print(QStringLiteral("Aghi"), m));
  EXPECT_TRUE(prompts.messages().empty());
  const QStringList jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_TRUE(jobs[0].endsWith(QStringLiteral("-Stampa Draft Prospetto")));

  auto sline = [](const QString& s) { return CenterDraftText(QLatin1Char(' ') + s.leftJustified(30), 40); };
  QStringList body1{CenterDraftText(QStringLiteral("Riepilogo Sistema"), 40), QString(),
                    sline(QStringLiteral("Concorso N. 7")), sline(QStringLiteral("Nome Sistema : s")),
                    sline(QStringLiteral("N. Partite : 0 Sviluppo : 0")), QString()};
  // Label, prognosis box, label of two words, the box widened to its
  // caption (cut by its trailing blank), its last column the wider one.
  body1 << QStringLiteral("Pronostico") + QLatin1Char(' ') + U1 + Bl(3) + U0 + QLatin1Char(' ') +
               QStringLiteral("Presenza") + QLatin1Char(' ') + U1 + Bl(13) + U0 + QLatin1Char(' ')
        << Bl(10) + QLatin1Char('|') + U1 + QStringLiteral(" P ") + U0 + QLatin1Char('|') + QStringLiteral("distanze") +
               QLatin1Char('|') + U1 + QStringLiteral(" Lungo titolo") + U0 + QLatin1Char('|')
        << Bl(10) + QLatin1Char('|') + U1 + QStringLiteral(" 1 ") + U0 + QLatin1Char('|') + Bl(8) + QLatin1Char('|') +
               U1 + QStringLiteral(" x  ") + U0 + QLatin1Char('|') + U1 + QStringLiteral("   y    ") + U0 + QLatin1Char('|')
        << Bl(10) + QStringLiteral("| a |") + Bl(8) + QLatin1Char('|') + U1 + QStringLiteral(" 1  ") + U0 +
               QLatin1Char('|') + U1 + QStringLiteral("   2    ") + U0 + QLatin1Char('|')
        << Bl(10) + QLatin1Char('|') + U1 + QStringLiteral(" b ") + U0 + QLatin1Char('|') + Bl(8) + Bl(15)
        << Bl(38);
  const QStringList body2{
      QStringLiteral("Presenza") + QLatin1Char(' ') + U1 + Bl(3) + U0 + QLatin1Char(' '),
      QStringLiteral("distanze") + QLatin1Char('|') + U1 + QStringLiteral(" B ") + U0 + QLatin1Char('|'),
      Bl(8) + QLatin1Char('|') + U1 + QStringLiteral(" z ") + U0 + QLatin1Char('|'),
      Bl(8) + QLatin1Char('|') + U1 + QStringLiteral(" 3 ") + U0 + QLatin1Char('|'), Bl(13)};
  const QByteArray expected = QByteArray::fromStdString(DraftInitSequence(10, 2.375)) +
                              (Page(1, body1) + Page(2, body2)).toLatin1();
  Compare(Job(jobs[0]), expected);
}

TEST_F(DraftProspettoPrint, RefusalsAndBoxesTooLarge) {
  ASSERT_EQ(lists.getCondList(1, draft.list, 0), 1);
  // The summary does not fit: message, no job.
  EXPECT_FALSE(draft.print(QStringLiteral("Aghi"), ComputeDraftMetrics(2.0, 2.375, 10)));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].message.text, quintor::printing::kDraftTooSmall);
  EXPECT_TRUE(Jobs().isEmpty());
  EXPECT_FALSE(draft.print(QStringLiteral("Nessuna"), ComputeDraftMetrics(4.0, 2.375, 10)));
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[1].message.text, quintor::printing::kDraftNoPrinter);

  // A box wider than a line: the page is finished with what it holds and
  // the job ends there.
  QStringList wide;
  for (int i = 0; i < 12; ++i) wide << QString::number(i);
  lists.conditions.insert(lists.conditions.begin() + 1,
                          Own(qtest::MakeCondition(QStringLiteral("Somme"), 3, QString(60, QLatin1Char('w')),
                                                   {{QStringLiteral("t"), wide}})));
  lists.deleteCondList(draft.list);
  ASSERT_EQ(lists.getCondList(1, draft.list, 0), 1);
  DraftProspetto again;
  again.summary = draft.summary;
  again.list = draft.list;
  int pages = 0;
  again.pageStarts = [&pages](int) { ++pages; };
  EXPECT_TRUE(again.print(QStringLiteral("Aghi"), ComputeDraftMetrics(4.0, 2.375, 10)));
  ASSERT_EQ(prompts.messages().size(), 3u);
  EXPECT_EQ(prompts.messages()[2].message.text, quintor::printing::kDraftTooSmall);
  EXPECT_EQ(pages, 0);
  ASSERT_EQ(Jobs().size(), 1);
  const QByteArray job = Job(Jobs()[0]);
  EXPECT_EQ(job.count('\f'), 1);
  EXPECT_TRUE(job.contains(" Lungo titolo"));
  EXPECT_FALSE(job.contains("www"));

  // A stop after the first page abandons the job.
  folder.Clear();
  lists.conditions.erase(lists.conditions.begin() + 1);
  lists.deleteCondList(draft.list);
  ASSERT_EQ(lists.getCondList(1, draft.list, 0), 1);
  DraftProspetto stopped;
  stopped.summary = draft.summary;
  stopped.list = draft.list;
  EXPECT_TRUE(stopped.print(QStringLiteral("Aghi"), ComputeDraftMetrics(4.0, 2.375, 10), [] { return true; }));
  EXPECT_TRUE(Jobs().isEmpty());
}

// The command's job under its progress window, which shows the page in
// print; the system document, closed while it prints, is open again
// afterwards.
TEST_F(DraftProspettoPrint, FromItsWindowAndTheSystemReopened) {
  quintor::ResetShellGlobals();
  const QString path = folder.dir.filePath(QStringLiteral("chiuso.qsy"));
  uint32_t handle = quintor::CreateMagicFile(path, quintor::kMagicSistema);
  ASSERT_NE(handle, 0u);
  quintor::CurrentSystem().sisPath = path;
  quintor::CurrentSystem().sisHandle = handle;
  QStringList seen;
  QString title;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QStringLiteral("FProspettoDraftStop") && top->isVisible()) {
        title = top->windowTitle();
        quintor::CloseStorage(quintor::CurrentSystem().sisHandle);
        const QString n = top->findChild<QLabel*>(QStringLiteral("IPageNum"))->text();
        if (seen.isEmpty() || seen.back() != n) seen << n;
      }
  });
  watch.start();
  quintor::printing::PrintDraftProspetto(QStringLiteral("Aghi"), ComputeDraftMetrics(4.0, 2.375, 10));
  watch.stop();
  for (const auto& m : prompts.messages()) ADD_FAILURE() << m.message.text.toStdString();
  ASSERT_EQ(Jobs().size(), 1);
  EXPECT_EQ(Job(Jobs()[0]).count('\f'), 2);
  EXPECT_EQ(title, QStringLiteral("Stampa Prospetto..."));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_EQ(lists.openLists(), 0);
  const uint32_t reopened = quintor::CurrentSystem().sisHandle;
  ASSERT_NE(reopened, 0u);
  quintor::Docstore().CloseXFile(reopened);
  quintor::ResetShellGlobals();
}

}  // namespace
