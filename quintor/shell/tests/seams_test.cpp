// The seams: which are missing, and what a call into a missing one does.
#include "fixture.h"
#include "seam_doubles.h"

#include "qcrecords/kinds.h"
#include "quintor/entries.h"
#include "quintor/globals.h"
#include "quintor/seams.h"

#include <QtGlobal>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using namespace quintor;

class SeamsTest : public qtest::ShellTest {};

TEST_F(SeamsTest, TheMissingSeamsAreNamedUntilEachIsRegistered) {
  ResetSeams();
  // Kept as the full list, against which the state after the final reset is compared.
  const QStringList all = MissingSeams();
  ASSERT_GE(all.size(), 6);
  EXPECT_EQ(all.mid(0, 6), (QStringList{QStringLiteral("ElementEditors"), QStringLiteral("RecoveryTools"),
                                        QStringLiteral("CalculationService"), QStringLiteral("ReportService"),
                                        QStringLiteral("ListWindows"), QStringLiteral("MainWindowService")}));
  // Every editor class of the kind table, once.
  EXPECT_TRUE(all.contains(QStringLiteral("editor FQuote")));
  EXPECT_TRUE(all.contains(QStringLiteral("editor FSomma")));
  // removeDuplicates works on a copy and returns how many entries it dropped; 0 means that no name
  // appears twice.
  EXPECT_EQ(QStringList(all).removeDuplicates(), 0);

  qtest::RoomsDouble rooms;
  qtest::ListWindowsDouble lists;
  {
    // This double lives in a scope of its own. Its end takes back the registration, while the
    // other two doubles stay until the test ends.
    qtest::MainWindowDouble main;
    EXPECT_TRUE(MissingSeams().isEmpty()) << MissingSeams().join(' ').toStdString();
    EXPECT_TRUE(CheckSeams());
  }
  EXPECT_EQ(MissingSeams(), QStringList{QStringLiteral("MainWindowService")});
  // Registering a null editor counts as taking it away. The services are listed ahead of the
  // editors.
  RegisterEditor(QStringLiteral("FPronFile"), nullptr);
  EXPECT_EQ(MissingSeams(), (QStringList{QStringLiteral("MainWindowService"), QStringLiteral("editor FPronFile")}));

  // A fresh start forgets every registration.
  ResetShellGlobals();
  EXPECT_EQ(MissingSeams(), all);
}

#ifdef NDEBUG
// The message handler is a plain function pointer, so its lambda can capture nothing; the list has
// to be reachable without a capture.
QStringList& criticals() {
  static QStringList said;
  return said;
}

TEST_F(SeamsTest, ACallIntoAMissingSeamIsACriticalMessageNamingIt) {
  ResetSeams();
  criticals().clear();
  const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
    if (type == QtCriticalMsg) criticals() << m;
  });
  const bool printer = Reports().printerInstalled();
  Lists().closeAll();
  ShowElementEditor(QString(), QString(), quintcore::records::kKindSomme, nullptr, nullptr);
  // The earlier handler returns before the first expectation, so whatever the checks log goes its
  // usual way.
  qInstallMessageHandler(before);
  EXPECT_FALSE(printer) << "the stand-in answers no";
  // The messages stand in the order of the three calls above, one for each.
  EXPECT_EQ(criticals(), (QStringList{QStringLiteral("Quintor: ReportService called, but nobody registered it"),
                                      QStringLiteral("Quintor: ListWindows called, but nobody registered it"),
                                      QStringLiteral("Quintor: editor FSomma called, but nobody registered it")}));
  // The user still hears that the editor is not there.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("maschera non implementata")});
}

// In the tests of every room a call into a missing seam fails the case.
TEST_F(SeamsTest, ACallIntoAMissingSeamFailsTheRunningTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        quintor::ResetSeams();
        quintor::Recovery().saveEdits();
      },
      "RecoveryTools called, but nobody registered it");
}
#else
TEST_F(SeamsTest, ACallIntoAMissingSeamIsFatal) {
  ResetSeams();
  // A death test runs its statement in a child process, so this process survives and can try the
  // editor as well.
  EXPECT_DEATH(Reports().printerInstalled(), "ReportService called, but nobody registered it");
  EXPECT_DEATH(ShowElementEditor(QString(), QString(), quintcore::records::kKindSomme, nullptr, nullptr), "editor FSomma called");
}
#endif

}  // namespace
