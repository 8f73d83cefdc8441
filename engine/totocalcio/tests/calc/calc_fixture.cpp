/*
 * Supplies calculation tests with input and expected results: it writes prognoses, reducers and
 * archives, and judges columns against rules by plain counting. Signs are held as masks, 1 for
 * '1', 2 for 'X' and 4 for '2'. Singles expands such masks into columns, and Accepted judges a
 * column by the same Rule that RuleData turns into stored bytes. WriteReducer does not make the
 * prognosis folder it writes into; WritePronostico does.
 */
#include "calc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "colonnare.h"
#include "ternacore_archive.h"

#include <registry/registry.h>

namespace ternacore::test {

namespace {

uint8_t Mask(char c) { return c == '1' ? 1 : c == 'X' ? 2 : c == '2' ? 4 : 0; }

// The added space closes the last group; repeated spaces give no empty groups.
std::vector<std::string> Groups(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text + " ") {
    if (c == ' ') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

bool Accepts(char c) { return c != '.' && c != '_'; }

}  // namespace

// Signs keep the order of the text: "X1" as the third group puts 2 and 1 into slots 6 and 7 and
// leaves slot 8 empty. A wrong group count is reported but does not stop the function, hence the
// double bounds.
Bytes Slots(const std::string& text) {
  const std::vector<std::string> g = Groups(text);
  EXPECT_EQ(g.size(), 13u) << text;
  Bytes b(39, 0);
  for (size_t m = 0; m < 13 && m < g.size(); ++m)
    for (size_t s = 0; s < 3 && s < g[m].size(); ++s) b[3 * m + s] = Mask(g[m][s]);
  return b;
}

void WritePronostico(SystemDoc& doc, const std::string& name, const std::string& groups,
                     const Bytes& sections) {
  if (!doc.Exists("Pronostici")) doc.Folder("Pronostici");
  const std::string dir = "Pronostici\\" + name;
  doc.Folder(dir);
  Bytes info(35, 0);
  info[0] = 2;
  std::memcpy(info.data() + 4, "Pronostico", 10);
  doc.Item(dir + "\\Info", info);
  doc.Item(dir + "\\Pronostico", Slots(groups));
  if (!sections.empty()) doc.Item(dir + "\\Sezioni", sections);
}

void WriteReducer(SystemDoc& doc, const std::string& name, int section,
                  const std::vector<int>& doubles, const std::vector<int>& triples,
                  const std::vector<std::vector<uint8_t>>& columns, uint32_t count8,
                  uint32_t magic) {
  const std::string dir = "Pronostici\\" + name;
  // Doubles start at byte 0 and triples at byte 13, with 0xFF in unused places, so neither list
  // may exceed 13 entries.
  Bytes adat(26, 0xFF);
  for (size_t k = 0; k < doubles.size(); ++k) adat[k] = static_cast<uint8_t>(doubles[k]);
  for (size_t k = 0; k < triples.size(); ++k) adat[13 + k] = static_cast<uint8_t>(triples[k]);
  doc.Item(dir + "\\Adat" + std::to_string(section), adat);
  uint8_t user[12] = {};
  const uint32_t d = static_cast<uint32_t>(doubles.size()),
                 t = static_cast<uint32_t>(triples.size());
  std::memcpy(user + 4, &d, 4);
  std::memcpy(user + 8, &t, 4);
  const std::string item = dir + "\\Rid" + std::to_string(section);
  CColonnareItem f(item.c_str(), doc.handle(), magic);
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure.
  ASSERT_TRUE(f.Create(user, sizeof user));
  ASSERT_TRUE(f.Open());
  for (const auto& c : columns) {
    // A column shorter than 13 signs is filled up with zeros; a longer one would overrun the
    // array.
    uint8_t signs[13] = {};
    std::copy(c.begin(), c.end(), signs);
    TotocalcioColRec rec;
    PackSigns(signs, rec);
    ASSERT_TRUE(f.Append(rec));
  }
  if (count8) f.SetTotalCount(count8);
  ASSERT_TRUE(f.Close());
}

// The last match changes fastest. Masks 3 and 6 on two matches and single signs elsewhere give 2 *
// 2 = 4 columns; a zero mask anywhere gives none.
std::vector<Signs> Singles(const Signs& masks) {
  std::vector<Signs> out;
  Signs cur{};
  auto walk = [&](auto& self, int m) -> void {
    if (m == 13) {
      out.push_back(cur);
      return;
    }
    for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}}) {
      if (!(masks[m] & bit)) continue;
      cur[m] = bit;
      self(self, m + 1);
    }
  };
  walk(walk, 0);
  return out;
}

// A column must pass all the rules, so an empty list accepts it. A non-zero mask entry takes that
// match out of the scoring.
bool Accepted(const std::vector<Rule>& rules, const Signs& column, const uint8_t* mask) {
  for (const Rule& r : rules) {
    int score = 0;
    // The score is the widest distance between successive hits, counted in chosen, unmasked
    // matches: hits at steps 0, 3 and 4 score 3, and fewer than two hits score 0.
    if (r.kind == 118) {
      int last = -1, step = 0;
      for (int m = 0; m < 13; ++m) {
        if (!r.chosen[m] || (mask && mask[m])) continue;
        // The shift turns the masks 1, 2 and 4 into the sign numbers 0, 1 and 2.
        if ((column[m] >> 1) == r.sign) {
          if (last >= 0) score = std::max(score, step - last);
          last = step;
        }
        ++step;
      }
    } else {
      for (int m = 0; m < 13; ++m) {
        if (mask && mask[m]) continue;
        if (r.kind == 101 && r.sets[m] && (r.sets[m] & column[m])) ++score;
        if (r.kind == 102 && r.chosen[m] && (column[m] >> 1) == r.sign) ++score;
      }
    }
    // The score picks the code, so codes needs an entry for each reachable score, up to 13 when
    // all matches count.
    if (!Accepts(r.codes[static_cast<size_t>(score)])) return false;
  }
  return true;
}

Bytes RuleData(const Rule& r) {
  std::string chosen, column;
  for (int m = 0; m < 13; ++m) {
    chosen += r.chosen[m] ? 'x' : '.';
    std::string g;
    if (r.sets[m] & 1) g += '1';
    if (r.sets[m] & 2) g += 'X';
    if (r.sets[m] & 4) g += '2';
    column += (m ? " " : "") + (g.empty() ? std::string("-") : g);
  }
  switch (r.kind) {
    case 101:
      return Data101(1, 0, r.codes, column);
    case 102:
      return Data102(1, static_cast<uint16_t>(r.sign), 0, r.codes, chosen);
    default:
      return Data118(1, static_cast<uint16_t>(r.sign), r.codes, chosen);
  }
}

// A mask of several signs also prints as '-', like an empty one.
std::string Text(const Signs& s) {
  std::string t;
  for (uint8_t m : s) t += m == 1 ? '1' : m == 2 ? 'X' : m == 4 ? '2' : '-';
  return t;
}

// A document that cannot be opened answers false too, so false alone does not show that the
// document exists.
bool DocHasItem(const std::string& docPath, const std::string& item) {
  const uint32_t doc = OpenXFile(docPath.c_str(), 1, 0);
  if (!doc) return false;
  ItemHandle h{};
  const bool found = OpenItem(doc, item.c_str(), 0, &h) == 1;
  if (found) CloseItem(&h);
  CloseXFile(doc);
  return found;
}

void WriteArchive(const std::string& path, const std::vector<Draw>& draws) {
  Bytes bytes(draws.size() * sizeof(TotocalcioStoricoRec));
  for (size_t i = 0; i < draws.size(); ++i) {
    TotocalcioStoricoRec r{};
    r.contest = draws[i].contest;
    r.year = draws[i].year;
    r.series = 'A';
    ASSERT_EQ(std::strlen(draws[i].signs), 13u);
    std::memcpy(r.signs, draws[i].signs, 13);
    std::memcpy(bytes.data() + i * sizeof r, &r, sizeof r);
  }
  WriteBytes(path, bytes);
}

// Writes the value ReadStoricoPath looks up; the length includes the closing zero. It stays set
// for the user until replaced.
void SetStoricoPath(const std::string& path) {
  registry::Key key;
  ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                "Software\\Ardeno\\Ternal\\1.0\\Directory", key),
            registry::kOk);
  ASSERT_EQ(registry::setValue(key, "Storico", registry::kRegSz, path.c_str(),
                               static_cast<uint32_t>(path.size() + 1)),
            registry::kOk);
}

int ThreadCount() {
  // A sanitizer starts a thread of its own at the first thread created: let
  // that happen before counting, so the count compares like with like.
  static const bool warmed = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)warmed;
  int n = 0;
  // Linux lists one entry per live thread here, the caller's included.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// A file that cannot be opened reads as empty.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace ternacore::test
