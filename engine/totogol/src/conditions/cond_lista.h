// CCondLista: an ordered list of conditions that owns them. The order is
// the order in which the development asks them, so composites stand after
// the members they include.
#ifndef QUINTCORE_CONDITIONS_COND_LISTA_H
#define QUINTCORE_CONDITIONS_COND_LISTA_H

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quintcore {

class CCondizione;

// Load error bits of a list.
constexpr uint32_t kListErrorComposites = 0x01;
constexpr uint32_t kListErrorCondition = 0x04;
constexpr uint32_t kListErrorMemory = 0x80;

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

  uint32_t errors = 0;

 private:
  std::vector<std::unique_ptr<CCondizione>> conditions_;
};

}  // namespace quintcore

#endif
