// CCalcoloSistema: the system of a prognosis element (kind 0). The free
// matches are developed and tested; the matches of reduced and integral
// sections hold a placeholder sign that the conditions never see, and every
// accepted column is completed by each column of the combined reducer.
#ifndef TERNACORE_CALC_CALCOLO_SISTEMA_H
#define TERNACORE_CALC_CALCOLO_SISTEMA_H

#include <memory>

#include "calcolo.h"
#include "riduttore.h"

namespace ternacore {

class CCalcoloSistema : public CCalcolo {
 public:
  CCalcoloSistema(const char* systemPath, uint32_t fileHandle, const char* prognosis,
                  uint32_t flags, const uint8_t* params);

  bool InitGlobals() override;
  const uint8_t* GetMatchMask() const override { return sections_; }
  const char* GetSourceName() const override { return name_; }
  uint32_t GetTotal() const override { return total_; }
  uint32_t Weight() const { return weight_; }

 protected:
  const uint8_t* NextGroup() override;
  bool EmitColumn(const uint8_t* column) override;
  void CollectStats(const uint8_t* column) override;

 private:
  enum { kItemRead, kItemMissing, kNoDocument };
  // Reads "Pronostici\<name>\<item>" whole, opening the document for it.
  int ReadOwnItem(const char* item, void* buffer, uint32_t size);
  bool ReadPronostico();
  bool ReadSezioni();
  bool BuildReducer();
  // fn on every single column of each reducer column completed by column;
  // false as soon as fn answers false.
  template <class Fn>
  bool ForEachSingle(const uint8_t* column, Fn&& fn) const;
  bool HasSections() const { return sectionCount_ != 0 || integral_ != 0; }

  uint32_t total_ = 0;
  uint8_t group_[13] = {};
  bool haveGroup_ = false;
  std::unique_ptr<CRiduttore> reducer_;
  char name_[kMaxPath] = {};
  uint32_t cursor_ = 0;
  uint8_t allowed_[13] = {};
  // 16 bytes: the conditions' match mask reads that many.
  uint8_t sections_[16] = {};
  uint8_t pronostico_[39] = {};
};

}  // namespace ternacore

#endif
