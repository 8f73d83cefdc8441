// CPronostico: the current prognosis of a system as the host's condition
// list shows it: its caption and kind, the signs and sections of each match
// and the team names of the contest.
#ifndef TERNACORE_CALC_PRONOSTICO_H
#define TERNACORE_CALC_PRONOSTICO_H

#include <cstdint>

#include "conditions/cond_records.h"
#include "temp_name.h"

namespace ternacore {

// A zero-terminated text item of at most size - 1 characters; false when it
// cannot be read.
bool ReadTextItem(uint32_t file, const char* path, char* out, size_t size);

// "<element>\<item>", or "<element>\<item><section>", into out (kMaxPath
// bytes); false when it does not fit.
bool ElementItemPath(char* out, const char* element, const char* item);
bool ElementItemPath(char* out, const char* element, const char* item, int section);

class CPronostico {
 public:
  static constexpr size_t kTeamSize = 20;

  // An empty path stands for the current prognosis of the system.
  explicit CPronostico(const char* elementPath);
  virtual ~CPronostico() = default;
  CPronostico(const CPronostico&) = delete;
  CPronostico& operator=(const CPronostico&) = delete;

  const char* GetCaption() const { return caption_; }
  int32_t GetType() const { return kindRow_; }
  int32_t GetNumber() const;
  int32_t GetKindCode() const;
  bool Read(uint32_t document);
  int32_t GetBoxInfo(CondBoxInfoRec& info) const;
  int32_t GetBox(CondBoxRowRec& row, int32_t index) const;

  const char* Path() const { return path_; }
  const uint8_t* Sections() const { return sections_; }
  const uint8_t* Slots() const { return pronostico_; }
  // The team fields, not necessarily zero-terminated.
  const char* Home(int match) const { return teams_[match][0]; }
  const char* Away(int match) const { return teams_[match][1]; }

 private:
  struct Section {
    uint8_t number = 0;
    uint32_t loaded = 0;
    int8_t adat[26] = {};
  };
  bool ReadTeams();

  char path_[kMaxPath] = {};
  char caption_[31] = {};
  int32_t kindRow_ = 0;
  char teams_[13][2][kTeamSize] = {};
  uint8_t sections_[13] = {};
  uint8_t pronostico_[39] = {};
  Section records_[2];
  uint32_t integral_ = 0;
};

}  // namespace ternacore

#endif
