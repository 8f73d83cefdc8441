#include "conditions/kinds.h"

#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "conditions/cond_lista.h"
#include "test_doc.h"
#include "test_kinds.h"

namespace quintcore {
namespace {

using namespace records;

size_t StoredSize(int code) {
  switch (code) {
    case kKindGruppiCondizionati: return GruppiCondRec::kSize;
    case kKindCadenza: return CadenzaRec::kSize;
    case kKindDistanze: return DistanzeRec::kSize;
    case kKindInterruzioni: return InterruzioniRec::kSize;
    case kKindSomme: return SommeRec::kSize;
    case kKindSimmetrie: return SimmetrieRec::kSize;
    case kKindResti: return RestiRec::kSize;
    case kKindPari: return PariRec::kSize;
    case kKindSequele: return SequeleRec::kSize;
    case kKindPresenzaDistanze: return PresenzaDistanzeRec::kSize;
    case kKindTra:
    case kKindLink: return LinkTraRec::kSize;
    case kKindRecuperi:
    case kKindXLink: return RecuperiRec::kSize;
    case kKindConsecutivi: return ConsecutiviRec::kSize;
    case kKindGrupCondMultipli: return GrupCondMultRec::kSize;
    case kKindPuntoAttrazione: return PuntoAttrazioneRec::kSize;
    case kKindPosizioni: return PosizioniRec::kSize;
    default: return 0;
  }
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
  EXPECT_EQ(orders.size(), 17u);  // Tra and Link share their place
  // The kinds that are no conditions have no row.
  for (int code : {111, 114, 117, 118, 120, 121, 122})
    EXPECT_EQ(FindKind(EngineKinds(), code), nullptr) << code;
}

TEST(KindTableTest, FactoryGoesByTheCodeAfterTheLastPoint) {
  CondContext plain;
  EXPECT_EQ(CreateCondition(plain, "12.117", 0, nullptr), nullptr);  // a code without row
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
  ASSERT_NE(EnumStart(doc, "Distanze", &e, &scratch), 0);
  DistanzeRec viaFolder;
  EXPECT_TRUE(ReadElementRecord(ctx, kKindDistanze, "4.103", doc, &e, viaFolder, 14));
  EXPECT_EQ(viaFolder.rangeCount, 1);
  EnumStop(doc, &e, &scratch);
}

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
  b->SetCondState(0);
  EXPECT_EQ(b->AddToListOnce(&list, 0), 0);
  b->SetCondState(1);
  ASSERT_EQ(b->AddToListOnce(&list, 0), 1);
  EXPECT_EQ(list.count(), 2);
}

}  // namespace
}  // namespace quintcore
