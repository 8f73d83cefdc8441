// System documents for the condition tests, written through Docstore, and
// the development of single columns through a condition list.
#ifndef TERNACORE_COND_FIXTURE_H
#define TERNACORE_COND_FIXTURE_H

#include "conditions/cond_lista.h"
#include "test_util.h"

#include <docstore.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ternacore::test {

using Bytes = std::vector<uint8_t>;

// 14 RecCode bytes from text, score 0 first: "." refuses (byte 0), "*"
// accepts plainly, a letter with that recovery, "_" is a blank (refuses).
Bytes Codes(const std::string& text);

// "Data" records of the kinds, little-endian as the host writes them.
// column: 13 groups of signs ("1", "X2", "-" for none); chosen: 13 chars,
// "x" chosen, "." not.
Bytes Data101(uint16_t state, int16_t pcons, const std::string& codes, const std::string& column);
Bytes Data102(uint16_t state, uint16_t sign, int16_t pcons, const std::string& codes,
              const std::string& chosen);
Bytes Data118(uint16_t state, uint16_t sign, const std::string& codes, const std::string& chosen);
Bytes Data123(uint16_t state, int16_t pcons, const std::string& codes, const std::string& path);
Bytes DataComposite(uint16_t state, int16_t members, int16_t ranges);
// A "PCons" entry: the score and 13 RecCode bytes for runs 1..13 (as Codes,
// the first 13 characters).
Bytes PCons(int16_t score, const std::string& runs);
Bytes RangeItem(std::initializer_list<std::pair<char, const char*>> ranges);
Bytes MemberItem(std::initializer_list<const char*> paths);
Bytes Join(std::initializer_list<Bytes> parts);

// A system document held open for a test.
class SystemDoc {
 public:
  // With every kind folder of the conditions built so far, "Link" and "Tra".
  explicit SystemDoc(const std::string& path, bool kindFolders = true);
  ~SystemDoc();
  SystemDoc(const SystemDoc&) = delete;
  SystemDoc& operator=(const SystemDoc&) = delete;

  uint32_t handle() const { return doc_; }
  void Folder(const std::string& path);
  void Item(const std::string& path, const Bytes& bytes);
  // Folder kind\element with "Info" {row, caption} and "Data".
  void Element(const std::string& kind, const std::string& element, const Bytes& data,
               const std::string& caption = "", int32_t row = 1);
  bool Exists(const std::string& path) const;
  Bytes Read(const std::string& path) const;
  // The element names of a folder, in the storage's order.
  std::vector<std::string> Names(const std::string& folder) const;

 private:
  uint32_t doc_ = 0;
};

// Writes a column file of the given columns (Col text) at path.
void WriteColumnFile(const std::string& path, std::initializer_list<std::string> columns);
void WriteColumnFile(const std::string& path, const std::vector<TotocalcioColRec>& columns);

// Sign index 0..2 of "1", "X", "2".
int SignIndex(char c);

// The outcome of developing one single column (13 characters of "1X2").
struct Outcome {
  int prunedAt = 0;  // the level that pruned, 0 when none did
  bool accepted = false;
};
Outcome Develop(CCondLista& list, const std::string& column);

// The list of a document loaded with the calculation's flags.
struct Loaded {
  explicit Loaded(const SystemDoc& doc, uint32_t flags = kListStatistical,
                  const uint8_t* mask = nullptr, uint32_t calcFlags = 0, bool sort = false);
  CCondLista list;
  bool ok = false;
};

}  // namespace ternacore::test

#endif
