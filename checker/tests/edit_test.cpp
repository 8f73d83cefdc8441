// Annulling and restoring slips in place, and deleting systems and
// contests, through the main window's commands and the scripted prompts;
// checked on the file's bytes and on what a later search finds.
#include "checker/bindings.h"
#include "docstore.h"
#include "fixture.h"
#include "window_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <set>

namespace {

using namespace ctest;

class EditTest : public WindowTest {
 protected:
  QString alfa() const { return QStringLiteral("%1\\Alfa").arg(kC1); }
  QString beta() const { return QStringLiteral("%1\\Beta").arg(kC1); }
  QString gamma() const { return QStringLiteral("%1\\Gamma").arg(kC2); }
  std::vector<uint8_t> bytes(const QString& p) const { return FileBytes(p.toStdString()); }

  // Every byte that differs, with both values.
  static std::vector<std::tuple<size_t, uint8_t, uint8_t>> diff(const std::vector<uint8_t>& a,
                                                                const std::vector<uint8_t>& b) {
    std::vector<std::tuple<size_t, uint8_t, uint8_t>> out;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) out.emplace_back(i, a[i], b[i]);
    return out;
  }

  // The annul command on the active window, answered Yes or No.
  void annul(ui::Answer answer) {
    script.answer(answer);
    action("EliminaScheda")->trigger();
  }

  // The contests and their elements as the open file holds them now.
  std::set<QString> elements() {
    std::set<QString> out;
    const uint32_t h = w().file().handle();
    EnumContext ctx{};
    ElementStatusRec scratch{};
    ElementInfoRec info{};
    std::vector<QString> folders;
    if (!EnumStart(h, nullptr, &ctx, &scratch)) return out;
    while (EnumGetNext(&ctx, &scratch, &info) == 0) {
      out.insert(QString::fromLatin1(info.name));
      if (info.kind == 1) folders.push_back(QString::fromLatin1(info.name));
    }
    EnumStop(h, &ctx, &scratch);
    for (const QString& f : folders) {
      EnumContext c{};
      ElementStatusRec s{};
      if (!EnumStart(h, f.toLatin1().constData(), &c, &s)) continue;
      while (EnumGetNext(&c, &s, &info) == 0) out.insert(f + QLatin1Char('\\') + QString::fromLatin1(info.name));
      EnumStop(h, &c, &s);
    }
    return out;
  }

  // The search over one system, against the brute force on the given
  // annulled records.
  void expectSearchSkips(const QString& system, const std::vector<Col>& columns, int perSlip,
                         const std::set<int>& annulled) {
    std::vector<int> all;
    for (int k = 0; k < game().classes; ++k) all.push_back(k);
    w().TreeView1->setCurrentItem(node(system));
    search(winBoxes(), all, 1);
    std::vector<std::tuple<int, int, int, uint32_t>> expected, found;
    for (size_t i = 0; i < columns.size(); ++i) {
      if (annulled.count(int(i))) continue;
      std::vector<uint32_t> classes(size_t(game().classes), 0);
      for (int p : SinglePoints(game(), columns[i], winEntries())) ++classes[size_t(p)];
      for (int k = 0; k < game().classes; ++k)
        if (classes[size_t(k)]) expected.emplace_back(int(i) / perSlip, int(i) % perSlip + 1, k, classes[size_t(k)]);
    }
    for (const Hit& h : w().hits()) found.emplace_back(h.slipIndex, h.position, h.points, h.wins);
    EXPECT_EQ(found, expected);
  }
};

std::vector<Col> columnsOf(const std::vector<ContestDef>& contests, const std::string& system) {
  for (const ContestDef& c : contests)
    for (const SystemDef& s : c.systems)
      if (s.name == system) return s.columns;
  return {};
}

TEST_P(EditTest, AnnulAndRestoreChangeOnlyTheSlipsAnnulBits) {
  const QString p = openSample();
  const std::vector<Col> cols = columnsOf(sample(), "Alfa");
  FStampaSchede* s = doubleClick(alfa());
  ASSERT_NE(s, nullptr);
  const std::vector<uint8_t> original = bytes(p);

  // Slip 1: records 0 to 3 get the bit, and nothing else in the file moves.
  script.clear();
  annul(ui::Answer::Yes);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].message.text, QStringLiteral("Sei sicuro?"));
  EXPECT_EQ(script.messages()[0].message.icon, ui::Icon::Question);
  EXPECT_EQ(script.messages()[0].message.buttons, ui::Buttons::YesNo);
  const std::vector<uint8_t> annulled = bytes(p);
  ASSERT_EQ(annulled.size(), original.size());
  const auto changed = diff(original, annulled);
  ASSERT_EQ(changed.size(), 4u);
  for (const auto& [at, was, now] : changed) EXPECT_EQ(uint8_t(was ^ now), game().annulMask) << at;
  EXPECT_TRUE(w().file().changed());
  EXPECT_TRUE(s->crossed());
  EXPECT_EQ(action("EliminaScheda")->text(), QStringLiteral("Ripristina &scheda"));
  Shot(&w(), totogol() ? "quintally-annulled" : "ternally-annulled");

  // The search skips slips 1 and 2 (2 was annulled in the fixture).
  expectSearchSkips(alfa(), cols, 4, {0, 1, 2, 3, 4, 5, 6, 7});
  ASSERT_FALSE(w().hits().empty());

  // "No" changes nothing but still clears the search.
  s = w().slipWindow(alfa());
  w().mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s->parentWidget()));
  s->LoadSched(1);
  annul(ui::Answer::No);
  EXPECT_EQ(bytes(p), annulled);
  EXPECT_TRUE(w().hits().empty());
  EXPECT_EQ(node(alfa())->childCount(), 0);

  // Restoring gives the very bytes back; then slip 2 of the fixture too.
  annul(ui::Answer::Yes);
  EXPECT_EQ(bytes(p), original);
  EXPECT_FALSE(s->crossed());
  action("Next")->trigger();
  ASSERT_EQ(s->curSched, 2);
  EXPECT_TRUE(s->crossed());
  annul(ui::Answer::Yes);
  for (const auto& [at, was, now] : diff(original, bytes(p))) EXPECT_EQ(uint8_t(was ^ now), game().annulMask) << at;
  EXPECT_EQ(diff(original, bytes(p)).size(), 4u);
  expectSearchSkips(alfa(), cols, 4, {});
  EXPECT_TRUE(script.messages().size() >= 1u);
  for (const auto& m : script.messages()) EXPECT_NE(m.message.text, QStringLiteral("Non posso annullare scheda"));
}

// The last slip of 10 columns at 4 per slip: the two missing records are
// written with the bit, so the item holds 12 records and the count stays.
TEST_P(EditTest, TheIncompleteLastSlipGrowsTheItemAndKeepsTheCount) {
  const QString p = openSample();
  FStampaSchede* s = doubleClick(alfa());
  ASSERT_NE(s, nullptr);
  action("Last")->trigger();
  ASSERT_EQ(s->curSched, 3);
  annul(ui::Answer::Yes);
  EXPECT_TRUE(s->crossed());
  action("First")->trigger();
  action("Last")->trigger();
  EXPECT_TRUE(s->crossed());  // the cross comes from the last column read

  auto check = [&](bool bit) {
    action("FileClose")->trigger();
    SpoglioFile f(game());
    ASSERT_EQ(f.open(p), OpenOutcome::Opened);
    SistemaHeader h;
    ASSERT_TRUE(f.readHeader(alfa(), h));
    EXPECT_EQ(h.columns, 10);
    ItemHandle item{};
    ASSERT_TRUE(OpenItem(f.handle(), alfa().toLatin1().constData(), 0, &item));
    ElementInfoRec info{};
    ElementStatusRec scratch{};
    ASSERT_TRUE(StatItem(&item, &info, &scratch));
    CloseItem(&item);
    EXPECT_EQ(info.sizeLow, 128 + 12 * game().recordSize);
    const std::vector<Col> cols = columnsOf(sample(), "Alfa");
    for (int i = 8; i < 12; ++i) {
      Column c;
      ASSERT_TRUE(f.readColumn(alfa(), i, c));
      EXPECT_EQ(c.annulled, bit) << i;
      std::vector<uint8_t> record(c.record, c.record + game().recordSize);
      game().setAnnulled(record.data(), false);
      EXPECT_EQ(record, i < 10 ? RecordOf(game(), cols[size_t(i)]) : std::vector<uint8_t>(game().recordSize, 0)) << i;
    }
    f.close();
    ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(p)));
    s = doubleClick(alfa());
    action("Last")->trigger();
  };
  check(true);
  annul(ui::Answer::Yes);
  EXPECT_FALSE(s->crossed());
  check(false);
}

// A slip whose records disagree (one write of several failed) is made
// whole: every record takes the state opposite to the one shown.
TEST_P(EditTest, AMixedSlipIsMadeUniform) {
  std::vector<Col> cols;
  for (int i = 0; i < 4; ++i) cols.push_back(col(i, i == 0));
  const QString p = write({ContestDef{kC1, true, {SystemDef{"Misto", cols, 4}}}});
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(p)));
  const QString misto = QStringLiteral("%1\\Misto").arg(kC1);
  FStampaSchede* s = doubleClick(misto);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->crossed());  // the last column is not annulled
  const std::vector<uint8_t> before = bytes(p);
  annul(ui::Answer::Yes);
  EXPECT_TRUE(s->crossed());
  EXPECT_EQ(diff(before, bytes(p)).size(), 3u);  // the first one had it already
  annul(ui::Answer::Yes);
  expectSearchSkips(misto, cols, 4, {});
  const auto restored = diff(before, bytes(p));
  ASSERT_EQ(restored.size(), 1u);  // the first record's bit, now clear as well
  EXPECT_EQ(std::get<1>(restored[0]) & game().annulMask, game().annulMask);
  EXPECT_EQ(std::get<2>(restored[0]) & game().annulMask, 0);
}

TEST_P(EditTest, AnUnwritableSystemSaysSoAndChangesNothing) {
  const QString p = openSample();
  FStampaSchede* s = doubleClick(alfa());
  ASSERT_NE(s, nullptr);
  // Gone behind the window's back: the item cannot be opened.
  ASSERT_TRUE(DestroyElement(w().file().handle(), alfa().toLatin1().constData(), nullptr));
  const std::vector<uint8_t> before = bytes(p);
  script.clear();
  annul(ui::Answer::Yes);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], QStringLiteral("Non posso annullare scheda"));
  EXPECT_EQ(script.messages()[1].message.icon, ui::Icon::Exclamation);
  EXPECT_EQ(bytes(p), before);
}

TEST_P(EditTest, DeletingSystemsThenContestsThenTheLastOne) {
  const QString p = openSample();
  std::vector<int> all;
  for (int k = 0; k < game().classes; ++k) all.push_back(k);
  search(winBoxes(), all, 0);
  ASSERT_TRUE(std::any_of(w().hits().begin(), w().hits().end(), [&](const Hit& h) { return h.system == beta(); }));
  ASSERT_TRUE(std::any_of(w().hits().begin(), w().hits().end(), [&](const Hit& h) { return h.system == gamma(); }));
  doubleClick(beta());
  doubleClick(alfa());
  doubleClick(gamma());
  const int slotsBefore = w().slotCount();

  // Nothing selected, then a class node.
  w().TreeView1->setCurrentItem(nullptr);
  script.clear();
  action("DelSpo")->trigger();
  w().TreeView1->setCurrentItem(node(ClassKey(w().hits()[0].system, w().hits()[0].points)));
  action("EliminaSpoglio")->trigger();
  EXPECT_EQ(messages(), (std::vector<QString>{QStringLiteral("Selezionare Spoglio o Concorso"), QStringLiteral("Selezionare Spoglio")}));
  for (const auto& m : script.messages()) EXPECT_EQ(m.message.icon, ui::Icon::Exclamation);

  // "No" keeps it.
  const std::set<QString> whole = elements();
  w().TreeView1->setCurrentItem(node(beta()));
  script.clear();
  script.answer(ui::Answer::No);
  action("EliminaSpoglio")->trigger();
  ASSERT_EQ(messages(), std::vector<QString>{QStringLiteral("Eliminare ") + beta() + QLatin1Char('?')});
  EXPECT_EQ(script.messages()[0].message.icon, ui::Icon::Question);
  EXPECT_EQ(elements(), whole);

  // A system: its element, node, window and hits go; the others stay.
  const size_t otherHits = size_t(std::count_if(w().hits().begin(), w().hits().end(), [&](const Hit& h) { return h.system != beta(); }));
  script.answer(ui::Answer::Yes);
  action("EliminaSpoglio")->trigger();
  std::set<QString> expected = whole;
  expected.erase(beta());
  EXPECT_EQ(elements(), expected);
  EXPECT_EQ(node(beta()), nullptr);
  EXPECT_EQ(w().slipWindow(beta()), nullptr);
  EXPECT_EQ(w().hits().size(), otherHits);
  EXPECT_EQ(w().selectedHit(), 0);
  for (const Hit& h : w().hits()) EXPECT_NE(node(h.key()), nullptr);
  EXPECT_EQ(w().slotCount(), slotsBefore - 1);
  EXPECT_TRUE(w().file().changed());

  // A contest: its systems, windows and folder; Gamma's window stays.
  w().TreeView1->setCurrentItem(node(QLatin1String(kC1)));
  script.clear();
  script.answer(ui::Answer::Yes);
  action("EliminaSpoglio")->trigger();
  EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Eliminare %1?").arg(kC1)});
  EXPECT_EQ(elements(), (std::set<QString>{"Magic", kC2, QStringLiteral("%1\\Squadre").arg(kC2), gamma()}));
  EXPECT_EQ(node(QLatin1String(kC1)), nullptr);
  EXPECT_EQ(w().slipWindow(alfa()), nullptr);
  ASSERT_NE(w().slipWindow(gamma()), nullptr);
  EXPECT_EQ(w().mdi->subWindowList().size(), 1);
  for (const Hit& h : w().hits()) EXPECT_EQ(h.system, gamma());
  emit w().TreeView1->itemDoubleClicked(node(gamma()), 0);
  EXPECT_EQ(w().activeSlip(), w().slipWindow(gamma()));

  // The last system takes its contest with it, and the file closes,
  // compacted, with nothing left beside it.
  w().TreeView1->setCurrentItem(node(gamma()));
  script.answer(ui::Answer::Yes);
  action("EliminaSpoglio")->trigger();
  EXPECT_FALSE(w().file().isOpen());
  EXPECT_EQ(w().windowTitle(), QString::fromUtf8(game().title));
  EXPECT_FALSE(action("FileClose")->isEnabled());
  EXPECT_FALSE(action("DelSpo")->isEnabled());
  EXPECT_TRUE(w().mdi->subWindowList().isEmpty());
  EXPECT_TRUE(w().hits().empty());
  EXPECT_TRUE(leftovers().isEmpty());
  SpoglioFile f(game());
  EXPECT_EQ(f.open(p), OpenOutcome::Empty);
  const uint32_t h = OpenXFile(p.toStdString().c_str(), 0, 0);
  ASSERT_NE(h, 0u);
  uint8_t magic[4] = {};
  EXPECT_EQ(GetItem(h, "Magic", magic, 4, nullptr), 1);
  EXPECT_EQ(uint32_t(magic[0] | magic[1] << 8 | magic[2] << 16 | uint32_t(magic[3]) << 24), game().magic);
  CloseXFile(h);
}

// Deleting "A" leaves the hits of "AB"; an element that cannot be
// destroyed is named and keeps its node.
TEST_P(EditTest, DeletingASystemTakesOnlyItsOwnHits) {
  std::vector<Col> cols;
  for (int i = 0; i < 6; ++i) cols.push_back(col(i));
  const QString p = write({ContestDef{kC1, true, {SystemDef{"A", cols, 2}, SystemDef{"AB", cols, 2}, SystemDef{"B", cols, 2}}}});
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(p)));
  std::vector<int> all;
  for (int k = 0; k < game().classes; ++k) all.push_back(k);
  search(winBoxes(), all, 0);
  const QString a = QStringLiteral("%1\\A").arg(kC1);
  const QString ab = QStringLiteral("%1\\AB").arg(kC1);
  const QString b = QStringLiteral("%1\\B").arg(kC1);
  const auto count = [&](const QString& s) {
    return std::count_if(w().hits().begin(), w().hits().end(), [&](const Hit& h) { return h.system == s; });
  };
  const auto abHits = count(ab);
  ASSERT_GT(abHits, 0);
  w().TreeView1->setCurrentItem(node(a));
  script.answer(ui::Answer::Yes);
  action("EliminaSpoglio")->trigger();
  EXPECT_EQ(count(a), 0);
  EXPECT_EQ(count(ab), abHits);
  EXPECT_NE(node(ClassKey(ab, w().hits()[0].points)), nullptr);

  // B held open elsewhere cannot be destroyed.
  ItemHandle held{};
  ASSERT_TRUE(OpenItem(w().file().handle(), b.toLatin1().constData(), 0, &held));
  w().TreeView1->setCurrentItem(node(b));
  script.clear();
  script.answer(ui::Answer::Yes);
  action("EliminaSpoglio")->trigger();
  CloseItem(&held);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], QStringLiteral("Non posso eliminare ") + b);
  EXPECT_NE(node(b), nullptr);
  EXPECT_GT(count(b), 0);
  EXPECT_TRUE(elements().count(b));
}

INSTANTIATE_TEST_SUITE_P(Games, EditTest, ::testing::Values(&TotogolGame(), &TotocalcioGame()),
                         [](const auto& info) { return std::string(info.param->product); });

}  // namespace
