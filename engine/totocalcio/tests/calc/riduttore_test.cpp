// Reducers: placement on the prognosis, the integral column, products and
// covering.
#include "calc/riduttore.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"

namespace ternacore {
namespace {

// Loads reducers from a scratch document or builds them in memory, then checks their columns,
// where each match holds a mask with 1 for sign 1, 2 for X and 4 for 2. A loaded column first
// holds slot positions; SetPronostico supplies the slots and AdaptSigns then turns the positions
// into real signs.
TEST(RiduttoreTest, PlacesAndTranslatesThroughTheSlots) {
  test::ScratchDir dir;
  test::SystemDoc doc(dir.File("sys.tcs"));
  test::WritePronostico(doc, "1.112", "1X 1X2 1 1 1 X2 1 1 1 1X 1 1 1");
  test::WriteReducer(doc, "1.112", 1, {5, 9}, {1}, {{1, 2, 4}, {3, 3, 7}});
  const int8_t adat[26] = {5, 9, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1};
  CRiduttore r("Pronostici\\1.112\\Rid1", adat, adat + 13);
  ASSERT_EQ(r.LoadReducer(doc.handle()), 0u);
  EXPECT_EQ(r.Count(), 2u);
  EXPECT_EQ(r.Doubles(), 2u);
  EXPECT_EQ(r.Triples(), 1u);
  EXPECT_EQ(r.Column(0)[5], 1);
  EXPECT_EQ(r.Column(0)[9], 2);
  EXPECT_EQ(r.Column(0)[1], 4);
  EXPECT_EQ(r.Column(0)[0], 0);
  const test::Bytes slots = test::Slots("1X 1X2 1 1 1 X2 1 1 1 1X 1 1 1");
  r.SetPronostico(slots.data());
  const uint8_t sections[13] = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_TRUE(r.AdaptSigns(sections));
  EXPECT_EQ(r.Column(0)[5], 2);      // mask 1 on slots (X, 2): X
  EXPECT_EQ(r.Column(1)[5], 2 | 4);  // mask 3: X2
  EXPECT_EQ(r.Column(0)[1], 4);      // third slot of 1X2
  EXPECT_EQ(r.Column(1)[1], 7);
}

// A reducer can come from the section map alone, from a document, or from two others multiplied
// together.
TEST(RiduttoreTest, IntegralProductAndCovers) {
  const uint8_t sections[13] = {255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t allowed[13] = {3, 1, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  CRiduttore integral(nullptr, sections, 255);
  ASSERT_TRUE(integral.BuildIntegral(allowed));
  EXPECT_EQ(integral.Count(), 1u);
  // One column stands for 2 * 3 = 6 plain ones: mask 3 on match 0 is a double, mask 7 on match 2 a
  // triple.
  EXPECT_EQ(integral.Weight(), 6u);
  EXPECT_EQ(integral.Doubles(), 1u);
  EXPECT_EQ(integral.Triples(), 1u);

  test::ScratchDir dir;
  test::SystemDoc doc(dir.File("sys.tcs"));
  test::WritePronostico(doc, "1.112", "1 1 1 1 1 1 1 1 1 1 1 1 1");
  test::WriteReducer(doc, "1.112", 1, {4}, {}, {{1}, {2}, {3}});
  test::WriteReducer(doc, "1.112", 2, {6}, {}, {{1}, {2}, {1}, {2}});
  // The -1 ends each list, so the zeros after it are not taken as match 0.
  const int8_t a1[26] = {4, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
  const int8_t a2[26] = {6, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
  CRiduttore r1("Pronostici\\1.112\\Rid1", a1, a1 + 13), r2("Pronostici\\1.112\\Rid2", a2, a2 + 13);
  ASSERT_EQ(r1.LoadReducer(doc.handle()), 0u);
  ASSERT_EQ(r2.LoadReducer(doc.handle()), 0u);
  uint32_t error = 0;
  std::unique_ptr<CRiduttore> p = CRiduttore::Product(r1, r2, error);
  ASSERT_TRUE(p);
  // The second reducer varies fastest: product column j joins column j / 4 of r1 with column j % 4
  // of r2. Repeated columns of r2 are kept, giving 3 * 4 = 12.
  EXPECT_EQ(p->Count(), 12u);
  EXPECT_EQ(p->Weight(), 12u);
  for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(p->Column(j)[4], 1) << j;
  EXPECT_EQ(p->Column(4)[4], 2);
  EXPECT_EQ(p->Column(1)[6], 2);

  // Match 4 alone decides here: sign mask 2 lies within r1's second column, while 4 is in none of
  // 1, 2 and 3.
  uint8_t masks[13] = {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_TRUE(r1.Covers(masks));
  masks[4] = 4;
  EXPECT_FALSE(r1.Covers(masks));
}

}  // namespace
}  // namespace ternacore
