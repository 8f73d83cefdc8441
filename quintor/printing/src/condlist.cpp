/*
 * Gives the rest of the program one access point to condition lists. Calls go through the
 * CondListSource interface, by default to an object that forwards them to routines looked up by
 * name in the engine library. A replacement source can be set in its place, and condLists()
 * decides between the two on each call.
 */
#include "printing/condlist.h"

#include "shell/text.h"
#include "ui/binder.h"

namespace quintor::printing {

CondListSource::~CondListSource() = default;

QString BoxText(const char* field, size_t width) { return shell::BytesToString(field, width); }

namespace {

class EngineCondLists final : public CondListSource {
 public:
  int32_t getCondList(uint32_t file, CondListRec& list, uint32_t flags) override {
    return getCondList_(file, &list, flags);
  }
  uint32_t getPron(CondListRec& list) override { return getPron_(&list); }
  uint32_t getCondAt(CondListRec& list, CondIndexRec& index) override { return getCondAt_(&list, &index); }
  // This routine has no return value to report a failure with, so the end of the walk must be
  // written into the index itself.
  void getNextIndex(CondListRec& list, CondIndexRec& index) override {
    if (!getNextIndex_.bind()) {
      index = {-1, -1};  // without the engine the walk ends here
      return;
    }
    getNextIndex_(&list, &index);
  }
  int32_t getCondBoxInfo(CondListRec& list, CondBoxInfoRec& info) override { return getCondBoxInfo_(&list, &info); }
  int32_t getCondBox(CondListRec& list, CondBoxRowRec& row, int32_t number) override {
    return getCondBox_(&list, &row, number);
  }
  int32_t deleteCondList(CondListRec& list) override { return deleteCondList_(&list); }

 private:
  // Declared before the routines because members are initialised in order and each routine is
  // given this library.
  ui::Library library_{"libquintcore.so"};
  ui::Routine<decltype(::GetCondList)> getCondList_{library_, "GetCondList"};
  ui::Routine<decltype(::GetPron)> getPron_{library_, "GetPron"};
  ui::Routine<decltype(::GetCondAt)> getCondAt_{library_, "GetCondAt"};
  ui::Routine<decltype(::GetNextIndex)> getNextIndex_{library_, "GetNextIndex"};
  ui::Routine<decltype(::GetCondBoxInfo)> getCondBoxInfo_{library_, "GetCondBoxInfo"};
  ui::Routine<decltype(::GetCondBox)> getCondBox_{library_, "GetCondBox"};
  ui::Routine<decltype(::DeleteCondList)> deleteCondList_{library_, "DeleteCondList"};
};

CondListSource* g_source = nullptr;

}  // namespace

CondListSource& condLists() {
  // Built on the first call and kept until the program ends, even while another source is set.
  static EngineCondLists engine;
  return g_source != nullptr ? *g_source : engine;
}

// The pointer is not owned: the source must outlive its use, and nullptr brings the engine back.
void setCondLists(CondListSource* source) { g_source = source; }

}  // namespace quintor::printing
