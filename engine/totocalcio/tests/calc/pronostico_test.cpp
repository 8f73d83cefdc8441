// The prognosis as the condition list shows it.
#include "calc/pronostico.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"

#include <registry/registry.h>

#include <cstring>

namespace ternacore {
namespace {

using test::Bytes;

// Builds a system document and a registry entry holding team names, has CPronostico read the
// prognosis back, and checks the box row by row through GetBox. The six rows are match numbers,
// team names and signs, then one for each distinct non-zero section value: 1, 7 and 255.
class PronosticoTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  // Declared after dir_ because its initialiser takes the path of that folder; members are built
  // in order of declaration.
  test::EnvOverride registryDir_{"QUINTOR_REGISTRY_DIR", dir_.path()};
};

TEST_F(PronosticoTest, ReadsTheCurrentPrognosisAndDrawsItsBox) {
  registry::Key partita;
  ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                "Software\\Ardeno\\Ternal\\1.0\\Concorso\\Partita1", partita),
            registry::kOk);
  ASSERT_EQ(registry::setString(partita, "SquadraA", "Roma"), registry::kOk);
  // 22 characters: only 20 are kept.
  ASSERT_EQ(registry::setString(partita, "SquadraB", "Lazio Lazio Lazio Lazi"), registry::kOk);
  test::SystemDoc doc(dir_.File("sys.tcs"));
  test::WritePronostico(doc, "3.120", "21 X2 1 1 1X 1 1 1 1 1 1 1 1",
                        Bytes{1, 255, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 7});
  // Bytes 0 to 12 list the doubles and bytes 13 to 25 the triples, as match indexes from 0, with
  // 0xFF as filler. So 4 and 8 show as D1 and D2 in those cells, and the 0 at byte 13 shows as T1
  // in cell 0.
  Bytes adat(26, 0xFF);
  adat[0] = 4;
  adat[1] = 8;
  adat[13] = 0;
  doc.Item("Pronostici\\3.120\\Adat1", adat);
  Bytes root(260, 0);
  std::memcpy(root.data(), "Pronostici\\3.120", 16);
  doc.Item("Pronostico", root);

  CPronostico p("");
  ASSERT_TRUE(p.Read(doc.handle()));
  EXPECT_EQ(p.GetNumber(), 3);
  EXPECT_EQ(p.GetKindCode(), 120);
  CondBoxInfoRec info{};
  p.GetBoxInfo(info);
  EXPECT_EQ(info.rows, 6);
  EXPECT_STREQ(info.kindName, "Pronostico");

  auto row = std::make_unique<CondBoxRowRec>();
  ASSERT_EQ(p.GetBox(*row, 0), 1);
  EXPECT_STREQ(row->cells[0], "1 ");
  EXPECT_STREQ(row->cells[12], "13");
  ASSERT_EQ(p.GetBox(*row, 1), 1);
  EXPECT_STREQ(row->cells[0], "Roma - Lazio Lazio Lazio La");
  EXPECT_STREQ(row->cells[1], " - ");
  ASSERT_EQ(p.GetBox(*row, 2), 1);
  EXPECT_STREQ(row->cells[0], "21");
  EXPECT_STREQ(row->cells[1], "X2");
  ASSERT_EQ(p.GetBox(*row, 3), 1);
  EXPECT_EQ(row->empty, 0);
  EXPECT_STREQ(row->title, "Rid.1");
  EXPECT_STREQ(row->cells[4], " D1 ");
  EXPECT_STREQ(row->cells[8], " D2 ");
  EXPECT_STREQ(row->cells[0], " T1 ");
  ASSERT_EQ(p.GetBox(*row, 4), 1);
  EXPECT_EQ(row->empty, 1);  // section 7 has no record
  // Section value 255, set on match index 1, gets the last row.
  ASSERT_EQ(p.GetBox(*row, 5), 1);
  EXPECT_STREQ(row->cells[1], " I ");
  EXPECT_EQ(p.GetBox(*row, 6), 0);
}

}  // namespace
}  // namespace ternacore
