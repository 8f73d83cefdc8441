// The composite conditions: a Link (113) counts how many of its members a
// column satisfies, a Tra (112) sums the scores of the members that accept
// it. Both judge the result against their score ranges.
#ifndef TERNACORE_COND_COMPOSITE_H
#define TERNACORE_COND_COMPOSITE_H

#include "conditions/condizione.h"

#include <string>
#include <vector>

namespace ternacore {

class CCondComposite : public CCondizione {
 public:
  ~CCondComposite() override;

  // The composite's slot in its context's per-level counters.
  int32_t Ordinal() const { return ordinal_; }
  int32_t MemberCount() const { return members_; }
  const std::vector<std::string>& MemberNames() const { return names_; }
  const CRangeList& Ranges() const { return ranges_; }

  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // entries: n member paths of 255 bytes; ranges: m RangeRec. False when memory
  // is short.
  bool SetParameters(const uint8_t* entries, int n, const uint8_t* ranges, int m);

  int32_t GetScoreClass() override { return ranges_.FindRange(GetScore()); }
  int32_t TestColumn() override;
  int32_t StatCount() override;
  int32_t StatCountResetDelay() override;
  StatClasses GetStatClasses() override;

  // Attaches the members already in the list; refused when none is there.
  bool AddToList(CCondLista& list) override;
  // Brings the members in from the document first, composites with their
  // own members; a member that names a composite being brought in is passed
  // over and the cycle reported to the list.
  bool AddToListOnce(CCondLista& list, uint32_t file) override;
  void ReleaseMembers() override { captions_.clear(); }
  // Called by a member that goes away before its composite.
  void ForgetMember(const CCondizione* member);

  int32_t GetBoxPages() const override;
  int32_t GetBoxLines() const override { return 5; }
  bool HasRanges() const override { return true; }

 protected:
  CCondComposite(CondContext& ctx, const char* elementName, int32_t ordinal);

  virtual bool IsLink() const = 0;
  // The folder and item name of the member paths: "Link" or "Tra".
  virtual const char* MemberItem() const = 0;
  virtual void SetCompositeChain() = 0;
  void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) override;

  CRangeList ranges_;
  int32_t lowest_ = 0;
  int32_t members_ = 0;

 private:
  int32_t ordinal_;
  std::vector<std::string> names_;
  std::vector<std::string> captions_;
  std::vector<CCondizione*> attached_;
};

class CCondLink : public CCondComposite {
 public:
  CCondLink(CondContext& ctx, const char* elementName);
  const char* GetKindName() const override;
  int32_t GetScore() override;
  int32_t StepLevel(int sign, int level) override;

 protected:
  bool IsLink() const override { return true; }
  const char* MemberItem() const override { return "Link"; }
  void SetCompositeChain() override;
};

class CCondTra : public CCondComposite {
 public:
  CCondTra(CondContext& ctx, const char* elementName);
  const char* GetKindName() const override;
  int32_t GetScore() override;

 protected:
  bool IsLink() const override { return false; }
  const char* MemberItem() const override { return "Tra"; }
  void SetCompositeChain() override;
};

}  // namespace ternacore

#endif
