/*
 * Builds results-check files through Docstore and scores columns by brute force, so that searches
 * can be checked against a slower, independent count. WriteSpoglio creates the file and hands each
 * system to WriteSystem, which puts a 128-byte header before the records that RecordOf encodes.
 * SinglePoints starts from the same Col values but never reads the stored records, so an encoding
 * error cannot hide in both results.
 */
#include "fixture.h"

#include "checker/quintcore_api.h"
#include "docstore.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <fstream>
#include <iterator>

namespace ctest {
namespace {

// Low byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Every choice of k of the values, each a sorted vector.
void choose(const std::vector<uint8_t>& v, size_t k, size_t from, std::vector<uint8_t>& cur,
            std::vector<std::vector<uint8_t>>& out) {
  // With fewer than k values this is never reached, so out stays empty; ten values with k = 8 give
  // 45 choices.
  if (cur.size() == k) {
    out.push_back(cur);
    return;
  }
  for (size_t i = from; i < v.size(); ++i) {
    cur.push_back(v[i]);
    choose(v, k, i + 1, cur, out);
    cur.pop_back();
  }
}

}  // namespace

std::vector<uint8_t> RecordOf(const checker::Game& game, const Col& c) {
  std::vector<uint8_t> r(game.recordSize, 0);
  if (game.id == checker::GameId::Totogol) {
    if (c.values.size() <= 14) {
      std::vector<uint8_t> list = c.values;
      // The encoder receives no length, so a zero ends the list.
      list.push_back(0);
      TotogolColRec col{};
      checker::Quintcore().encodeCol(list.data(), &col);
      std::memcpy(r.data(), col.bytes, 5);
    } else {
      // More numbers than the engine's encoder takes: a damaged record.
      uint32_t mask = 0;
      // Number n takes bit n - 1, so values must lie between 1 and 32; the fifth byte stays zero.
      for (uint8_t n : c.values) mask |= 1u << (n - 1);
      put32(r.data(), mask);
    }
  } else {
    uint8_t signs[13] = {};
    for (size_t m = 0; m < 13 && m < c.values.size(); ++m) signs[m] = c.values[m];
    game.encodeWinning(signs, r.data());
  }
  // Set after encoding, since the bit belongs to the finished record.
  if (c.annulled) game.setAnnulled(r.data(), true);
  return r;
}

bool WriteSystem(const checker::Game& game, uint32_t file, const std::string& contest, const SystemDef& s) {
  std::vector<uint8_t> bytes(128, 0);
  // A count given by the test may disagree with the records that follow.
  const uint32_t count = s.count < 0 ? uint32_t(s.columns.size()) : uint32_t(s.count);
  put32(&bytes[0], game.magic);
  put32(&bytes[4], 1);
  if (game.id == checker::GameId::Totogol) {
    put32(&bytes[8], count);
    put32(&bytes[12], count);
    put32(&bytes[16], 8);
  } else {
    put32(&bytes[8], count * 3);  // a total the walk must never use
    put32(&bytes[12], 13);
    put32(&bytes[16], count);
  }
  put32(&bytes[52], uint32_t(s.contest));
  put32(&bytes[56], uint32_t(s.perSlip));
  // Shorter dates stay zero-padded; one of 16 bytes or more fills the field without a terminator.
  std::memcpy(&bytes[60], s.date.data(), std::min<size_t>(s.date.size(), 16));
  for (const Col& c : s.columns) {
    const std::vector<uint8_t> r = RecordOf(game, c);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  const std::string path = contest + "\\" + s.name;
  return CreateItem(file, path.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr) == 1;
}

std::vector<uint8_t> Teams(const checker::Game& game) {
  std::vector<uint8_t> t(game.teamsSize, 0);
  for (int m = 0; m < game.matches; ++m) {
    const std::string home = "Casa " + std::to_string(m + 1);
    const std::string away = "Ospite " + std::to_string(m + 1);
    // Each match takes 40 bytes, two zero-padded names of 20: match 2 has its home team at 40 and
    // its away team at 60.
    std::memcpy(&t[size_t(40 * m)], home.data(), home.size());
    std::memcpy(&t[size_t(40 * m + 20)], away.data(), away.size());
  }
  return t;
}

bool WriteSpoglio(const checker::Game& game, const std::string& path, const std::vector<ContestDef>& contests,
                  uint32_t magic) {
  const uint32_t file = CreateXFile(path.c_str());
  if (file == 0) return false;
  uint8_t m[4];
  put32(m, magic ? magic : game.magic);
  bool ok = CreateItem(file, "Magic", m, 4, nullptr) == 1;
  for (const ContestDef& c : contests) {
    // After the first failure the remaining writes are skipped.
    ok = ok && CreateFolder(file, c.name.c_str(), nullptr) == 1;
    if (c.teams) {
      const std::vector<uint8_t> t = Teams(game);
      ok = ok && CreateItem(file, (c.name + "\\Squadre").c_str(), t.data(), uint32_t(t.size()), nullptr) == 1;
    }
    for (const SystemDef& s : c.systems) ok = ok && WriteSystem(game, file, c.name, s);
  }
  // The close comes first in the test so that the handle is released even when a write failed.
  return CloseXFile(file) == 1 && ok;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int> SinglePoints(const checker::Game& game, const Col& c, const std::vector<uint8_t>& winning) {
  std::vector<int> out;
  if (game.id == checker::GameId::Totogol) {
    std::vector<std::vector<uint8_t>> singles;
    std::vector<uint8_t> cur;
    choose(c.values, 8, 0, cur, singles);
    for (const auto& s : singles) {
      int p = 0;
      for (uint8_t n : s)
        for (uint8_t w : winning)
          if (w != 0 && w == n) ++p;
      out.push_back(p);
    }
    return out;
  }
  // Totocalcio: every choice of one sign per match.
  std::vector<int> partial{0};
  // Each match multiplies the list by its number of signs: mask 3 against winning flag 1 turns {0}
  // into {1, 0}. A zero mask empties it, and a void flag of 8 adds no point.
  for (int m = 0; m < 13; ++m) {
    std::vector<int> next;
    for (int p : partial)
      for (uint8_t sign : {1, 2, 4})
        if (c.values[size_t(m)] & sign) next.push_back(p + ((winning[size_t(m)] & sign) ? 1 : 0));
    partial = std::move(next);
  }
  return partial;
}

QStringList TempDir::leftovers() const {
  return QDir(dir_.path()).entryList(QStringList{QStringLiteral("TTL*")}, QDir::Files | QDir::Hidden);
}

}  // namespace ctest
