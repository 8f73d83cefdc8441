// The prospetto over the engine's own condition list: a system with a
// prognosis and two conditions lays out on one page, the prognosis first,
// then each condition's box after its kind label, in the engine's order.
#include "engine_system.h"
#include "print/target.h"
#include "printing/prospetto.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using print::RecordingTarget;
using quintor::printing::ProspettoLayout;
using quintor::printing::ProspettoSurface;

class ProspettoEngine : public qtest::EngineSystemTest {};

TEST_F(ProspettoEngine, OnePageFromTheEnginesList) {
  writeSystem();
  quintor::printing::CondListSource& source = quintor::printing::condLists();
  ProspettoLayout layout;
  ASSERT_NE(source.getCondList(doc(), layout.list, 0), 0);
  layout.title.shopLine = QStringLiteral("Ricevitoria Prova");
  layout.summary.sistemaName = QStringLiteral("motore.qsy");
  RecordingTarget t(21.0, 29.7);
  ProspettoSurface s;
  s.target = &t;
  EXPECT_EQ(layout.printProspetto(s, 1), 0);
  EXPECT_TRUE(layout.lastShown());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

  // Where each text went.
  auto at = [&](const QString& text) {
    for (const RecordingTarget::Op& o : t.ops(RecordingTarget::Kind::Text))
      if (o.text == text) return o;
    ADD_FAILURE() << "missing " << text.toStdString();
    return RecordingTarget::Op{};
  };
  const auto pron = at(QStringLiteral("Pronostico"));
  const auto sommeLabel = at(QStringLiteral("Somme"));
  const auto somma = at(QStringLiteral(" Somma "));
  const auto pariLabel = at(QStringLiteral("Pari"));
  const auto pari = at(QStringLiteral(" Pari "));
  at(QStringLiteral("Ricevitoria Prova"));
  at(QStringLiteral("Nome Sistema : motore.qsy"));
  // The prognosis's label at the left margin; Pari, the engine's first,
  // fits after the prognosis on its row; Somme opens the next row at the
  // left margin; each label left of its box.
  EXPECT_DOUBLE_EQ(pron.x, 0.75);
  EXPECT_DOUBLE_EQ(pariLabel.y, pron.y);
  EXPECT_LT(pron.x, pariLabel.x);
  EXPECT_LT(pariLabel.x, pari.x);
  EXPECT_DOUBLE_EQ(sommeLabel.x, 0.75);
  EXPECT_GT(sommeLabel.y, pron.y);
  EXPECT_LT(sommeLabel.x, somma.x);
  EXPECT_LE(pari.x, 21.0 - 1.5);
  // The captions drawn in the order the engine walks its list.
  QStringList walked, drawn;
  CondIndexRec index{0, 0};
  while (source.getCondAt(layout.list, index) != 0) {
    quintor::printing::CondBoxInfoRec info{};
    source.getCondBoxInfo(layout.list, info);
    walked << quintor::printing::Padded(quintor::printing::BoxText(info.caption));
    source.getNextIndex(layout.list, index);
  }
  for (const QString& text : t.texts())
    if (walked.contains(text)) drawn << text;
  EXPECT_EQ(drawn, walked);
  EXPECT_EQ(walked.size(), 2);
  source.deleteCondList(layout.list);
  t.clear();
  ProspettoLayout again;
  EXPECT_EQ(again.printProspetto(s, 2), 0);
  EXPECT_TRUE(t.ops().empty());
}

}  // namespace
