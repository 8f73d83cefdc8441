/*
 * Checks stored records against pinned bytes in both directions: Encode must produce exactly those
 * bytes, and Decode must rebuild the record from them. A shorter input fills only the fields it
 * covers and leaves the later ones as they were.
 */
#include "enginecommon/element_records.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "element_records_pin.h"

namespace enginecommon {
namespace {

template <class R>
std::vector<uint8_t> Bytes(const R& r) {
  const RecordBytes<R> b = Encode(r);
  return std::vector<uint8_t>(b.begin(), b.end());
}

template <class R>
bool Same(const R& a, const R& b) {
  // Compares what is stored, so a field that Encode leaves out could differ unnoticed.
  return Bytes(a) == Bytes(b);
}

TEST(ElementRecords, EachRecordIsStoredAsThePinnedBytesAndReadBackFromThem) {
  EXPECT_EQ(Bytes(test::PinnedInfo()), test::PinnedInfoBytes());
  EXPECT_EQ(Bytes(test::PinnedPronostico()), test::PinnedPronosticoBytes());
  EXPECT_EQ(Bytes(test::PinnedPronFile()), test::PinnedPronFileBytes());

  InfoItemRec info;
  const std::vector<uint8_t> infoBytes = test::PinnedInfoBytes();
  Decode(infoBytes.data(), infoBytes.size(), info);
  EXPECT_EQ(info.kindSlot, 3);
  EXPECT_STREQ(info.name, "Pronostico 7");

  TotogolPronosticoRec pron;
  const std::vector<uint8_t> pronBytes = test::PinnedPronosticoBytes();
  Decode(pronBytes.data(), pronBytes.size(), pron);
  EXPECT_TRUE(Same(pron, test::PinnedPronostico()));
  EXPECT_EQ(pron.development, 9);

  PronFileRec file;
  const std::vector<uint8_t> fileBytes = test::PinnedPronFileBytes();
  Decode(fileBytes.data(), fileBytes.size(), file);
  EXPECT_TRUE(Same(file, test::PinnedPronFile()));
}

TEST(ElementRecords, TheEngineReadsAFilePrognosisUpToTheEndOfItsPath) {
  std::vector<uint8_t> bytes = test::PinnedPronFileBytes();
  bytes[2] = bytes[3] = 0x5A;  // the reserved word is not read
  PronFileRec rec;
  // The note starts at byte 267, right after the path, so a read that ends with the path must not
  // touch this text.
  std::memcpy(rec.note, "kept", 4);
  Decode(bytes.data(), PronFileRec::kEngineRead, rec);
  // Bytes D2 04 are little-endian: 0x04D2 is 1234.
  EXPECT_EQ(rec.columns, 1234);
  EXPECT_EQ(rec.development, 8);
  EXPECT_STREQ(rec.path, "/col/trecento.qcf");
  EXPECT_STREQ(rec.note, "kept");
  // Encode writes the reserved bytes as 0, so the 0x5A from the input is not carried along.
  EXPECT_EQ(Bytes(rec)[2], 0);
}

}  // namespace
}  // namespace enginecommon
