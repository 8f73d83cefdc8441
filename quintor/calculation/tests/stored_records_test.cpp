// The element records Quintor writes and the engine reads: each stored item
// holds the pinned bytes, and reads back through the engine's own reads.
#include "fixture.h"

#include "element_records_pin.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/pronfile.h"
#include "quintor/pronrec.h"
#include "qcrecords/store.h"
#include "quintor/kinds.h"

#include <string>
#include <vector>

namespace {

using namespace quintor;
using ctest::CalcTest;
namespace pin = enginecommon::test;

std::vector<uint8_t> Bytes(const QByteArray& b) { return std::vector<uint8_t>(b.begin(), b.end()); }

// The first n bytes of an item, as the engine reads them, decoded.
template <class Rec>
bool EngineRead(uint32_t file, const QString& element, const char* item, size_t n, Rec& rec) {
  std::vector<uint8_t> bytes(n);
  if (!quintcore::records::ReadItemStart(file, quintcore::records::ItemPath(ItemPath(element), item), bytes.data(),
                                         n, nullptr))
    return false;
  enginecommon::Decode(bytes.data(), n, rec);
  return true;
}

TEST_F(CalcTest, EachSharedRecordIsStoredAsTheEngineReadsIt) {
  const QString grid = element(shell::kKindPronostici, QStringLiteral("griglia"));
  const QString fromFile = element(shell::kKindFileColonnari, QStringLiteral("da file"));

  // "info", through the engine's records library.
  const InfoItemRec wantInfo = pin::PinnedInfo();
  ASSERT_TRUE(WriteInfoItem(doc(), grid, MakeInfoItem(wantInfo.kindSlot, QString::fromLatin1(wantInfo.name))));
  EXPECT_EQ(Bytes(item(grid + QStringLiteral("\\info"))), pin::PinnedInfoBytes());
  InfoItemRec info;
  ASSERT_TRUE(quintcore::records::ReadInfoItem(doc(), ItemPath(grid), info));
  EXPECT_EQ(info.kindSlot, wantInfo.kindSlot);
  EXPECT_EQ(quintcore::records::FieldText(info.name), "Pronostico 7");

  // The grid's "pronostico".
  PronosticoRec rec;
  rec.pron = pin::PinnedPronostico();
  ASSERT_TRUE(WritePronosticoItems(doc(), grid, rec, {}, QString()));
  EXPECT_EQ(Bytes(item(grid + QStringLiteral("\\pronostico"))), pin::PinnedPronosticoBytes());
  TotogolPronosticoRec pron;
  ASSERT_TRUE(EngineRead(doc(), grid, "Pronostico", TotogolPronosticoRec::kSize, pron));
  EXPECT_EQ(enginecommon::Encode(pron), enginecommon::Encode(rec.pron));

  // The file prognosis's "data", of which the engine reads the path.
  ASSERT_TRUE(WritePronFile(doc(), fromFile, pin::PinnedPronFile()));
  EXPECT_EQ(Bytes(item(fromFile + QStringLiteral("\\data"))), pin::PinnedPronFileBytes());
  PronFileRec data;
  ASSERT_TRUE(EngineRead(doc(), fromFile, "Data", PronFileRec::kEngineRead, data));
  EXPECT_EQ(quintcore::records::FieldText(data.path), "/col/trecento.qcf");
  EXPECT_EQ(data.columns, 1234);
  PronFileState back;
  ASSERT_TRUE(ReadPronFile(doc(), fromFile, fromFile, back));
  EXPECT_EQ(enginecommon::Encode(back.rec), enginecommon::Encode(pin::PinnedPronFile()));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

}  // namespace
