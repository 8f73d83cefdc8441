// Range texts that the editors accept give the engine's reader the same
// value sets the editors compute.
#include "conditions/range_list.h"
#include "quintor/conditions/ranges.h"

#include <gtest/gtest.h>

namespace {

using namespace quintor::conditions;

// The texts cover blanks around separators, a range of one value, a start at 0, the largest 32-bit
// int and a list of nine single values.
TEST(EngineRanges, EditorTriplesEqualTheEngineReader) {
  const char* texts[] = {"3-5,7", " 3 - 5 , 7 ", "0-2, 4, 6-8", "7 - 7", "2147483647", "1,2,3,4,5,6,7,8,9", "10-20,30"};
  for (const char* text : texts) {
    int position = 0, count = 0;
    ASSERT_TRUE(ParseRanges(QString::fromLatin1(text), position, count)) << text;
    const RangeItem item{QStringLiteral("B"), QString::fromLatin1(text)};
    const std::vector<RangeTriple> editor = ParseRangeList({item});
    // The engine is fed from the stored record, so the conversion by ToRangeRec is tested along
    // with the parsing.
    const quintcore::records::RangeRec stored = ToRangeRec(item);

    quintcore::CRangeList engine;
    engine.AddRanges(stored.code, quintcore::records::FieldText(stored.text));
    // Fatal, because the loop below indexes both lists with one counter.
    ASSERT_EQ(engine.Count(), int(editor.size())) << text;
    for (size_t i = 0; i < editor.size(); ++i) {
      EXPECT_EQ(engine.At(int(i)).from, editor[i].from) << text;
      EXPECT_EQ(engine.At(int(i)).to, editor[i].to) << text;
      EXPECT_EQ(engine.At(int(i)).code, 1) << text;
    }
  }
}

}  // namespace
