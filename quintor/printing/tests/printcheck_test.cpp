// The report entries check the printer, its quality included, before
// anything is asked or opened.
#include "engine_system.h"
#include "print/printers.h"
#include "quintor/entries.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "slip_fixture.h"

#include <functional>

namespace {

using namespace quintor;

class ReportPrinterCheck : public qtest::EngineSystemTest {
 protected:
  // The base set-up runs first because seams_ is used right after it. onOpen records each report
  // opened, so the test can tell that none was.
  void SetUp() override {
    qtest::EngineSystemTest::SetUp();
    print::setPrinters(&catalog_);
    seams_->reports.onOpen = [this](Report r, int16_t) { opened_.push_back(r); };
  }
  // setPrinters holds a pointer to catalog_, a member of this fixture, so it is cleared before the
  // fixture is destroyed.
  void TearDown() override {
    print::setPrinters(nullptr);
    qtest::EngineSystemTest::TearDown();
  }
  sliptest::Catalog catalog_;
  std::vector<Report> opened_;
};

TEST_F(ReportPrinterCheck, APrinterOfPoorQualityIsSaidBeforeTheOutOfDateQuestion) {
  writeSystem();
  ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), -1, 0, 0));
  struct Entry {
    const char* what;
    std::function<void()> press;
  };
  const Entry entries[] = {{"tabulato", [] { ShowTabulato(1); }},
                           {"prospetto", [] { ShowProspetto(1); }},
                           {"draft tabulato", [] { DraftPrintTabulato(); }},
                           {"draft prospetto", [] { DraftPrintProspetto(); }}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    // With poor quality the entry stops at the error and the queued Cancel is not used. With good
    // quality the question appears and Cancel ends it. Either way there is exactly one message,
    // which proves the printer is checked first.
    for (bool quality : {false, true}) {
      catalog_.quality = quality;
      prompts_.clear();
      opened_.clear();
      // Asked only with a good printer: cancelled.
      prompts_.answer(ui::Answer::Cancel);
      e.press();
      const auto shown = prompts_.messages();
      ASSERT_EQ(shown.size(), 1u);
      if (quality) {
        EXPECT_EQ(shown[0].message.title, QStringLiteral("Attenzione"));
      } else {
        EXPECT_EQ(shown[0].message.text, QStringLiteral("Stampante di qualità non adeguata."));
        EXPECT_EQ(shown[0].message.title, QStringLiteral("Errore stampa"));
      }
      // Empty in both passes: one stops at the printer check, the other at the cancelled question.
      EXPECT_TRUE(opened_.empty());
    }
  }
}

}  // namespace
