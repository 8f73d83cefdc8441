// The routines of Docstore and of the Totogol engine that the shell calls,
// bound at their first call from the libraries in the program's folder.
#pragma once

#include "docstore.h"
#include "ui/binder.h"

#include <cstdint>

namespace quintor {

struct DocstoreApi {
  ui::Library library{"libdocstore.so"};
  ui::Routine<uint32_t(const char*)> CreateXFile{library, "CreateXFile"};
  ui::Routine<uint32_t(const char*, int32_t, int32_t)> OpenXFile{library, "OpenXFile"};
  ui::Routine<int32_t(uint32_t)> CloseXFile{library, "CloseXFile"};
  ui::Routine<int32_t(XMemFileRec*)> CreateXMemFile{library, "CreateXMemFile"};
  ui::Routine<int32_t(XMemFileRec*)> CloseXMemFile{library, "CloseXMemFile"};
  ui::Routine<int32_t(uint32_t, uint32_t)> CopyTo{library, "CopyTo"};
  ui::Routine<int32_t(uint32_t, const char*, int32_t, ItemHandle*)> OpenFolder{library, "OpenFolder"};
  ui::Routine<int32_t(uint32_t, const char*, int32_t, ItemHandle*)> OpenItem{library, "OpenItem"};
  ui::Routine<int32_t(ItemHandle*)> CloseFolder{library, "CloseFolder"};
  ui::Routine<int32_t(ItemHandle*)> CloseItem{library, "CloseItem"};
  ui::Routine<int32_t(ItemHandle*, void*, uint32_t)> ReadItem{library, "ReadItem"};
  ui::Routine<int32_t(ItemHandle*, const void*, uint32_t)> WriteItem{library, "WriteItem"};
  ui::Routine<int32_t(ItemHandle*, ElementInfoRec*, ElementStatusRec*)> StatItem{library, "StatItem"};
  ui::Routine<int32_t(uint32_t, const char*, const void*, uint32_t, EnumContext*)> CreateItem{library,
                                                                                              "CreateItem"};
  ui::Routine<int32_t(uint32_t, const char*, void*, uint32_t, EnumContext*)> GetItem{library, "GetItem"};
  ui::Routine<int32_t(uint32_t, const char*, EnumContext*)> CreateFolder{library, "CreateFolder"};
  ui::Routine<int32_t(uint32_t, const char*, EnumContext*)> DestroyElement{library, "DestroyElement"};
  ui::Routine<int32_t(uint32_t, const char*, EnumContext*, ElementStatusRec*)> EnumStart{library, "EnumStart"};
  ui::Routine<uint32_t(EnumContext*, ElementStatusRec*, ElementInfoRec*)> EnumGetNext{library, "EnumGetNext",
                                                                                     1u};
  ui::Routine<int32_t(uint32_t, EnumContext*, ElementStatusRec*)> EnumStop{library, "EnumStop"};
};

struct QuintcoreApi {
  ui::Library library{"libquintcore.so"};
  ui::Routine<int32_t()> init{library, "init"};
  ui::Routine<void()> initIntegrali{library, "initIntegrali"};
  ui::Routine<int32_t(const char*)> setTempDir{library, "setTempDir"};
  ui::Routine<int32_t()> quit{library, "quit"};
  ui::Routine<int32_t(const char*, uint32_t, const char*, const void*, uint32_t, int32_t, uint32_t)> setCalc{
      library, "setCalc"};
  ui::Routine<int32_t()> startCalc{library, "startCalc"};
  ui::Routine<int32_t()> runningCalc{library, "runningCalc"};
  ui::Routine<int32_t()> waitCalc{library, "waitCalc"};
  ui::Routine<int32_t()> stopCalc{library, "stopCalc"};
  ui::Routine<int32_t()> endCalc{library, "endCalc"};
  ui::Routine<int32_t(uint32_t*)> getCalcInfo{library, "getCalcInfo"};
  ui::Routine<int32_t(uint32_t*)> getCalcError{library, "getCalcError"};
  ui::Routine<int32_t(const char*, uint32_t)> invalidateCalc{library, "invalidateCalc"};
  ui::Routine<int32_t(const char*, const char*)> changeCalcName{library, "changeCalcName"};
};

DocstoreApi& Docstore();
QuintcoreApi& Quintcore();

}  // namespace quintor
