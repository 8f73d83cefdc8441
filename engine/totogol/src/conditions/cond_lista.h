// CCondLista: an ordered list of conditions that owns them. The order is
// the order in which the development asks them, so composites stand after
// the members they include.
//
// Load fills a list from a system document. Its conditions are made on the
// CondContext given to Load, which must outlive the list: a calculation owns
// one context and one list per run; a display list has a context of its own,
// so building or walking it never touches a running calculation. Set the
// context's numbers per column before Load: the conditions build their level
// maps from it as they are read.
#ifndef QUINTCORE_CONDITIONS_COND_LISTA_H
#define QUINTCORE_CONDITIONS_COND_LISTA_H

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "conditions/kinds.h"  // CreateCondition: the factory by kind code
#include "enginecommon/cond_list.h"

namespace quintcore {

class CCondizione;
class CondContext;

// Load error bits of a list.
constexpr uint32_t kListErrorComposites = 0x01;  // "Tra" or "Link" cannot be enumerated
constexpr uint32_t kListErrorCondition = 0x04;   // an element's data or info unreadable
constexpr uint32_t kListErrorMemory = 0x80;      // out of memory, or an element of no kind

// CondListFlags: which conditions Load takes.
constexpr uint32_t kCondListDisabled = enginecommon::kCondListDisabled;
constexpr uint32_t kCondListStatistical = enginecommon::kCondListStatistical;
constexpr uint32_t kCondListAll = kCondListDisabled | kCondListStatistical;  // every condition
constexpr uint32_t kCondListReadStat = enginecommon::kCondListReadStat;

// 1 when a list loaded with flags takes the condition: enabled ones always;
// with both bits every one; with 0x01 those not statistical; with 0x02 the
// statistical ones.
int WantCondition(const CCondizione& condition, uint32_t flags);

class CCondLista {
 public:
  CCondLista();
  ~CCondLista();
  CCondLista(const CCondLista&) = delete;
  CCondLista& operator=(const CCondLista&) = delete;

  // Takes the condition at the tail: 1, and the list owns it; 0 (memory)
  // sets kListErrorMemory and leaves it with the caller.
  int Append(CCondizione* condition);
  // null past the end.
  CCondizione* GetAt(int32_t position) const;
  // Exact comparison of element names.
  CCondizione* FindByName(std::string_view elementName) const;
  int32_t count() const { return static_cast<int32_t>(conditions_.size()); }

  // Every kind folder of the document in the loader's order: the simple
  // kinds (each kind's elements by number), then Tra and Link interleaved
  // by element number, then Recuperi and X-Link. sort (display lists) puts the composites in (kind code,
  // number) order; without it a composite follows those it includes.
  // 1 when the list has no error bit.
  int Load(CondContext& context, uint32_t file, bool sort, uint32_t flags);

  // The positional cursor. Seek is GetAt leaving the cursor on the
  // position; Step moves one node on and gives null (cursor at count())
  // past the tail, where it stays.
  CCondizione* Seek(int32_t position);
  CCondizione* CursorToHead() { return Seek(0); }
  CCondizione* Step();
  int32_t cursor() const { return cursor_; }

  uint32_t errors = 0;

 private:
  // Kinds of one loader order, each folder walked with the kind's
  // prototype.
  void LoadKindFolders(CondContext& context, uint32_t file, int order, uint32_t flags);
  void LoadComposites(CondContext& context, uint32_t file, bool sort, uint32_t flags);
  // Appends a condition read and wanted; a refused one is deleted. ctx:
  // the kind folder's walk in progress, which keeps the folder open.
  void Take(CCondizione* condition, uint32_t file, EnumContext* ctx, uint32_t flags,
            int32_t* added);

  std::vector<std::unique_ptr<CCondizione>> conditions_;
  int32_t cursor_ = 0;
};

}  // namespace quintcore

#endif
