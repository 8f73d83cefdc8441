// The slip printers' configuration and the bytes their raw jobs carry, as
// a folder printer receives them.
#include "printing/slipdrivers.h"
#include "slip_fixture.h"

#include "print/printers.h"
#include "registry/registry.h"
#include "ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace printing = quintor::printing;

using printing::SlipConfig;

constexpr int ESC = 27;

// Goes through uint8_t so that values above 127, such as 223, land as that exact byte. Zeros are
// kept too, because the string grows by push_back and is not read as C text.
std::string B(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(static_cast<uint8_t>(b)));
  return s;
}
std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
const std::string LFCR = B({10, 13});
// The position is a low byte followed by a high byte. The high byte is fixed at 0 here, so this
// helper can express positions 0 to 255.
std::string absX(int n) { return B({ESC, '$', n, 0}); }
std::string space(int n) { return B({ESC, ' ', n}); }
std::string lineSp(int n) { return B({ESC, '3', n}); }
const std::string condOn = B({15}), condOff = B({18});
// Expanded print travels with double strike: ESC G and ESC H are the same bytes RawDoubleStrike is
// expected to send by itself.
const std::string expOn = B({14, ESC, 'G'}), expOff = B({20, ESC, 'H'});

class SlipDrivers : public sliptest::SlipFolderFixture {
 protected:
  // The base class hands the address of catalog_ to print::setPrinters, so the flag is set first
  // and is in place by the time printers can be looked up.
  void SetUp() override {
    catalog_.pdf = false;
    sliptest::SlipFolderFixture::SetUp();
  }

  // Fills the calibration of the given orientation and leaves the other one at its default. The
  // type is used as an index into the printers array, so it must be within it. The change is made
  // in the shared SlipConfig, which SetUp resets before the next test.
  void useType(int type, int orientation, printing::Taratura t) {
    auto& c = SlipConfig();
    c.type = static_cast<int16_t>(type);
    auto& r = c.printers[static_cast<size_t>(type)];
    r.orientamento = static_cast<int16_t>(orientation);
    printing::SetTaratura(r, orientation, t);
  }

  // The bytes body writes inside one raw job.
  std::string job(const std::function<void(spooler::Handle)>& body) {
    // The document must be ended before onlyJob looks in the folder. onlyJob also deletes the file
    // it reads, which is what lets one test call job() several times and still find exactly one
    // file each time.
    spooler::Handle h = 0;
    EXPECT_TRUE(spooler::openPrinter("Cartella", &h));
    EXPECT_NE(spooler::startDocPrinter(h, "Prova", "RAW"), 0u);
    body(h);
    EXPECT_TRUE(spooler::endDocPrinter(h));
    spooler::closePrinter(h);
    return onlyJob();
  }
};

TEST_F(SlipDrivers, PrimitivesSendTheirBytesAndClampToAByte) {
  using F = std::function<void(spooler::Handle)>;
  // A vertical skip sends the remainder first and then blocks of 255: 300 gives 45 and 255, while
  // 510 gives 0, 255, 255. An exact multiple therefore still sends a leading zero skip. The other
  // primitives hold their value to a byte: 300 becomes 255 and -1 becomes 0.
  const std::vector<std::pair<F, std::string>> cases = {
      {[](auto h) { printing::RawVerticalSkip(h, 300); }, B({' ', ESC, 'J', 45, ' ', ESC, 'J', 255})},
      {[](auto h) { printing::RawVerticalSkip(h, 510); }, B({' ', ESC, 'J', 0, ' ', ESC, 'J', 255, ' ', ESC, 'J', 255})},
      {[](auto h) { printing::RawVerticalSkip(h, 100); }, B({' ', ESC, 'J', 100})},
      {[](auto h) { printing::RawVerticalSkip(h, 255); }, B({' ', ESC, 'J', 0, ' ', ESC, 'J', 255})},
      {[](auto h) { printing::RawExpanded(h, true); printing::RawExpanded(h, false); }, expOn + expOff},
      {[](auto h) { printing::RawCondensed(h, true); printing::RawCondensed(h, false); }, condOn + condOff},
      {[](auto h) { printing::RawDoubleStrike(h, true); printing::RawDoubleStrike(h, false); },
       B({ESC, 'G', ESC, 'H'})},
      {[](auto h) { printing::RawAbsoluteX(h, 300); printing::RawAbsoluteX(h, 7); }, absX(255) + absX(7)},
      {[](auto h) { printing::RawCharSpacing(h, -1); printing::RawLineSpacing(h, 400); }, space(0) + lineSp(255)},
  };
  // Each pair runs in a job of its own, so bytes from one case cannot hide a fault in the next.
  // The index identifies the failing case, since the lambdas have no name to print.
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(job(cases[i].first), cases[i].second) << "case " << i;
}

const std::string kJetHead = B({ESC, 64, ESC, 'M', ESC, 'k', 2, ESC, 'x', 0, ESC, ':', 0, 0, 0});
// Defines the single character '>' (first and last of the range are the same), so marks sent as
// '>' print with this shape. The whole sequence is 20 bytes, a figure the size checks below rely
// on.
const std::string kRoundGlyph =
    B({ESC, '&', 0, '>', '>', 143, 60, 126, 126, 255, 255, 255, 255, 255, 126, 126, 60, ESC, '%', 1});
const std::string kSquareGlyph =
    B({ESC, '&', 0, '>', '>', 139, 126, 255, 255, 255, 255, 255, 255, 255, 126, 0, 0, ESC, '%', 1});

// Two results are checked per case: the bytes sent, and the mark character that initialisation
// leaves in SlipConfig for later printing. Type 2 uses '>' even when the jet2000 flag suppresses
// the download; types 0 and 1 use 223.
TEST_F(SlipDrivers, JetInitialisationDownloadsTheGlyphOnlyForType2WithoutTheJet2000Flag) {
  struct Case {
    int type;
    bool jet2000;
    bool download;
    uint8_t mark;
  };
  for (const Case& c : {Case{0, true, false, 223}, Case{0, false, false, 223}, Case{1, false, false, 223},
                        Case{2, false, true, '>'}, Case{2, true, false, '>'}}) {
    const std::string got = job([&](auto h) { EXPECT_TRUE(printing::InitJetPrinter(h, 12, 37, c.jet2000, c.type)); });
    const std::string want =
        kJetHead + lineSp(37) + space(12) + B({ESC, 'U', 0}) + (c.download ? kRoundGlyph : "") + B({ESC, 'P'});
    EXPECT_EQ(got, want) << "type " << c.type;
    // A count made apart from the helpers: 15 bytes of head, 3 for line spacing, 3 for character
    // spacing, 3 for ESC U and 2 for ESC P make 26. The glyph adds 20.
    EXPECT_EQ(got.size(), c.download ? 46u : 26u);
    EXPECT_EQ(SlipConfig().markChar, c.mark);
  }
}

// The two sequences differ in order as well as content: Brother loads its glyph before the spacing
// commands, Sprint 900 at the very end. The spacing of 300 given to the latter must arrive as 255.
TEST_F(SlipDrivers, BrotherAndSprint900Initialisations) {
  std::string got = job([](auto h) { EXPECT_TRUE(printing::InitBrotherPrinter(h, 5, 30)); });
  EXPECT_EQ(got, B({ESC, 64, ESC, 'M', ESC, '!', 0, ESC, ':', 0, 0, 0}) + kSquareGlyph + lineSp(30) + space(5) +
                     B({ESC, 'U', 0, ESC, 'C', 40}));
  EXPECT_EQ(got.size(), 12u + 20u + 12u);
  EXPECT_EQ(SlipConfig().markChar, '>');
  got = job([](auto h) { EXPECT_TRUE(printing::InitSprint900Printer(h, 300, 30)); });
  EXPECT_EQ(got, B({ESC, 64, ESC, 'j', 255, ESC, 'j', 220}) + lineSp(30) + space(255) +
                     B({ESC, 'U', 0, ESC, 'C', 40}) + kRoundGlyph);
  EXPECT_EQ(got.size(), 40u);
}

// The operator's answer and the orientation together choose how far the paper is drawn back. The
// character spacing comes after that movement, so it closes the expected string.
TEST_F(SlipDrivers, EuroSprintReverseFeedFollowsTheAnswerAndTheOrientation) {
  const std::string head = B({ESC, 64, 12, ESC, 'P', ESC, 'R', 0, ESC, 'x', 0}) + B({ESC, ':', 0, 0, 0}) +
                           kSquareGlyph + B({ESC, 'M', ESC, '!', 0}) + lineSp(20);
  // Three feeds of 250 and one of 2 make 752 units; a feed takes a single byte, so longer
  // distances have to be split.
  const std::string feed250 = B({ESC, 'j', 250, ESC, 'j', 250, ESC, 'j', 250, ESC, 'j', 2, ESC, 'C', 6});
  struct Case {
    ui::Answer answer;
    int orientation;
    std::string reverse;
  };
  // The totals are 752 for Yes with orientation 1 and for No with orientation 0, 400 for Yes with
  // 0 (150 + 150 + 70 + 30), and 1502 for No with 1 (six times 250, plus 2). Orientation 2 matches
  // neither branch: the question is still asked, but neither a feed nor ESC C is sent.
  const std::vector<Case> cases = {
      {ui::Answer::Yes, 1, feed250},
      {ui::Answer::No, 0, feed250},
      {ui::Answer::Yes, 0, B({ESC, 'j', 150, ESC, 'j', 150, ESC, 'j', 70, ESC, 'j', 30, ESC, 'C', 6})},
      {ui::Answer::No, 1, rep(B({ESC, 'j', 250}), 6) + B({ESC, 'j', 2, ESC, 'C', 6})},
      {ui::Answer::Yes, 2, ""},
  };
  for (const Case& c : cases) {
    // Forgets the previous round's messages; without this the check for exactly one question would
    // fail from the second case on.
    prompts_.clear();
    prompts_.answer(c.answer);
    const std::string got = job([&](auto h) { EXPECT_TRUE(printing::InitEuroSprintPrinter(h, 9, 20, c.orientation)); });
    EXPECT_EQ(got, head + c.reverse + space(9)) << c.orientation;
    const auto asked = prompts_.messages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message.text, QStringLiteral("Le schedine sono in posizione ?"));
    EXPECT_EQ(asked[0].message.title, QStringLiteral("Stampante EuroSprint"));
    EXPECT_EQ(asked[0].message.buttons, ui::Buttons::YesNo);
  }
}

// 14 line units between the calibration position and the text.
std::string feedLines(int orientation, printing::Taratura t) {
  // Orientation 1 advances by fourteen line feeds and then has to set the horizontal position
  // again. Orientation 0 advances along the line with fourteen blanks as wide as the calibrated
  // character spacing. Both drop the spacing to 0 before the text.
  return absX(t.x) + space(t.spaziatura) + rep(orientation == 1 ? LFCR : " ", 14) + space(0) +
         (orientation == 1 ? absX(t.x) : "");
}

TEST_F(SlipDrivers, TrailerLinesInOrderWithLfCr) {
  for (int o : {0, 1}) {
    const printing::Taratura t{100, 275, 37, 12};
    useType(0, o, t);
    const std::string got = job([](auto h) {
      EXPECT_TRUE(printing::PrintRawTrailer(h, 9000, 18, 3, QStringLiteral("ABCDEFGHIJ")));
    });
    auto line = [](const std::string& s) { return condOn + expOn + s + LFCR; };
    // In orientation 0 the LF CR that ends a line brings the head back to the left, so the
    // fourteen blanks are repeated before each text. In orientation 1 the paper is already past
    // the gap, and setting the position is enough.
    const std::string between = condOff + expOff + absX(100) + (o == 0 ? feedLines(o, t) : "");
    // The vertical calibration 275 goes out as 20 and then 255. The system name is cut to eight
    // characters, and the figures print in the opposite order to the arguments: 3, 18, 9000. The
    // first 12 at the end restores the calibrated spacing; the second is the form feed.
    const std::string want = B({' ', ESC, 'J', 20, ' ', ESC, 'J', 255}) + space(0) + (o == 1 ? absX(100) : "") +
                             feedLines(o, t) + line("Sistema ABCDEFGH") + between + line("Schede stampate: 3") +
                             between + line("Gruppi: 18") + between + line("Costo: 9000") + condOff + expOff +
                             space(12) + B({12});
    EXPECT_EQ(got, want) << "orientation " << o;
  }
  // For type 7 the trailer reports success without writing a byte. The job file still appears,
  // since onlyJob expects to find one.
  useType(7, 0, {1, 2, 3, 4});
  EXPECT_EQ(job([](auto h) { EXPECT_TRUE(printing::PrintRawTrailer(h, 1, 1, 1, "X")); }), "");
}

// The caption is condensed with no extra spacing; afterwards the spacing s under test is put back.
std::string label(int s, const std::string& text = "Sistema # Num L. XXXXXX") {
  return space(0) + condOn + text + condOff + space(s);
}
// Looks at the name without consuming the job, so it has to be called before onlyJob, which
// removes the file.
std::string onlyJobNamed(const QStringList& names) { return names.isEmpty() ? "" : names.first().toStdString(); }

TEST_F(SlipDrivers, TestPrintsSendInitialisationAndPattern) {
  const printing::TestPrintValues v{300, 20, 30, 0, 0};  // y x l s type
  const std::string skip = B({' ', ESC, 'J', 45, ' ', ESC, 'J', 255});
  const std::string jet = kJetHead + lineSp(30) + space(0) + B({ESC, 'U', 0, ESC, 'P'});
  const std::string m223 = B({223});

  printing::TestPrintJetHorizontal("Cartella", v);
  EXPECT_TRUE(onlyJobNamed(jobs()).ends_with("-Taratura Schede"));
  // Fifteen rows of twelve marks, each row starting again from x = 20. Type 0 has no glyph
  // download, so the mark is byte 223.
  EXPECT_EQ(onlyJob(), jet + skip + rep(absX(20) + rep(m223, 12) + LFCR, 15) + absX(20) + label(0) + B({12}));

  // S - 1 with S = 0 goes out as 0.
  printing::TestPrintJetVertical("Cartella", v);
  // The grid is turned round compared with the horizontal print: 7 + 3 + 5 = 15 marks across, on
  // twelve rows. The spacing is sent again between the groups.
  const std::string vline = absX(20) + space(0) + rep(m223, 7) + space(0) + rep(m223, 3) + space(0) + rep(m223, 5) + LFCR;
  EXPECT_EQ(onlyJob(), jet + skip + rep(vline, 12) + absX(20) + label(0) + B({12}));

  const printing::TestPrintValues b{100, 20, 30, 4, 3};
  printing::TestPrintBrother("Cartella", b);
  std::string rows;
  const std::string text = "#N L XXXXXX";
  // One caption character follows the marks on each row, so the text reads downwards. It has 11
  // characters for 15 rows, and the last four rows carry a zero byte in that place, which the
  // one-character string constructor preserves.
  for (int j = 0; j < 15; ++j)
    rows += absX(20) + rep(">", 12) + std::string(1, j < 11 ? text[static_cast<size_t>(j)] : '\0') + LFCR;
  EXPECT_EQ(onlyJob(), B({ESC, 64, ESC, 'M', ESC, '!', 0, ESC, ':', 0, 0, 0}) + kSquareGlyph + lineSp(30) + space(4) +
                           B({ESC, 'U', 0, ESC, 'C', 40}) + B({' ', ESC, 'J', 100}) + lineSp(30) + space(4) + rows +
                           B({12}));

  // Line and character spacing appear twice, once from the initialisation and once from the
  // pattern itself, with the glyph download between them.
  printing::TestPrintSprint900("Cartella", b);
  EXPECT_EQ(onlyJob(), B({ESC, 64, ESC, 'j', 255, ESC, 'j', 220}) + lineSp(30) + space(4) +
                           B({ESC, 'U', 0, ESC, 'C', 40}) + kRoundGlyph + lineSp(30) + space(4) +
                           B({' ', ESC, 'J', 100}) + rep(absX(20) + rep(">", 12) + LFCR, 15) + absX(20) + label(4) +
                           B({12}));

  const std::string euroHead = B({ESC, 64, 12, ESC, 'P', ESC, 'R', 0, ESC, 'x', 0}) + B({ESC, ':', 0, 0, 0}) +
                               kSquareGlyph + B({ESC, 'M', ESC, '!', 0}) + lineSp(30);
  // Each EuroSprint print asks about the slips' position again, so an answer is queued before each
  // call. Yes gives the 400-unit feed for the horizontal print and the 752-unit one for the
  // vertical.
  prompts_.answer(ui::Answer::Yes);
  printing::TestPrintEuroSprintHorizontal("Cartella", b);
  EXPECT_EQ(onlyJob(), euroHead + B({ESC, 'j', 150, ESC, 'j', 150, ESC, 'j', 70, ESC, 'j', 30, ESC, 'C', 6}) +
                           space(4) + space(4) + B({' ', ESC, 'J', 100}) + rep(absX(20) + rep(">", 12) + LFCR, 15) +
                           absX(20) + label(4) + LFCR);

  prompts_.answer(ui::Answer::Yes);
  printing::TestPrintEuroSprintVertical("Cartella", b);
  std::string vrows;
  for (int line = 1; line <= 12; ++line) {
    vrows += absX(20) + space(4) + rep(">", 7) + space(3) + rep(">", 8) + LFCR;
    // Line spacing 31, one more than the 30 under test, is sent after rows 1 and 9 only.
    if (line == 1 || line == 9) vrows += lineSp(31);
  }
  EXPECT_EQ(onlyJob(), euroHead + B({ESC, 'j', 250, ESC, 'j', 250, ESC, 'j', 250, ESC, 'j', 2, ESC, 'C', 6}) +
                           space(4) + space(4) + lineSp(30) + B({' ', ESC, 'J', 100}) + vrows + absX(20) +
                           label(4, "# Num L. XXXXXX") + LFCR + B({12}));
  EXPECT_EQ(prompts_.unscripted(), 0);
}

TEST_F(SlipDrivers, TestPrintOnAMissingPrinterSaysSoAndPrintsNothing) {
  // "Nessuna" is not the folder printer registered in SetUp, so the print must stop with one
  // message and leave the folder empty.
  printing::TestPrintJetHorizontal("Nessuna", {});
  const auto asked = prompts_.messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].message.text, QStringLiteral("Impossibile usare la stampante"));
  EXPECT_TRUE(jobs().isEmpty());
}

TEST_F(SlipDrivers, RawSlipJobSendsInitialisationThenTrailerAndNoMarks) {
  // Type 2 with the default jet2000 of 0 is the combination that downloads the glyph, so the
  // longer initialisation is expected below.
  useType(2, 0, {100, 275, 37, 12});
  printing::RawSlipJob j{QStringLiteral("Cartella"), 0, 4, 1200, 24, QStringLiteral("Prova"), nullptr};
  ASSERT_TRUE(printing::PrintRawSlipJob(j));
  EXPECT_TRUE(onlyJobNamed(jobs()).ends_with("-Quintor - Stampa Sistema"));
  const std::string got = onlyJob();
  const std::string init = kJetHead + lineSp(37) + space(12) + B({ESC, 'U', 0}) + kRoundGlyph + B({ESC, 'P'});
  // An assertion and not an expectation, because the substr that follows relies on the job being
  // at least as long as init.
  ASSERT_TRUE(got.starts_with(init));
  const std::string rest = got.substr(init.size());
  EXPECT_TRUE(rest.starts_with(B({' ', ESC, 'J', 20})));
  EXPECT_NE(rest.find("Schede stampate: 4"), std::string::npos);
  EXPECT_NE(rest.find("Gruppi: 24"), std::string::npos);
  EXPECT_NE(rest.find("Costo: 1200"), std::string::npos);
  EXPECT_TRUE(got.ends_with(B({12})));

  // No columns: no trailer.
  j.totalColumns = 0;
  // With no columns the job ends right after the initialisation, without even the closing form
  // feed.
  ASSERT_TRUE(printing::PrintRawSlipJob(j));
  EXPECT_EQ(onlyJob(), init);
}

TEST_F(SlipDrivers, VeloxJobSendsOnlyItsEndSequence) {
  useType(7, 0, {300, 2, 0, 0});
  printing::RawSlipJob j{QStringLiteral("Cartella"), 0, 0, 0, 0, QStringLiteral("Prova"), nullptr};
  ASSERT_TRUE(printing::PrintRawSlipJob(j));
  // Fifty bytes altogether: 200, 204, forty-seven zeros and 13. The zeros are built with the
  // counted constructor, since a literal would stop at the first one.
  EXPECT_EQ(onlyJob(), B({200, 204}) + std::string(47, '\0') + B({13}));
  printing::VeloxHeader header{};
  ASSERT_TRUE(printing::InitSlipPrinter(0, 0, header));
  // For this type the calibration travels in a 15-byte header and not in the job: x = 300 is held
  // to 255, and y = 2 follows it.
  EXPECT_EQ(std::string(header.begin(), header.end()), B({28, '$', 19, 255, 2}) + std::string(10, ' '));
}

TEST_F(SlipDrivers, CancelledJobLeavesNothingAndFailedInitialisationIsReported) {
  useType(7, 0, {1, 2, 0, 0});
  int asked = 0;
  // The callback says yes at its second call, so the job is already under way when it is
  // cancelled. Cancelling counts as success: the function returns true, and no file may remain in
  // the folder.
  printing::RawSlipJob j{QStringLiteral("Cartella"), 0, 5, 100, 10, QStringLiteral("P"), [&] { return ++asked == 2; }};
  EXPECT_TRUE(printing::PrintRawSlipJob(j));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(jobs().isEmpty());
  useType(0, 0, {1, 2, 0, 0});
  // The counter must start again from 0; left at 2, the next call would make it 3 and the job
  // would never be cancelled.
  asked = 0;
  EXPECT_TRUE(printing::PrintRawSlipJob(j));
  EXPECT_TRUE(jobs().isEmpty());

  SlipConfig().type = printing::kSlipGrafica;
  // Without the callback, the failed initialisation is the one thing left that can make the result
  // false.
  j.cancelled = nullptr;
  EXPECT_FALSE(printing::PrintRawSlipJob(j));
  const auto msgs = prompts_.messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message.text, QStringLiteral("Impossibile configurare la stampante"));
}

TEST_F(SlipDrivers, DefaultsHoldTheBuiltInRecords) {
  const auto c = printing::DefaultSlipPrinterConfig(QStringLiteral("Cartella"));
  EXPECT_EQ(c.type, 6);
  EXPECT_EQ(c.col4group, 6);
  EXPECT_EQ(c.jet2000, 0);
  struct Want {
    int n, orient;
    bool horiz, vert;
    printing::Taratura h, v;
  };
  // Columns are type, preferred orientation, the two permissions, then the horizontal and vertical
  // calibrations. Types 3, 4, 5, 7 and 8 permit neither orientation and hold zero calibrations.
  const std::vector<Want> wants = {
      {0, 0, true, true, {100, 275, 37, 12}, {21, 335, 39, 11}},
      {1, 1, false, true, {90, 214, 31, 12}, {8, 259, 33, 11}},
      {2, 0, true, true, {100, 275, 37, 12}, {21, 335, 39, 11}},
      {6, 0, true, true, {385, 279, 44, 47}, {58, 370, 47, 44}},
      {3, 0, false, false, {}, {}}, {4, 0, false, false, {}, {}}, {5, 0, false, false, {}, {}},
      {7, 0, false, false, {}, {}}, {8, 0, false, false, {}, {}},
  };
  for (const Want& w : wants) {
    const auto& r = c.printers[static_cast<size_t>(w.n)];
    EXPECT_EQ(r.orientamento, w.orient) << w.n;
    // Permissions are stored as -1 for true and 0 for false, so comparing them with 1 would fail.
    EXPECT_EQ(r.allowHoriz, w.horiz ? -1 : 0) << w.n;
    EXPECT_EQ(r.allowVert, w.vert ? -1 : 0) << w.n;
    for (int o : {0, 1}) {
      const auto got = printing::TaraturaOf(r, o);
      const auto& want = o == 0 ? w.h : w.v;
      EXPECT_EQ(std::tie(got.x, got.y, got.interlinea, got.spaziatura),
                std::tie(want.x, want.y, want.interlinea, want.spaziatura))
          << w.n << "/" << o;
    }
    EXPECT_STREQ(r.stampante, "Cartella");
    EXPECT_EQ(r.tipoScheda, 0);
  }
}

TEST_F(SlipDrivers, LoadFallsBackToDefaultsAndReadsBackWhatWasSaved) {
  // Nothing saved yet: told once, the defaults in use, nothing written.
  SlipConfig().type = 3;
  printing::LoadSlipPrinterConfig();
  auto msgs = prompts_.messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message.text, QStringLiteral("Configurazione stampante non valida. Utilizzo valori predefiniti."));
  EXPECT_EQ(msgs[0].message.icon, ui::Icon::Information);
  EXPECT_EQ(SlipConfig().type, 6);
  EXPECT_EQ(SlipConfig().printers[6].taraturaXOrizzontale, 385);
  // A failed read shows that falling back to the defaults did not save them.
  shell::StampeRec probe;
  EXPECT_FALSE(shell::ReadStampeSettings(probe));

  // Installed with a restart, then saved and read back.
  int restarts = 0;
  // The callback refers to a local counter, so it has to be removed before the test returns; the
  // call with nullptr further down does that.
  printing::SetSlipCalcStarter([&] { ++restarts; });
  auto records = SlipConfig().printers;
  records[0].taraturaYVerticale = 4000;
  printing::InstallSlipPrinterConfig(0, records.data(), 3, true, true);
  EXPECT_EQ(restarts, 1);
  ASSERT_TRUE(printing::SaveSlipPrinterConfig());
  // Wipes the configuration in memory, so the values checked after loading can come only from what
  // was saved.
  SlipConfig() = {};
  prompts_.clear();
  printing::LoadSlipPrinterConfig();
  EXPECT_TRUE(prompts_.messages().empty());
  // Loading must not run the starter; the single restart came from the installation.
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(SlipConfig().type, 0);
  EXPECT_EQ(SlipConfig().col4group, 3);
  EXPECT_EQ(SlipConfig().jet2000, -1);
  EXPECT_EQ(SlipConfig().printers[0].taraturaYVerticale, 4000);
  EXPECT_DOUBLE_EQ(SlipConfig().steps.interlinea, 1.0 / 216);
  printing::SetSlipCalcStarter(nullptr);

  // A saved type outside the eight is no configuration either.
  for (int16_t bad : {int16_t(-1), int16_t(8), int16_t(300)}) {
    SCOPED_TRACE(bad);
    shell::StampeRec saved;
    // Starts from the record already saved and alters just the type, so the type alone causes the
    // rejection. From the second round on, the read succeeds on a record whose type is already
    // bad, which shows the range check belongs to the loading step.
    ASSERT_TRUE(shell::ReadStampeSettings(saved));
    saved.tipoStampante = bad;
    ASSERT_TRUE(shell::WriteStampeSettings(saved));
    prompts_.clear();
    printing::LoadSlipPrinterConfig();
    ASSERT_EQ(prompts_.messages().size(), 1u);
    EXPECT_EQ(prompts_.messages()[0].message.text,
              QStringLiteral("Configurazione stampante non valida. Utilizzo valori predefiniti."));
    EXPECT_EQ(SlipConfig().type, 6);
    EXPECT_EQ(SlipConfig().printers[6].taraturaXOrizzontale, 385);
  }

  // No printer at all: type 6, zero records, no message.
  catalog_.list.clear();
  prompts_.clear();
  printing::LoadSlipPrinterConfig();
  EXPECT_TRUE(prompts_.messages().empty());
  EXPECT_EQ(SlipConfig().type, 6);
  EXPECT_EQ(SlipConfig().col4group, 6);
  // Zero, where the built-in record for type 6 has 385: without a printer the defaults are not
  // used either.
  EXPECT_EQ(SlipConfig().printers[6].taraturaXOrizzontale, 0);
  EXPECT_STREQ(SlipConfig().printers[0].stampante, "");
}

TEST(SystemBaseName, CutsAtTheLastSeparatorAndTheFirstPoint) {
  // The first point ends the name, so "ABC.old.qsy" gives "ABC" and not "ABC.old". Both slash and
  // backslash count as separators, and a name that begins with a point comes out empty.
  EXPECT_EQ(printing::SystemBaseName("/home/u/ABC.old.qsy"), "ABC");
  EXPECT_EQ(printing::SystemBaseName("C:\\Sistemi\\Prova.qsy"), "Prova");
  EXPECT_EQ(printing::SystemBaseName("Nome"), "Nome");
  EXPECT_EQ(printing::SystemBaseName("/x/.qsy"), "");
}

}  // namespace
