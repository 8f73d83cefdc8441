// CCondComposita: the base of Tra and Link, the conditions that judge a
// column through the conditions they include (their members). It reads the
// member names and the ranges, loads the members into a list before itself,
// links the members it finds, and draws the member captions over pages.
#ifndef QUINTCORE_CONDITIONS_COMPOSITA_H
#define QUINTCORE_CONDITIONS_COMPOSITA_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "conditions/cond_intervalli.h"

namespace quintcore {

enum class CompositeKind { kTra, kLink };

class CCondComposita : public CCondIntervalli {
 public:
  // Composites nested deeper than this are not loaded (a chain of
  // inclusions read from a document could otherwise exhaust the stack).
  static constexpr int kMaxNesting = 64;
  static constexpr int kCaptionsPerRow = kCondBoxCells;
  static constexpr int kCaptionRows = 3;
  static constexpr size_t kCaptionCell = 16;

  // Takes the next Tra or Link index of the context.
  CCondComposita(CondContext& context, std::string_view elementName, CompositeKind kind);

  CompositeKind kind() const { return kind_; }
  int32_t compositeIndex() const { return compositeIndex_; }
  const char* GetKindName() const override;
  // "tra" or "link".
  const char* memberItem() const;

  // "data" (state, member count, range count), the member item and "range".
  int ReadData(uint32_t file, EnumContext* ctx) override;
  // The element names of the paths that are not empty, and the ranges.
  int SetParameters(std::span<const records::LinkPathRec> paths,
                    std::span<const records::RangeRec> ranges);
  // Loads each member that is not in the list yet (members that are
  // composites load theirs first), then links the members and appends
  // itself. A member that includes this composite again, directly or through
  // others, is not loaded: that is reported as a condition error (the
  // loadErrors of this composite and the list's errors).
  int AddToListOnce(CCondLista* list, uint32_t file) override;
  // Links the first non-statistical condition of the list with each member
  // name (names compared without case) and appends itself when it found
  // one; 0 (not appended) otherwise.
  int AddToList(CCondLista* list) override;
  void ReleaseMembers() override { memberCaptions_.clear(); }
  // A member failed the final test (Link).
  void CountFinalFailure();

  const std::vector<std::string>& memberNames() const { return memberNames_; }
  const std::vector<std::string>& memberCaptions() const { return memberCaptions_; }
  int16_t memberCount() const { return memberCount_; }

  int16_t GetBoxPages() const override;
  int16_t GetBoxLines() const override { return 5; }

 protected:
  // Rows 0..2 the member captions of the page, row 3 the ranges, row 4
  // "Stat".
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  void ReportCycle(CCondLista* list);

  CompositeKind kind_;
  int32_t compositeIndex_;
  int16_t memberCount_ = 0;
  std::vector<std::string> memberNames_;
  std::vector<std::string> memberCaptions_;
};

}  // namespace quintcore

#endif
