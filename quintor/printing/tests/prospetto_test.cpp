// The prospetto's pages on the recording target and on a PDF printer:
// page 1's logo, summary and prognosis, every condition box once and in
// list order, each page and row opened by a kind label, nothing below the
// bottom limit, any page reached directly through the page-start table,
// the end of the list, and a font too large for the page.
#include "fake_condlist.h"
#include "pdftext.h"
#include "print/job.h"
#include "printing/condbox.h"
#include "printing/prospetto.h"
#include "shell/text.h"
#include "ui/prompt.h"
#include "pdf_printer.h"

#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

namespace {

using print::RecordingTarget;
using quintor::printing::ProspettoLayout;
using quintor::printing::ProspettoSurface;

using Op = RecordingTarget::Op;
using Kind = RecordingTarget::Kind;

constexpr double kW = 21.0, kH = 29.7;
constexpr double kLimitX = kW - 1.5, kLimitY = kH - 2;

class Prospetto : public testing::Test {
 protected:
  void SetUp() override {
    quintor::printing::setCondLists(&lists);
    lists.hasPron = true;
    lists.pron = qtest::MakeCondition(QStringLiteral("Pronostico"), 0, QStringLiteral("Pronostico"),
                                      {{QStringLiteral("1"), {QStringLiteral("01"), QStringLiteral("02")}}});
    for (int copy = 0; copy < 3; ++copy)
      for (qtest::FakeCondition& c : qtest::OneOfEachKind()) {
        QString name = shell::BytesToString(c.pages[0].caption) + QLatin1Char('-') + QString::number(copy);
        shell::StringToBytes(name, c.pages[0].caption);
        lists.conditions.push_back(c);
      }
    // A condition of three boxes.
    QStringList many;
    for (int i = 0; i < 11; ++i) many << QString::number(i);
    lists.conditions.push_back(qtest::MakeCondition(QStringLiteral("Somme"), 40, QStringLiteral("Lunga"),
                                                    {{QStringLiteral("Punti"), many}}, 1, 3));
  }
  void TearDown() override { quintor::printing::setCondLists(nullptr); }

  void Load(ProspettoLayout& layout) {
    ASSERT_EQ(lists.getCondList(1, layout.list, 0), 1);
    layout.title.shopLine = QStringLiteral("Ricevitoria Centrale Via Roma 1");
    layout.title.contestLine = QStringLiteral("Concorso N. 12 Del 07/03/2024");
    layout.summary.sistemaName = QStringLiteral("prova.qsy");
  }
  ProspettoSurface Surface(RecordingTarget& t) {
    ProspettoSurface s;
    s.target = &t;
    s.clear = [&t] { t.clear(); };
    s.status = [this](const QString& text) { status = text; };
    return s;
  }
  // Every caption of the list, as the boxes show them, in order.
  QStringList Captions() const {
    QStringList out;
    for (const qtest::FakeCondition& c : lists.conditions)
      for (const auto& info : c.pages) out << quintor::printing::Padded(shell::BytesToString(info.caption));
    return out;
  }
  static QStringList CaptionsOn(const std::vector<QString>& texts, const QStringList& all) {
    QStringList out;
    for (const QString& t : texts)
      if (all.contains(t)) out << t;
    return out;
  }

  qtest::FakeCondLists lists;
  ui::ScriptedPrompts prompts;
  ui::ScopedPrompts scoped{prompts};
  QString status;
};

TEST_F(Prospetto, PagesHoldEveryBoxOnceInOrderEachOpenedByAKindLabel) {
  ProspettoLayout layout;
  Load(layout);
  RecordingTarget t(kW, kH);
  ProspettoSurface s = Surface(t);
  const QStringList all = Captions();
  QStringList seen;
  std::vector<std::vector<Op>> pages;
  for (int page = 1; page < 50; ++page) {
    const int r = layout.printProspetto(s, page);
    pages.push_back(t.ops());
    EXPECT_EQ(status, QStringLiteral("Pag: ") + shell::NumberText(page));
    seen += CaptionsOn(t.texts(), all);
    if (r == 0) break;
    EXPECT_FALSE(layout.lastShown());
  }
  ASSERT_GE(pages.size(), 3u);
  EXPECT_TRUE(layout.lastShown());
  EXPECT_EQ(seen, all);
  EXPECT_EQ(prompts.messages().size(), 0u);

  // Page 1: the header, the logo centred, the summary and the prognosis.
  const std::vector<Op>& first = pages[0];
  const auto logo = std::find_if(first.begin(), first.end(), [](const Op& o) { return o.kind == Kind::Image; });
  ASSERT_NE(logo, first.end());
  const double w = std::min(kLimitX, kLimitY) / 2;
  EXPECT_NEAR(logo->x, 0.75 + (kLimitX - w) / 2, 1e-9);
  EXPECT_NEAR(logo->y, 1, 1e-9);
  EXPECT_NEAR(logo->x2, w, 1e-9);
  bool header = false, summary = false, pron = false;
  for (const Op& o : first) {
    header = header || o.text == QStringLiteral("Ricevitoria Centrale Via Roma 1");
    summary = summary || o.text.contains(QStringLiteral("Riepilogo Sistema"));
    pron = pron || o.text == QStringLiteral(" Pronostico ");
  }
  EXPECT_TRUE(header && summary && pron);

  for (size_t p = 0; p < pages.size(); ++p) {
    std::vector<const Op*> images;
    for (const Op& o : pages[p]) {
      if (o.kind == Kind::Image) images.push_back(&o);
      // Frames stay above the bottom limit; only the footer's rule is lower.
      if (o.kind == Kind::Line && std::max(o.y, o.y2) > kLimitY + 1e-9) {
        EXPECT_NEAR(o.y, kH - 0.75, 1e-9) << "page " << p + 1;
      }
      // Boxes end within the right limit; the header's and footer's rules
      // run wider.
      if (o.kind == Kind::Line && o.y != 0.75 && o.y != kH - 0.75) {
        EXPECT_LE(std::max(o.x, o.x2), kLimitX + 1e-9) << "page " << p + 1;
      }
    }
    // Pages after the first open with a kind label at the top-left corner.
    if (p > 0) {
      ASSERT_FALSE(images.empty());
      EXPECT_LT(images[0]->x, 0.75 + 2.0) << "page " << p + 1;
      EXPECT_NEAR(images[0]->y, 1, 1e-9) << "page " << p + 1;
    }
    // Every row opens with a label: each new row's first image is in the
    // left column.
    double rowY = -1;
    for (const Op* i : images) {
      if (i == images[0] && p == 0) continue;  // the logo
      if (i->y > rowY + 1e-9) {
        EXPECT_LT(i->x, 0.75 + 2.0) << "page " << p + 1 << " y " << i->y;
        rowY = i->y;
      }
    }
  }
}

TEST_F(Prospetto, AnyPageDirectlyAndNothingPastTheLast) {
  ProspettoLayout walked;
  Load(walked);
  RecordingTarget t(kW, kH);
  ProspettoSurface s = Surface(t);
  int last = 0;
  std::vector<std::vector<QString>> texts;
  for (int page = 1; page < 50; ++page) {
    const int r = walked.printProspetto(s, page);
    texts.push_back(t.texts());
    last = page;
    if (r == 0) break;
  }
  ASSERT_GE(last, 3);
  EXPECT_EQ(walked.legalPage(last), -1);

  // Straight to page 3, then back to 2, then the last: the same pages.
  ProspettoLayout direct;
  Load(direct);
  EXPECT_EQ(direct.legalPage(3), 0);
  EXPECT_EQ(direct.printProspetto(s, 3), last == 3 ? 0 : -1);
  EXPECT_EQ(t.texts(), texts[2]);
  EXPECT_EQ(direct.legalPage(3), -1);
  EXPECT_EQ(direct.printProspetto(s, 2), -1);
  EXPECT_EQ(t.texts(), texts[1]);
  EXPECT_EQ(direct.printProspetto(s, last), 0);
  EXPECT_EQ(t.texts(), texts[size_t(last - 1)]);
  EXPECT_TRUE(direct.lastShown());

  // Past the last page nothing is drawn and the page is not legal.
  t.clear();
  EXPECT_EQ(direct.printProspetto(s, last + 1), 0);
  EXPECT_TRUE(t.ops().empty());
  EXPECT_TRUE(direct.lastShown());
  EXPECT_EQ(direct.legalPage(last + 1), 0);
  EXPECT_EQ(direct.printProspetto(s, last + 3), 0);
  EXPECT_TRUE(t.ops().empty());
  EXPECT_EQ(direct.printProspetto(s, 0), 0);

  // Measuring only draws nothing and leaves the table as drawing does.
  ProspettoLayout measured;
  Load(measured);
  t.clear();
  EXPECT_EQ(measured.printProspetto(s, last, false), 0);
  EXPECT_TRUE(t.ops().empty());
  EXPECT_EQ(measured.legalPage(last), -1);
  EXPECT_EQ(measured.legalPage(last + 1), 0);
}

TEST_F(Prospetto, NoConditionsGiveOnePage) {
  lists.conditions.clear();
  ProspettoLayout layout;
  Load(layout);
  RecordingTarget t(kW, kH);
  ProspettoSurface s = Surface(t);
  EXPECT_EQ(layout.printProspetto(s, 1), 0);
  EXPECT_TRUE(layout.lastShown());
  const std::vector<QString> texts = t.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral(" Pronostico ")), texts.end());
  EXPECT_EQ(layout.legalPage(1), -1);
  t.clear();
  EXPECT_EQ(layout.printProspetto(s, 2), 0);
  EXPECT_TRUE(t.ops().empty());
  EXPECT_EQ(layout.legalPage(2), 0);
}

// A font so large that no box fits: the message on every page laid out,
// the page stays incomplete and does not count as the last one.
TEST_F(Prospetto, AFontTooLargeIsReportedAndThePageIsNotTheLast) {
  ProspettoLayout layout;
  Load(layout);
  RecordingTarget t(kW, kH);
  t.setFont({QStringLiteral("Arial"), 120, false, false});
  ProspettoSurface s = Surface(t);
  EXPECT_EQ(layout.printProspetto(s, 1), 0);
  EXPECT_FALSE(layout.lastShown());
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].message.text, quintor::printing::kProspettoTooSmall);
  EXPECT_EQ(prompts.messages()[0].message.title, QStringLiteral("Quintor"));
  // The header and footer were drawn before the page gave up.
  EXPECT_FALSE(t.texts().empty());
  EXPECT_EQ(layout.printProspetto(s, 2), 0);
  EXPECT_EQ(prompts.messages().size(), 2u);
}

// The gaps between boxes come from the printer's font, the boxes from the
// target's: two boxes of one kind on a row sit the printer's "AA" apart.
TEST_F(Prospetto, GapsAreMeasuredOnThePrinter) {
  ProspettoLayout layout;
  Load(layout);
  RecordingTarget t(kW, kH);
  RecordingTarget printer(kW, kH);
  printer.charWidth = 0.7;
  ProspettoSurface s = Surface(t);
  s.printer = &printer;
  bool found = false;
  for (int page = 1; page < 50; ++page) {
    const int r = layout.printProspetto(s, page);
    // The horizontal edges of each line of boxes, left to right.
    std::map<double, std::vector<std::pair<double, double>>> rows;
    for (const Op& o : t.ops())
      if (o.kind == Kind::Line && o.y == o.y2 && o.y > 0.75 && o.y < kLimitY)
        rows[o.y].emplace_back(std::min(o.x, o.x2), std::max(o.x, o.x2));
    for (auto& [y, edges] : rows) {
      std::sort(edges.begin(), edges.end());
      for (size_t i = 1; i < edges.size(); ++i)
        found = found || std::abs(edges[i].first - edges[i - 1].second - 2 * 0.7) < 1e-9;
    }
    if (r == 0) break;
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(printer.ops().empty());
}

// One kind with more boxes than a row holds: the second row starts below
// the first row's tallest box and the gap, opens with the kind's label
// again, and no two boxes touch.
TEST_F(Prospetto, ASecondRowOfOneKindStartsBelowTheTallestBoxAndTheGap) {
  lists.hasPron = false;
  lists.conditions.clear();
  QStringList tall, low;
  for (int i = 0; i < 15; ++i) tall << QString::number(i);
  low << QStringLiteral("1") << QStringLiteral("2");
  lists.conditions.push_back(qtest::MakeCondition(QStringLiteral("Somme"), 1, QStringLiteral("Alta"),
                                                  {{QStringLiteral("Punti"), tall}}));
  // Its box four lines taller than the others.
  lists.conditions.back().pages[0].cellsPerRow = 15;
  for (int i = 2; i <= 16; ++i)
    lists.conditions.push_back(qtest::MakeCondition(QStringLiteral("Somme"), i, QStringLiteral("Bassa%1").arg(i),
                                                    {{QStringLiteral("Punti"), low}}));
  ProspettoLayout layout;
  Load(layout);
  RecordingTarget t(kW, kH);
  ProspettoSurface s = Surface(t);
  ASSERT_EQ(layout.printProspetto(s, 1), 0);
  ASSERT_TRUE(prompts.messages().empty());

  // Each box from its caption (drawn centred on the box's top) and its size.
  struct Box {
    double x, y, w, h;
  };
  std::vector<Box> boxes;
  CondListRec list{};
  ASSERT_EQ(lists.getCondList(1, list, 0), 1);
  CondIndexRec index{0, 0};
  while (lists.getCondAt(list, index) != 0) {
    quintor::printing::CondBoxInfoRec info{};
    lists.getCondBoxInfo(list, info);
    const quintor::printing::BoxSize size = quintor::printing::MeasureCondBox(t, lists, list, info);
    const QString caption = quintor::printing::Padded(quintor::printing::BoxText(info.caption));
    const auto op = std::find_if(t.ops().begin(), t.ops().end(),
                                 [&](const Op& o) { return o.kind == Kind::Text && o.text == caption; });
    ASSERT_NE(op, t.ops().end()) << caption.toStdString();
    boxes.push_back({op->x - (size.width - t.textWidth(caption)) / 2, op->y, size.width, size.height});
    lists.getNextIndex(list, index);
  }
  lists.deleteCondList(list);
  ASSERT_EQ(boxes.size(), 16u);

  std::map<double, std::vector<Box>> rows;
  for (const Box& b : boxes) rows[b.y].push_back(b);
  ASSERT_GE(rows.size(), 2u);
  const auto first = rows.begin();
  const auto second = std::next(first);
  double tallest = 0;
  for (const Box& b : first->second) tallest = std::max(tallest, b.h);
  // The tall box is on the first row; the box that moved on is lower.
  EXPECT_GT(tallest, second->second.front().h);
  EXPECT_NEAR(second->first, first->first + tallest + t.textHeight(QStringLiteral("A")), 1e-9);
  // Each row opens with the kind's label, left of its first box.
  for (const auto& [y, row] : rows) {
    const bool label = std::any_of(t.ops().begin(), t.ops().end(), [&, y = y](const Op& o) {
      return o.kind == Kind::Image && std::abs(o.y - y) < 1e-9 && o.x < row.front().x;
    });
    EXPECT_TRUE(label) << "row at " << y;
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      const bool apart = a.x + a.w < b.x - 1e-9 || b.x + b.w < a.x - 1e-9 || a.y + a.h < b.y - 1e-9 ||
                         b.y + b.h < a.y - 1e-9;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
}

// Printed to PDF: as many pages as the layout has, each with its captions,
// page 1 with the summary.
TEST_F(Prospetto, PrintedIntoAPdf) {
  qtest::PdfPrinter out(QStringLiteral("prospetto.pdf"));
  const QString& pdf = out.path;
  QPrinter& printer = out.printer;
  printer.setPageSize(QPageSize(QPageSize::A4));

  // Keeps what the job's target draws.
  class Tee final : public print::DrawTarget {
   public:
    explicit Tee(print::DrawTarget& to) : to_(to) {}
    std::vector<QString> texts;
    double textWidth(const QString& s) override { return to_.textWidth(s); }
    double textHeight(const QString& s) override { return to_.textHeight(s); }
    void drawText(double x, double y, const QString& s) override {
      texts.push_back(s);
      to_.drawText(x, y, s);
    }
    void drawLine(double a, double b, double c, double d) override { to_.drawLine(a, b, c, d); }
    void fillRect(double x, double y, double w, double h, const QColor& c) override { to_.fillRect(x, y, w, h, c); }
    void drawImage(double x, double y, double w, double h, const QImage& i) override { to_.drawImage(x, y, w, h, i); }
    print::FontDesc font() const override { return to_.font(); }
    void setFont(const print::FontDesc& f) override { to_.setFont(f); }
    double pageWidth() const override { return to_.pageWidth(); }
    double pageHeight() const override { return to_.pageHeight(); }

   private:
    print::DrawTarget& to_;
  };

  ProspettoLayout layout;
  Load(layout);
  print::GraphicJob job(printer, QStringLiteral("Prospetto"));
  job.target().setFont({QStringLiteral("Arial"), 9, false, false});
  Tee tee(job.target());
  ProspettoSurface s;
  s.target = &tee;
  s.isPrinter = true;
  const QStringList all = Captions();
  std::vector<QStringList> captionsByPage;
  for (int page = 1; page < 50; ++page) {
    if (page > 1) job.newPage();
    tee.texts.clear();
    const int r = layout.printProspetto(s, page);
    captionsByPage.push_back(CaptionsOn(tee.texts, all));
    if (r == 0) break;
  }
  ASSERT_TRUE(job.end());
  ASSERT_GE(captionsByPage.size(), 2u);
  QStringList seen;
  for (const QStringList& c : captionsByPage) seen += c;
  EXPECT_EQ(seen, all);
  EXPECT_EQ(qtest::PdfPageCount(pdf), int(captionsByPage.size()));
  const QStringList pages = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), qsizetype(captionsByPage.size()));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Riepilogo Sistema")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Ricevitoria Centrale Via Roma 1")));
  for (size_t p = 0; p < captionsByPage.size(); ++p)
    for (const QString& caption : captionsByPage[p])
      EXPECT_TRUE(pages[qsizetype(p)].contains(caption.trimmed())) << p << " " << caption.toStdString();
}

}  // namespace
