/*
 * Checks the table that describes the condition kinds, the factory that goes by it, and the list
 * that holds the created conditions. The table is compared with the stored record types and with
 * the registry of all element kinds, so the three must be changed together. The factory takes the
 * kind code from the end of an element name and looks up the row that creates the object. The
 * document tests cover reading a record by path or through an open enumeration, which kinds with
 * variants need before an object exists.
 */
#include "conditions/kinds.h"

#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "conditions/cond_lista.h"
#include "qcrecords/kind_records.h"
#include "test_doc.h"
#include "test_kinds.h"

namespace quintcore {
namespace {

using namespace records;

// WithKindRecord picks the record type for the code, and the lambda takes the size from that type,
// not from the value passed in. If no record type fits the code, the size stays 0 and the upper
// bound in the table test fails.
size_t StoredSize(int code) {
  size_t size = 0;
  WithKindRecord(code, [&](auto r) { size = decltype(r)::kSize; });
  return size;
}

TEST(KindTableTest, EveryKindReadsWithinItsStoredRecord) {
  std::set<int> orders;
  for (const KindRow& row : EngineKinds()) {
    SCOPED_TRACE(row.code);
    ASSERT_NE(KindFolderName(row.code), nullptr);
    EXPECT_GT(row.dataBytes, 0);
    EXPECT_LE(static_cast<size_t>(row.dataBytes), StoredSize(row.code));
    EXPECT_GE(row.loaderOrder, 1);
    EXPECT_LE(row.loaderOrder, 17);
    orders.insert(row.loaderOrder);
  }
  EXPECT_EQ(EngineKinds().size(), 18u);
  // Seventeen different values within 1..17 also mean that no place in the loading order is left
  // empty.
  EXPECT_EQ(orders.size(), 17u);  // Tra and Link share their place
  // The kinds that are no conditions have no row.
  for (int code : {111, 114, int{kKindQuote}, 118, int{kKindPronostici}, 121, int{kKindFileColonnari}})
    EXPECT_EQ(FindKind(EngineKinds(), code), nullptr) << code;
}

// The engine's table is keyed by the registry: every condition kind has one
// row, and a row's lists are those its record counts.
TEST(KindTableTest, EveryConditionOfTheRegistryHasOneRow) {
  size_t conditions = 0;
  for (const ElementKindRow& kind : kElementKinds) {
    SCOPED_TRACE(kind.code);
    int rows = 0;
    for (const KindRow& row : EngineKinds())
      rows += row.code == kind.code ? 1 : 0;
    if (kind.role != KindRole::kCondition) {
      EXPECT_EQ(rows, 0);
      continue;
    }
    ++conditions;
    ASSERT_EQ(rows, 1);
    const KindRow* row = FindKind(EngineKinds(), kind.code);
    WithKindRecord(kind.code, [&](auto r) {
      constexpr Companion companion = decltype(r)::kCompanion;
      EXPECT_EQ(row->hasPCons, companion == Companion::kPCons);
      // Two companions are read as range lists, kRange and kMembers, so either one requires the
      // flag.
      EXPECT_EQ(row->hasRanges, companion == Companion::kRange || companion == Companion::kMembers);
    });
  }
  // Each condition was found to have one row, so equal totals leave no room for a row whose code
  // the registry lacks.
  EXPECT_EQ(EngineKinds().size(), conditions);
}

// A name without a point gives no object. In 1.1.108x the earlier points are passed over and the
// letter after the digits is ignored, which leaves 108.
TEST(KindTableTest, FactoryGoesByTheCodeAfterTheLastPoint) {
  CondContext plain;
  EXPECT_EQ(CreateCondition(plain, "12.117", 0, nullptr), nullptr);  // a code without row
  // Declared before the context, so the table outlives it.
  const std::vector<KindRow> kinds = quintcore::test::TestKinds();
  CondContext ctx(kinds);
  std::unique_ptr<CCondizione> c(CreateCondition(ctx, "12.108", 0, nullptr));
  ASSERT_TRUE(c);
  EXPECT_STREQ(c->GetKindName(), "Pari");
  EXPECT_EQ(c->GetElementName(), "12.108");
  EXPECT_EQ(std::unique_ptr<CCondizione>(CreateCondition(ctx, "12.117", 0, nullptr)), nullptr);
  EXPECT_EQ(std::unique_ptr<CCondizione>(CreateCondition(ctx, "12", 0, nullptr)), nullptr);
  EXPECT_NE(std::unique_ptr<CCondizione>(CreateCondition(ctx, "1.1.108x", 0, nullptr)), nullptr);
  std::unique_ptr<CCondizione> tra(CreateCondition(ctx, "3.112", 0, nullptr));
  ASSERT_TRUE(tra);
  EXPECT_STREQ(tra->GetKindName(), "Tra");
  // Creating a Tra condition is enough to raise the count in its context.
  EXPECT_EQ(ctx.traCount(), 1);
}

class KindDocumentTest : public records::test::DocTest {};

TEST_F(KindDocumentTest, VariantCreatorsReadTheRecordFirst) {
  MakeFolders("Distanze\\4.103");
  DistanzeRec rec;
  rec.type = 2;
  rec.rangeCount = 1;
  RangeRec range;
  ASSERT_TRUE(WriteCondition(doc, "Distanze\\4.103", rec, std::span<const RangeRec>(&range, 1)));
  CondContext ctx;
  DistanzeRec back;
  ASSERT_TRUE(ReadElementRecord(ctx, kKindDistanze, "4.103", doc, nullptr, back, 14));
  EXPECT_EQ(back.type, 2);
  EXPECT_FALSE(ReadElementRecord(ctx, kKindDistanze, "5.103", doc, nullptr, back, 14));
  // Relative to the enumerated kind folder.
  EnumContext e{};
  ElementStatusRec scratch{};
  // The enumeration has to be open before it can serve as the base of a read. The element is then
  // found by its bare name in that folder, and EnumStop gets the same two objects at the end.
  ASSERT_NE(EnumStart(doc, "Distanze", &e, &scratch), 0);
  DistanzeRec viaFolder;
  EXPECT_TRUE(ReadElementRecord(ctx, kKindDistanze, "4.103", doc, &e, viaFolder, 14));
  EXPECT_EQ(viaFolder.rangeCount, 1);
  EnumStop(doc, &e, &scratch);
}

// What is appended comes from new and is not deleted here, because the list takes it over. The
// context is declared first and so destroyed last, after the conditions that were built on it.
TEST(CondListaTest, OwnsAndFinds) {
  CondContext ctx;
  CCondLista list;
  EXPECT_EQ(list.Append(nullptr), 0);
  auto* a = new quintcore::test::EvenCountKind(ctx, "1.108");
  ASSERT_EQ(list.Append(a), 1);
  EXPECT_EQ(list.GetAt(0), a);
  EXPECT_EQ(list.GetAt(1), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.FindByName("1.108"), a);
  EXPECT_EQ(list.FindByName("1.10"), nullptr);
  // Adding once: a second object of the same element stays out.
  quintcore::test::EvenCountKind twin(ctx, "1.108");
  EXPECT_EQ(twin.AddToListOnce(&list, 0), 0);
  EXPECT_EQ(twin.AddToListOnce(nullptr, 0), 0);
  auto* b = new quintcore::test::EvenCountKind(ctx, "2.108");
  // A condition with state 0 is turned away, and the same object gets in once its state is 1.
  b->SetCondState(0);
  EXPECT_EQ(b->AddToListOnce(&list, 0), 0);
  b->SetCondState(1);
  ASSERT_EQ(b->AddToListOnce(&list, 0), 1);
  EXPECT_EQ(list.count(), 2);
}

}  // namespace
}  // namespace quintcore
