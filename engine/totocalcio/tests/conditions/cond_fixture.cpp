/*
 * Builds condition records byte by byte, stores them in a document, loads that document into a
 * condition list and plays single columns through it. The Data, PCons and item builders return
 * plain buffers, and SystemDoc writes them under the open document handle it owns. Loaded then
 * reads through that same handle, so the document must outlive the load. Develop drives the loaded
 * list level by level. Helpers that return a value report trouble with EXPECT and carry on, so one
 * bad input can show up as several failures.
 */
#include "cond_fixture.h"

#include "colonnare.h"
#include "conditions/kinds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ternacore::test {

namespace {

// Low byte first whatever the host order; at() throws if the field would run past the record.
void Put16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

uint8_t CodeByte(char c) {
  if (c == '.') return 0;
  if (c == '*') return 1;
  if (c == '_') return ' ';
  return static_cast<uint8_t>(c);
}

// A wrong length fails the test but still fills what fits; any character other than "x" counts as
// not chosen.
void PutChosen(Bytes& b, size_t at, const std::string& chosen) {
  EXPECT_EQ(chosen.size(), 13u) << chosen;
  for (size_t m = 0; m < 13 && m < chosen.size(); ++m) b.at(at + m) = chosen[m] == 'x' ? 1 : 0;
}

}  // namespace

// Short text leaves the remaining scores at 0, so "***" accepts scores 0 to 2 and refuses 3 to 13.
Bytes Codes(const std::string& text) {
  Bytes b(14, 0);
  for (size_t i = 0; i < 14 && i < text.size(); ++i) b[i] = CodeByte(text[i]);
  return b;
}

// Layout: state at 0, pcons at 2, 14 codes at 4..17, then three sign bytes per match from 18,
// which ends at 18 + 39 = 57.
Bytes Data101(uint16_t state, int16_t pcons, const std::string& codes, const std::string& column) {
  Bytes b(57, 0);
  Put16(b, 0, state);
  Put16(b, 2, static_cast<uint16_t>(pcons));
  const Bytes c = Codes(codes);
  std::copy(c.begin(), c.end(), b.begin() + 4);
  size_t m = 0, k = 0;
  bool inGroup = false;
  for (char ch : column) {
    if (ch == ' ') {
      // Only a space that closes a group moves to the next match, so repeated or leading spaces
      // are harmless.
      if (inGroup) ++m;
      inGroup = false;
      k = 0;
      continue;
    }
    // A "-" opens a group too: the match is counted while its three bytes stay 0.
    inGroup = true;
    if (m >= 13 || ch == '-') continue;
    // Signs are stored as 1, 2 and 4. In "1 X2" the "2" has m = 1 and k = 1, so byte 22 becomes 4.
    // A group must not exceed three signs, or it would run into the next match.
    b.at(18 + 3 * m + k++) = ch == '1' ? 1 : ch == 'X' ? 2 : 4;
  }
  // The last group usually has no space after it, so m is still 12 there and the open group makes
  // 13.
  EXPECT_EQ(m + (inGroup ? 1 : 0), 13u) << column;
  return b;
}

Bytes Data102(uint16_t state, uint16_t sign, int16_t pcons, const std::string& codes,
              const std::string& chosen) {
  Bytes b(33, 0);
  Put16(b, 0, state);
  Put16(b, 2, sign);
  Put16(b, 4, static_cast<uint16_t>(pcons));
  const Bytes c = Codes(codes);
  std::copy(c.begin(), c.end(), b.begin() + 6);
  PutChosen(b, 20, chosen);
  return b;
}

// Without a pcons field, codes and choices sit two bytes earlier than in Data102.
Bytes Data118(uint16_t state, uint16_t sign, const std::string& codes, const std::string& chosen) {
  Bytes b(31, 0);
  Put16(b, 0, state);
  Put16(b, 2, sign);
  const Bytes c = Codes(codes);
  std::copy(c.begin(), c.end(), b.begin() + 4);
  PutChosen(b, 18, chosen);
  return b;
}

// Bytes 4..7 stay 0. The path field is 22..277, and a path of 256 characters or more fills it with
// no terminating zero.
Bytes Data123(uint16_t state, int16_t pcons, const std::string& codes, const std::string& path) {
  Bytes b(278, 0);
  Put16(b, 0, state);
  Put16(b, 2, static_cast<uint16_t>(pcons));
  const Bytes c = Codes(codes);
  std::copy(c.begin(), c.end(), b.begin() + 8);
  std::memcpy(b.data() + 22, path.data(), std::min<size_t>(path.size(), 256));
  return b;
}

// The counts are written as given, not taken from any item, so a test can declare more entries
// than it stores.
Bytes DataComposite(uint16_t state, int16_t members, int16_t ranges) {
  Bytes b(6, 0);
  Put16(b, 0, state);
  Put16(b, 2, static_cast<uint16_t>(members));
  Put16(b, 4, static_cast<uint16_t>(ranges));
  return b;
}

// The code for run r lands at byte 1 + r, so run 1 is at byte 2.
Bytes PCons(int16_t score, const std::string& runs) {
  Bytes b(15, 0);
  Put16(b, 0, static_cast<uint16_t>(score));
  for (size_t i = 0; i < 13 && i < runs.size(); ++i) b[2 + i] = CodeByte(runs[i]);
  return b;
}

// Each range is a 32-byte record: the letter's code, then up to 31 characters of text padded with
// zeros.
Bytes RangeItem(std::initializer_list<std::pair<char, const char*>> ranges) {
  Bytes b;
  for (const auto& [letter, text] : ranges) {
    Bytes r(32, 0);
    r[0] = CodeByte(letter);
    std::memcpy(r.data() + 1, text, std::min<size_t>(std::strlen(text), 31));
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

Bytes MemberItem(std::initializer_list<const char*> paths) {
  Bytes b;
  for (const char* p : paths) {
    Bytes r(255, 0);
    std::memcpy(r.data(), p, std::min<size_t>(std::strlen(p), 255));
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// ------------------------------------------------------------------ SystemDoc

SystemDoc::SystemDoc(const std::string& path, bool kindFolders) {
  doc_ = CreateXFile(path.c_str());
  EXPECT_NE(doc_, 0u) << path;
  if (!kindFolders) return;
  for (int32_t code : {101, 102, 112, 113, 118, 123}) Folder(KindName(code));
}

SystemDoc::~SystemDoc() {
  if (doc_) CloseXFile(doc_);
}

void SystemDoc::Folder(const std::string& path) {
  EXPECT_EQ(CreateFolder(doc_, path.c_str(), nullptr), 1) << path;
}

void SystemDoc::Item(const std::string& path, const Bytes& bytes) {
  EXPECT_EQ(CreateItem(doc_, path.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()),
                       nullptr),
            1)
      << path;
}

void SystemDoc::Element(const std::string& kind, const std::string& element, const Bytes& data,
                        const std::string& caption, int32_t row) {
  const std::string folder = kind + "\\" + element;
  Folder(folder);
  // Four bytes of row and 31 of caption; copying at most 30 characters keeps a final zero.
  Bytes info(35, 0);
  std::memcpy(info.data(), &row, 4);
  std::memcpy(info.data() + 4, caption.data(), std::min<size_t>(caption.size(), 30));
  Item(folder + "\\Info", info);
  Item(folder + "\\Data", data);
}

bool SystemDoc::Exists(const std::string& path) const {
  ItemHandle h{};
  if (OpenItem(doc_, path.c_str(), 0, &h) == 1) {
    CloseItem(&h);
    return true;
  }
  if (OpenFolder(doc_, path.c_str(), 0, &h) == 1) {
    CloseFolder(&h);
    return true;
  }
  return false;
}

Bytes SystemDoc::Read(const std::string& path) const { return ReadOpenItem(doc_, path); }

// A folder that cannot be enumerated gives an empty list, the same as one without elements; an
// empty name passes null to EnumStart.
std::vector<std::string> SystemDoc::Names(const std::string& folder) const {
  std::vector<std::string> names;
  EnumContext ectx{};
  ElementStatusRec scratch{};
  if (EnumStart(doc_, folder.empty() ? nullptr : folder.c_str(), &ectx, &scratch) != 1)
    return names;
  ElementInfoRec info{};
  while (EnumGetNext(&ectx, &scratch, &info) == DS_S_OK) names.emplace_back(info.name);
  EnumStop(doc_, &ectx, &scratch);
  return names;
}

// A failed ASSERT leaves only this function, so the calling test goes on.
void WriteColumnFile(const std::string& path, const std::vector<TotocalcioColRec>& columns) {
  CColonnareDisco f(path.c_str(), kMagicColonnare);
  ASSERT_TRUE(f.Create(nullptr, 0));
  ASSERT_TRUE(f.Open());
  for (const TotocalcioColRec& c : columns) ASSERT_TRUE(f.Append(c));
  ASSERT_TRUE(f.Close());
}

void WriteColumnFile(const std::string& path, std::initializer_list<std::string> columns) {
  std::vector<TotocalcioColRec> recs;
  for (const std::string& c : columns) recs.push_back(Col(c));
  WriteColumnFile(path, recs);
}

int SignIndex(char c) { return c == '1' ? 0 : c == 'X' ? 1 : c == '2' ? 2 : -1; }

// Stops at the first refused level, so AskComplete runs only after all 13 pass. prunedAt 0 with
// accepted false therefore means the refusal came at completion.
Outcome Develop(CCondLista& list, const std::string& column) {
  EXPECT_EQ(column.size(), 13u) << column;
  Outcome o;
  for (int level = 1; level <= 13; ++level) {
    if (!list.AskLevel(SignIndex(column[level - 1]), level)) {
      o.prunedAt = level;
      return o;
    }
  }
  o.accepted = list.AskComplete() == 1;
  return o;
}

Loaded::Loaded(const SystemDoc& doc, uint32_t flags, const uint8_t* mask, uint32_t calcFlags,
               bool sort) {
  // Set before Load, so the mask and flags are already in the context when the conditions are
  // read.
  list.Context().SetCalcContext(mask, calcFlags);
  ok = list.Load(doc.handle(), sort, flags);
}

}  // namespace ternacore::test
