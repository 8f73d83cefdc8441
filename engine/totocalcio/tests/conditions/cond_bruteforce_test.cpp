// The level-by-level development of a list against a direct scoring of the
// complete columns, over every column of small prognoses with random
// conditions: pruning must never refuse a column the conditions accept, and
// the scores on the complete column must be the ones the rules give.
#include "conditions/composita.h"
#include "cond_fixture.h"
#include "conditions/kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace ternacore {
namespace {

using test::Bytes;

// Linear congruential generator with its whole state in one word, so a seed replays the same
// model. Each draw moves that state: adding, dropping or reordering a draw changes everything that
// follows for the seed.
class Rng {
 public:
  explicit Rng(uint32_t seed) : x_(seed) {}
  uint32_t Next() {
    x_ = x_ * 1103515245u + 12345u;
    // Takes 15 bits from the upper half, 0 to 32767, because the low bits of such a generator
    // repeat in short cycles.
    return (x_ >> 16) & 0x7FFF;
  }
  // n must be above zero because it is the divisor; the result runs from 0 to n - 1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint32_t x_;
};

// One condition as the model sees it.
struct Rule {
  int kind = 0;
  std::string name;
  uint16_t state = 1;
  // Raw letter for each score from 0 to 13, in the same form as it is written to the document.
  uint8_t rec[14] = {};
  // A score with its letters for longest runs of 1 to 13; run n sits at index n - 1.
  std::vector<std::pair<int16_t, std::array<uint8_t, 13>>> pcons;
  bool runs = true;
  bool sets[13][3] = {};  // 101: the signs of each match
  bool asked[13] = {};    // 101: matches with a sign; 102/118: chosen
  int sign = 0;
  std::vector<std::array<uint8_t, 13>> fileCols;  // 123: sign masks
  std::vector<int> members;                       // composites: indexes of rules
  struct Range {
    uint8_t letter;
    int from, to;
  };
  std::vector<Range> ranges;
  // Set when a Link holds this rule. Its refusal then only lowers the Link's count, so Column does
  // not let it refuse by itself.
  bool linkMember = false;
};

bool Accepts(uint8_t b) { return b == 1 || b == '*' || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Judges the longest run within a score. A run of 0 passes whatever the letters say, which also
// keeps the index from becoming -1.
bool SecondLevel(const Rule& s, int score, int run) {
  for (const auto& [sc, codes] : s.pcons)
    if (sc == score) return run == 0 || Accepts(codes[run - 1]);
  // A score without an entry falls back on its first-level letter, which the caller requires
  // anyway, so it passes. This lets a 102 or 123 with no entries be judged with runs switched on.
  return Accepts(s.rec[score]);
}

// Judges from the complete column alone, rescanning all 13 matches on each call and keeping
// nothing in between, so no state carried from level to level can influence the expected result.
struct Model {
  std::vector<Rule> rules;
  bool mask[13] = {};

  // Score and verdict of rule i on a single column (sign indexes).
  std::pair<int, bool> Judge(size_t i, const int* col) const {
    const Rule& s = rules[i];
    auto conditioned = [&](auto hit, bool runs, const bool* asked) {
      int count = 0, run = 0, longest = 0;
      for (int m = 0; m < 13; ++m) {
        // A match left out by the mask, or not asked, neither counts nor breaks a run: hits on
        // matches 1 and 3 with 2 masked give a run of 2.
        if (!asked[m] || mask[m]) continue;
        if (hit(m)) {
          ++count;
          longest = std::max(longest, ++run);
        } else {
          run = 0;
        }
      }
      // The count is at most 13, so it stays inside the 14 letters.
      const bool ok = Accepts(s.rec[count]) && (!runs || SecondLevel(s, count, longest));
      return std::pair<int, bool>(count, ok);
    };
    switch (s.kind) {
      case 101:
        return conditioned([&](int m) { return s.sets[m][col[m]]; }, s.runs, s.asked);
      case 102:
        return conditioned([&](int m) { return col[m] == s.sign; }, true, s.asked);
      // The score is the largest distance between neighbouring hits, measured in asked and
      // unmasked matches only. Hits at steps 0, 2 and 3 give distances 2 and 1, so the score is 2;
      // fewer than two hits give 0.
      case 118: {
        int last = -1, step = 0, longest = 0;
        for (int m = 0; m < 13; ++m) {
          if (!s.asked[m] || mask[m]) continue;
          if (col[m] == s.sign) {
            if (last >= 0) longest = std::max(longest, step - last);
            last = step;
          }
          ++step;
        }
        return {longest, Accepts(s.rec[longest])};
      }
      // Every file column has to pass on its own, and one refusal settles the rule. With no file
      // columns the loop is empty and the rule accepts with score 1.
      case 123: {
        bool all[13];
        std::fill(std::begin(all), std::end(all), true);
        for (const auto& fc : s.fileCols)
          if (!conditioned([&](int m) { return ((fc[m] >> col[m]) & 1) != 0; }, true, all).second)
            return {0, false};
        return {1, true};
      }
      // A Link (113) counts its accepting members, while a Tra (112) adds up their scores; a
      // refusing member contributes nothing to either. The recursion ends because RandomModel
      // gives a Link only simple members and a Tra at most one Link besides those.
      default: {
        int64_t v = 0;
        for (int m : s.members) {
          const auto [score, ok] = Judge(size_t(m), col);
          if (ok) v += s.kind == 113 ? 1 : score;
        }
        bool ok = false;
        // One accepting range that holds the value is enough, even if a refusing range holds it
        // too.
        for (const auto& r : s.ranges)
          if (Accepts(r.letter) && r.from <= v && v <= r.to) ok = true;
        return {static_cast<int>(v), ok};
      }
    }
  }

  bool Column(const int* col) const {
    for (size_t i = 0; i < rules.size(); ++i) {
      if (rules[i].state != 1 || rules[i].linkMember) continue;
      if (!Judge(i, col).second) return false;
    }
    return true;
  }
};

// Stores the low byte first, so 258 becomes the bytes 2, 1.
void Put16(Bytes& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The two refusing bytes, 0 and blank, are both produced so that the reader meets each of them.
uint8_t RandomCode(Rng& r, int acceptPercent) {
  static const uint8_t letters[] = {1, '*', 'A', 'c', 'E'};
  if (!r.Chance(acceptPercent)) return r.Chance(50) ? 0 : ' ';
  return letters[r.Below(5)];
}

// Accepted scores, and for the kinds with a second level either one or two
// random "PCons" entries or, so that the run bounds bind, one for every
// accepted score.
void RandomScores(Rng& r, Rule& s, bool pcons) {
  // In the full case fewer scores are accepted, but each accepted one gets its own run letters, so
  // none passes without a run check.
  const bool full = pcons && r.Chance(40);
  for (uint8_t& b : s.rec) b = RandomCode(r, full ? 30 : 55);
  if (!pcons) return;
  // The letters are drawn before the duplicate test, so a repeated score still uses up 13 draws.
  // Scores stay unique, and SecondLevel can stop at its first match.
  auto add = [&](int16_t score) {
    std::array<uint8_t, 13> codes;
    for (uint8_t& b : codes) b = RandomCode(r, 50);
    for (const auto& p : s.pcons)
      if (p.first == score) return;
    s.pcons.emplace_back(score, codes);
  };
  if (full) {
    for (int16_t score = 0; score < 14; ++score)
      if (Accepts(s.rec[score])) add(score);
    return;
  }
  const int n = 1 + r.Below(2);
  for (int k = 0; k < n; ++k) add(static_cast<int16_t>(r.Below(14)));
}

// Turns a rule into the binary element the loader reads, plus its items. Offsets and sizes here
// must match the loader's layout; the model never reads these bytes, so a slip shows up as a
// disagreement in the test.
void WriteRule(test::SystemDoc& doc, const Rule& s, const Model& model, const std::string& dir) {
  Bytes pcons;
  for (const auto& [score, codes] : s.pcons) {
    // One entry is 15 bytes: two for the score, then the 13 run letters.
    Bytes e(15, 0);
    Put16(e, 0, score);
    std::memcpy(e.data() + 2, codes.data(), 13);
    pcons.insert(pcons.end(), e.begin(), e.end());
  }
  const int npcons = static_cast<int>(s.pcons.size());
  Bytes data;
  std::string kind = KindName(s.kind);
  switch (s.kind) {
    case 101:
      // 57 bytes: state, entry count, 14 score letters and 3 sign slots for each of 13 matches.
      data.assign(57, 0);
      Put16(data, 2, s.runs ? npcons : 0);
      std::memcpy(data.data() + 4, s.rec, 14);
      for (int m = 0; m < 13; ++m) {
        // k packs the chosen signs to the front of the three slots: signs 0 and 2 are stored as 1,
        // 4, 0.
        int k = 0;
        static const uint8_t value[3] = {1, 2, 4};
        for (int g = 0; g < 3; ++g)
          if (s.sets[m][g]) data[18 + 3 * m + k++] = value[g];
      }
      break;
    case 102:
      data.assign(33, 0);
      Put16(data, 2, s.sign);
      Put16(data, 4, npcons);
      std::memcpy(data.data() + 6, s.rec, 14);
      for (int m = 0; m < 13; ++m) data[20 + m] = s.asked[m];
      break;
    case 118:
      data.assign(31, 0);
      Put16(data, 2, s.sign);
      std::memcpy(data.data() + 4, s.rec, 14);
      for (int m = 0; m < 13; ++m) data[18 + m] = s.asked[m];
      break;
    case 123: {
      const std::string file = dir + "/" + s.name + ".tcf";
      std::vector<TotocalcioColRec> cols;
      for (const auto& fc : s.fileCols) {
        TotocalcioColRec c;
        PackSigns(fc.data(), c);
        cols.push_back(c);
      }
      test::WriteColumnFile(file, cols);
      // The path fills the 256 bytes from offset 22 and must leave room for a closing zero.
      data.assign(278, 0);
      Put16(data, 2, npcons);
      std::memcpy(data.data() + 8, s.rec, 14);
      std::memcpy(data.data() + 22, file.data(), file.size());
      break;
    }
    default: {
      data.assign(6, 0);
      Put16(data, 2, static_cast<int>(s.members.size()));
      Put16(data, 4, static_cast<int>(s.ranges.size()));
      Bytes paths, ranges;
      for (int m : s.members) {
        // Each member is a zero-padded field of 255 bytes holding kind, backslash and element
        // name, for example the kind's name followed by "\1.101".
        Bytes p(255, 0);
        const std::string path = std::string(KindName(model.rules[m].kind)) + "\\" + model.rules[m].name;
        std::memcpy(p.data(), path.data(), path.size());
        paths.insert(paths.end(), p.begin(), p.end());
      }
      for (const auto& r : s.ranges) {
        // 32 bytes for each range: the letter, then up to 31 of text, "4" when both ends are equal
        // and "2-6" otherwise.
        Bytes e(32, 0);
        e[0] = r.letter;
        const std::string text =
            r.from == r.to ? std::to_string(r.from) : std::to_string(r.from) + "-" + std::to_string(r.to);
        std::memcpy(e.data() + 1, text.data(), text.size());
        ranges.insert(ranges.end(), e.begin(), e.end());
      }
      Put16(data, 0, s.state);
      doc.Element(kind, s.name, data);
      doc.Item(kind + "\\" + s.name + "\\" + kind, paths);
      doc.Item(kind + "\\" + s.name + "\\Range", ranges);
      return;
    }
  }
  // Written after the switch because each case's assign clears the buffer.
  Put16(data, 0, s.state);
  doc.Element(kind, s.name, data);
  if (npcons) doc.Item(kind + "\\" + s.name + "\\PCons", pcons);
}

// Draws 2 to 4 simple rules and then perhaps a Link and a Tra over them. Composites come last in
// the vector, so member indexes stay valid and members are written to the document before the
// composites naming them.
Model RandomModel(Rng& r) {
  Model model;
  for (bool& m : model.mask) m = r.Chance(8);
  const int n = 2 + r.Below(3);
  static const int kinds[] = {101, 101, 102, 118, 123};
  for (int i = 0; i < n; ++i) {
    Rule s;
    s.kind = kinds[r.Below(5)];
    s.name = std::to_string(i + 1) + "." + std::to_string(s.kind);
    // State 2 takes no part in the verdict and is kept out of composites, but the analysis pass
    // still checks its score.
    if (r.Chance(15)) s.state = 2;
    switch (s.kind) {
      case 101:
        s.runs = r.Chance(50);
        for (int m = 0; m < 13; ++m) {
          if (r.Chance(35)) continue;
          // 1 to 6 as a bit mask: an asked match has at least one sign and never all three. 5
          // gives signs 0 and 2.
          const int bits = 1 + r.Below(6);
          for (int g = 0; g < 3; ++g) s.sets[m][g] = (bits >> g) & 1;
          s.asked[m] = true;
        }
        RandomScores(r, s, s.runs);
        break;
      case 102:
      case 118:
        s.sign = r.Below(3);
        for (bool& c : s.asked) c = r.Chance(70);
        RandomScores(r, s, s.kind == 102);
        break;
      case 123: {
        const int cols = r.Below(3);
        for (int c = 0; c < cols; ++c) {
          std::array<uint8_t, 13> fc;
          // 1 to 7, so no match of a file column is left without a sign.
          for (uint8_t& m : fc) m = static_cast<uint8_t>(1 + r.Below(7));
          s.fileCols.push_back(fc);
        }
        RandomScores(r, s, r.Chance(50));
        break;
      }
    }
    model.rules.push_back(s);
  }
  // Composites over the enabled conditions; a Tra may take the Link too.
  std::vector<int> enabled;
  for (int i = 0; i < n; ++i)
    if (model.rules[i].state == 1) enabled.push_back(i);
  int link = -1;
  if (enabled.size() >= 2 && r.Chance(60)) {
    Rule s;
    s.kind = 113;
    s.name = "50.113";
    for (int i : enabled)
      if (r.Chance(70)) {
        s.members.push_back(i);
        // Flagging here is consistent with the push below: a flag is set only if the member list
        // is not empty, and then the Link is added.
        model.rules[i].linkMember = true;
      }
    if (!s.members.empty()) {
      const int from = r.Below(int(s.members.size()) + 1);
      // The upper end may exceed the number of members. Letter 0 makes the range refuse, so
      // without the second range the Link refuses every column.
      s.ranges.push_back({uint8_t(r.Chance(80) ? 'b' : 0), from, from + r.Below(3)});
      if (r.Chance(30)) s.ranges.push_back({'*', 0, 0});
      link = int(model.rules.size());
      model.rules.push_back(s);
    }
  }
  if (!enabled.empty() && r.Chance(60)) {
    Rule s;
    s.kind = 112;
    s.name = "60.112";
    for (int i : enabled)
      if (r.Chance(60)) s.members.push_back(i);
    if (link >= 0 && r.Chance(50)) s.members.push_back(link);
    if (!s.members.empty()) {
      const int from = r.Below(12);
      s.ranges.push_back({'*', from, from + r.Below(20)});
      if (r.Chance(30)) s.ranges.push_back({'C', 0, 2});
      model.rules.push_back(s);
    }
  }
  return model;
}

// Every column of the prognosis in development order, each with the list's
// verdict; a pruned node gives all its columns as refused.
void Walk(CCondLista& list, const int (*signs)[3], const int* nsigns, int level, int* col,
          const std::function<void(const int*, bool)>& leaf) {
  for (int k = 0; k < nsigns[level - 1]; ++k) {
    col[level - 1] = signs[level - 1][k];
    if (!list.AskLevel(col[level - 1], level)) {
      // Lists all columns below a refused node without asking the list again, so a wrong refusal
      // is compared column by column. At level 13 nothing is left to fill, and rest calls leaf
      // once.
      std::function<void(int)> rest = [&](int l) {
        if (l > 13) return leaf(col, false);
        for (int j = 0; j < nsigns[l - 1]; ++j) {
          col[l - 1] = signs[l - 1][j];
          rest(l + 1);
        }
      };
      rest(level + 1);
      col[level - 1] = signs[level - 1][k];
      continue;
    }
    // The complete-column step is asked only after all 13 levels have accepted.
    if (level == 13) leaf(col, list.AskComplete() == 1);
    else Walk(list, signs, nsigns, level + 1, col, leaf);
  }
}

// Each seed writes one random model to a document and develops it twice: plainly, comparing
// verdicts and scores with Judge, and with the analysis flag, where no column may be refused and
// simple conditions are compared one by one.
TEST(BruteForce, LevelStepsAgreeWithCompleteColumns) {
  int accepted = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    Rng r(seed * 7919u);
    const Model model = RandomModel(r);
    test::ScratchDir dir;
    test::SystemDoc doc(dir.File("s.tsd"));
    for (const Rule& s : model.rules) WriteRule(doc, s, model, dir.path());
    uint8_t mask[16] = {};
    for (int m = 0; m < 13; ++m) mask[m] = model.mask[m];

    // Seven open matches, the others fixed.
    int signs[13][3], nsigns[13];
    int open = 0;
    for (int m = 0; m < 13; ++m) {
      // The second test forces a match open once the remaining ones are all needed: at m = 8 with
      // 2 open, 5 remain and 5 are missing. This guarantees exactly seven. Masked matches can be
      // open too, and their sign must then change nothing.
      const bool isOpen = open < 7 && (r.Chance(55) || 13 - m <= 7 - open);
      if (isOpen) {
        ++open;
        nsigns[m] = 3;
        for (int g = 0; g < 3; ++g) signs[m][g] = g;
      } else {
        nsigns[m] = 1;
        signs[m][0] = r.Below(3);
      }
    }

    for (uint32_t calcFlags : {0u, kFlagAnalysisKind}) {
      test::Loaded l(doc, kListStatistical, mask, calcFlags);
      ASSERT_TRUE(l.ok) << seed << " " << l.list.ErrorBits();
      int columns = 0;
      int col[13];
      // A failed ASSERT inside this callback leaves only the callback; the walk goes on with the
      // next column.
      Walk(l.list, signs, nsigns, 1, col, [&](const int* c, bool got) {
        ++columns;
        std::string text;
        for (int m = 0; m < 13; ++m) text += "1X2"[c[m]];
        if (calcFlags & kFlagAnalysisKind) {
          ASSERT_TRUE(got) << seed << " " << text;
          for (size_t i = 0; i < model.rules.size(); ++i) {
            const Rule& s = model.rules[i];
            // Composites are skipped because their score class is not their score: a Tra can have
            // score 12 and class 0.
            if (s.linkMember || s.kind == 112 || s.kind == 113) continue;
            CCondizione* cond = l.list.FindByName(s.name.c_str());
            ASSERT_NE(cond, nullptr) << s.name;
            const auto [score, ok] = model.Judge(i, c);
            EXPECT_EQ(cond->GetScoreClass(), score) << seed << " " << s.name << " " << text;
            if (s.state == 1) {
              EXPECT_EQ(cond->Passed(), ok ? 1u : 0u) << seed << " " << s.name << " " << text;
            }
          }
          return;
        }
        const bool want = model.Column(c);
        ASSERT_EQ(got, want) << "seed " << seed << " column " << text;
        got ? ++accepted : ++refused;
        // A refused column may have been pruned early, so its conditions need not hold complete
        // scores.
        if (!got) return;
        for (size_t i = 0; i < model.rules.size(); ++i) {
          const Rule& s = model.rules[i];
          // A Link member that has breached is passed over for the rest of the branch, so its
          // score may be partial even on an accepted column.
          if (s.linkMember || s.state != 1) continue;
          CCondizione* cond = l.list.FindByName(s.name.c_str());
          if (!cond) continue;  // a composite that attached nothing
          EXPECT_EQ(cond->GetScore(), model.Judge(i, c).first) << seed << " " << s.name << " " << text;
        }
      });
      // Three signs on seven open matches give 3^7 = 2187 columns, and pruned branches must be
      // counted in full to reach it.
      EXPECT_EQ(columns, 2187) << seed;
    }
  }
  // The random systems both keep and refuse a fair share.
  EXPECT_GT(accepted, 2000);
  // Only the plain pass adds to these counts, out of 80 x 2187 = 174960 columns.
  EXPECT_GT(refused, 2000);
}

}  // namespace
}  // namespace ternacore
