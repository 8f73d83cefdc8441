/*
 * Turns the parameters of a class-table condition into the state its tests read, then judges
 * columns by it. The Azione mask and the score table are set first, and FinishParameters derives
 * the tested positions and remaining levels from the mask. After that WithinBounds can prune
 * partial columns and CountRecovery decides on complete ones.
 */
#include "conditions/cond_tabella.h"

#include <algorithm>
#include <cstdio>

namespace quintcore {

CCondTabella::CCondTabella(CondContext& context, std::string_view elementName, int classes)
    : CCondizione(context, elementName), classes_(std::clamp(classes, 0, kMaxClasses)) {}

void CCondTabella::SetAzione(std::span<const uint8_t> azione) {
  azioneMask_ = 0;
  for (size_t i = 0; i < azione.size() && i < static_cast<size_t>(kCondLevels); ++i) {
    if (azione[i] != 0)
      azioneMask_ = static_cast<uint8_t>(azioneMask_ | (1u << i));
  }
}

void CCondTabella::SetScoreTable(std::span<const uint8_t> codes) {
  minAccepted_ = -1;
  maxAccepted_ = -1;
  for (int s = 0; s < classes_; ++s) {
    scoreCodes_[s] = static_cast<size_t>(s) < codes.size()
                         ? records::RecCodeIndex(codes[static_cast<size_t>(s)])
                         : records::kRecIndexNone;
    if (scoreCodes_[s] == records::kRecIndexNone)
      continue;
    if (minAccepted_ < 0)
      minAccepted_ = s;
    maxAccepted_ = s;
  }
}

// SetAzione has to run before this, since both builders read azioneMask_. BuildPositions goes
// ahead of BuildLevelMap because the map counts down from the azioneCount_ it sets.
void CCondTabella::FinishParameters() {
  ResetLevels();
  BuildPositions();
  BuildLevelMap();
}

bool CCondTabella::WithinBounds(int level) const {
  if (level < 0 || level >= kCondLevels)
    return false;
  const int32_t score = levelScore_[level + 1];
  // With classes 3 to 5 accepted, a score of 1 with one tested level left can reach 2 at most and
  // is refused. With no class accepted maxAccepted_ is -1, so even a score of 0 fails.
  return score <= maxAccepted_ && score + levelsLeft_[level] >= minAccepted_;
}

int CCondTabella::CountRecovery() {
  const int8_t code = scoreCode(GetScoreClass());
  if (code == records::kRecIndexNone)
    return 0;
  ++ctx_.recoveryCounters[code];
  return 1;
}

std::vector<records::StatRec> CCondTabella::GetStatClasses() const {
  std::vector<records::StatRec> entries;
  for (int s = 0; s < classes_; ++s) {
    if (scoreCodes_[s] != records::kRecIndexNone)
      entries.push_back(ClassRec<records::StatRec>(s, s, s));
  }
  return entries;
}

int CCondTabella::FillBoxRow(BoxRowRec& row, int index, int /*page*/) {
  switch (index) {
    case 0: {
      BoxAzione(row);
      if (const char* label = VariantLabel()) {
        char text[64];
        std::snprintf(text, sizeof text, " %s ", label);
        // The mask has eight bits, so BoxAzione fills cells 1 to 8 at most and cell 9 is free for
        // the label.
        SetBoxCell(row, 9, text);
      }
      return 1;
    }
    case 1:
      return BoxPunti(row, std::span<const int8_t>(scoreCodes_, static_cast<size_t>(classes_)),
                      classes_ - 1);
    case 2: return BoxStat(row);
    default: return 0;
  }
}

}  // namespace quintcore
