// The fixture the kind tests share: a system document with one condition,
// developed column by column through the calculation's list and through a
// list under the analysis flag (where nothing prunes and every score shows),
// and the check of the level-by-level development against a direct scoring
// over every column of a small prognosis.
#ifndef TERNACORE_TESTS_KINDS_KIND_TEST_H
#define TERNACORE_TESTS_KINDS_KIND_TEST_H

#include "cond_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ternacore::test {

struct Row {
  const char* column;
  int prunedAt;  // the level that prunes, 0 when none does
  bool accepted;
  int score;  // the score class (or GetScore) on the complete column
  const char* why;
};

inline void Put16(Bytes& b, size_t at, int v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

inline void PutBytes(Bytes& b, size_t at, const Bytes& what) {
  for (size_t i = 0; i < what.size(); ++i) b.at(at + i) = what[i];
}

// The score and verdict a direct reading of the rule gives a column (sign
// indexes 0..2 for matches 1..13).
using Reference = std::function<std::pair<int, bool>(const int* column)>;

class KindTest : public ::testing::Test {
 protected:
  void Check(const std::vector<Row>& rows, const uint8_t* mask = nullptr) {
    Loaded run(doc_, kListStatistical, mask);
    ASSERT_TRUE(run.ok) << run.list.ErrorBits();
    ASSERT_EQ(run.list.Count(), 1);
    Loaded analysis(doc_, kListStatistical, mask, kFlagAnalysisKind);
    ASSERT_TRUE(analysis.ok);
    for (const Row& r : rows) {
      const Outcome o = Develop(run.list, r.column);
      EXPECT_EQ(o.prunedAt, r.prunedAt) << r.column << ": " << r.why;
      EXPECT_EQ(o.accepted, r.accepted) << r.column << ": " << r.why;
      const Outcome a = Develop(analysis.list, r.column);
      EXPECT_TRUE(a.accepted && a.prunedAt == 0) << r.column;
      CCondizione* c = analysis.list.At(0);
      EXPECT_EQ(rawScore_ ? c->GetScore() : c->GetScoreClass(), r.score) << r.column << ": " << r.why;
      EXPECT_EQ(c->Passed(), r.accepted ? 1u : 0u) << r.column << ": " << r.why;
    }
  }

  // Every column whose first `free` matches take each sign and whose other
  // matches hold `rest`: the verdict through the pruning list and the score
  // under the analysis flag must be the reference's. With a name, the list
  // may hold other conditions and the named one's GetScore is compared.
  void BruteForce(int free, const std::string& rest, const Reference& ref,
                  const uint8_t* mask = nullptr, const char* name = nullptr) {
    Loaded run(doc_, kListStatistical, mask);
    ASSERT_TRUE(run.ok) << run.list.ErrorBits();
    Loaded analysis(doc_, kListStatistical, mask, kFlagAnalysisKind);
    ASSERT_TRUE(analysis.ok);
    int total = 1;
    for (int i = 0; i < free; ++i) total *= 3;
    int failures = 0;
    for (int n = 0; n < total && failures < 5; ++n) {
      std::string column = rest;
      int col[13];
      for (int m = 0, v = n; m < 13; ++m) {
        if (m < free) {
          column[m] = "1X2"[v % 3];
          v /= 3;
        }
        col[m] = SignIndex(column[m]);
      }
      const auto [score, ok] = ref(col);
      const Outcome o = Develop(run.list, column);
      Develop(analysis.list, column);
      CCondizione* c = name ? analysis.list.FindByName(name) : analysis.list.At(0);
      ASSERT_NE(c, nullptr);
      const int got = name ? c->GetScore() : c->GetScoreClass();
      if (o.accepted != ok || got != score) ++failures;
      EXPECT_EQ(o.accepted, ok) << column;
      EXPECT_EQ(got, score) << column;
      EXPECT_EQ(c->Passed(), ok ? 1u : 0u) << column;
    }
  }

  // Loads the document expecting the condition to be refused as unreadable.
  void ExpectUnreadable() {
    Loaded l(doc_);
    EXPECT_FALSE(l.ok);
    EXPECT_NE(l.list.ErrorBits() & kErrCondition, 0u);
  }

  static bool Accepts(uint8_t b) {
    return b == 1 || b == '*' || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
  }

  // Rows hold GetScore rather than the score class (the kinds judged by
  // ranges, whose class is a range's index).
  bool rawScore_ = false;
  ScratchDir dir_;
  SystemDoc doc_{dir_.File("sistema.tsd")};
};

// The titles of a condition's box rows in order, then its "Link" and "Tra"
// rows and no row after them.
inline void ExpectBoxTitles(CCondizione& c, const std::vector<const char*>& titles) {
  const int n = static_cast<int>(titles.size());
  for (int i = 0; i < n; ++i) {
    CondBoxRowRec row{};
    ASSERT_EQ(c.GetBox(row, i, 0), 1) << i;
    EXPECT_STREQ(row.title, titles[size_t(i)]) << i;
  }
  CondBoxRowRec row{};
  EXPECT_EQ(c.GetBox(row, n + 1, 0), 1);
  EXPECT_EQ(c.GetBox(row, n + 2, 0), 0);
}

}  // namespace ternacore::test

#endif
