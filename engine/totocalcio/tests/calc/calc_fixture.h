// System documents with a prognosis for the calculation tests, and a direct
// filter of the conditions used there.
#ifndef TERNACORE_CALC_FIXTURE_H
#define TERNACORE_CALC_FIXTURE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cond_fixture.h"

namespace ternacore::test {

using Signs = std::array<uint8_t, 13>;

// Sign slots from 13 groups in slot order ("X2" gives slots X, 2, empty).
Bytes Slots(const std::string& groups);
// A prognosis folder "Pronostici\<name>" with "Info" and "Pronostico", and
// "Sezioni" when sections is not empty (13 bytes).
void WritePronostico(SystemDoc& doc, const std::string& name, const std::string& groups,
                     const Bytes& sections = {});
// "Adat<n>" and the reducer item "Rid<n>": doubles and triples are match
// indexes; each column gives the reducer masks of its positions.
void WriteReducer(SystemDoc& doc, const std::string& name, int section,
                  const std::vector<int>& doubles, const std::vector<int>& triples,
                  const std::vector<std::vector<uint8_t>>& columns, uint32_t count8 = 0,
                  uint32_t magic = 0x8010ACCAu);

// The single columns of 13 masks in development order (match 13 fastest,
// signs 1, X, 2).
std::vector<Signs> Singles(const Signs& masks);

// What the conditions of these tests accept, judged on a whole column of
// sign indexes; masked matches are left out.
struct Rule {
  int kind = 0;
  int sign = 0;           // 102, 118
  bool chosen[13] = {};   // 102, 118: asked matches; 101: matches with a sign
  uint8_t sets[13] = {};  // 101: masks
  std::string codes;      // 14 characters, score 0 first
};
bool Accepted(const std::vector<Rule>& rules, const Signs& column, const uint8_t* mask);
// The "Data" item of a rule as the host writes it.
Bytes RuleData(const Rule& rule);

std::string Text(const Signs& signs);

// What one direct run of a calculation left: its set-up, the run, the info
// words, the error bits and the columns of its set.
struct RunOutcome {
  bool init = false;
  bool run = false;
  uint32_t errors = 0;
  int32_t info[8] = {};
  std::vector<Signs> columns;
};

// Whether a closed document holds the item.
bool DocHasItem(const std::string& docPath, const std::string& item);

// A Totocalcio archive of draws: contest, year and 13 signs ("1X2").
struct Draw {
  int16_t contest;
  int16_t year;
  const char* signs;
};
void WriteArchive(const std::string& path, const std::vector<Draw>& draws);

// "Directory" "Storico" of the Totocalcio settings.
void SetStoricoPath(const std::string& path);

// The threads of this process now: a worker that was joined is gone.
int ThreadCount();
// A file's bytes, or "" when it cannot be read.
std::string FileBytes(const std::string& path);

}  // namespace ternacore::test

#endif
