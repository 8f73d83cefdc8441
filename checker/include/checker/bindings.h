// The routines of Docstore and of the two engines that the checkers call,
// bound at their first call from the libraries in the program's folder.
#pragma once

#include "docstore.h"
#include "ui/binder.h"

#include <cstdint>

namespace checker {

struct DocstoreApi {
  ui::Library library{"libdocstore.so"};
  ui::Routine<uint32_t(const char*)> CreateXFile{library, "CreateXFile"};
  ui::Routine<uint32_t(const char*, int32_t, int32_t)> OpenXFile{library, "OpenXFile"};
  ui::Routine<int32_t(uint32_t)> CloseXFile{library, "CloseXFile"};
  ui::Routine<int32_t(uint32_t, uint32_t)> CopyTo{library, "CopyTo"};
  ui::Routine<int32_t(uint32_t, const char*, int32_t, ItemHandle*)> OpenItem{library, "OpenItem"};
  ui::Routine<int32_t(ItemHandle*)> CloseItem{library, "CloseItem"};
  ui::Routine<int32_t(ItemHandle*, void*, uint32_t)> ReadItem{library, "ReadItem"};
  ui::Routine<int32_t(ItemHandle*, const void*, uint32_t)> WriteItem{library, "WriteItem"};
  ui::Routine<int32_t(ItemHandle*, const uint32_t*)> SeekItem{library, "SeekItem"};
  ui::Routine<int32_t(ItemHandle*, ElementInfoRec*, ElementStatusRec*)> StatItem{library, "StatItem"};
  ui::Routine<int32_t(uint32_t, const char*, void*, uint32_t, EnumContext*)> GetItem{library, "GetItem"};
  ui::Routine<int32_t(uint32_t, const char*, EnumContext*)> DestroyElement{library, "DestroyElement"};
  ui::Routine<int32_t(uint32_t, const char*, EnumContext*, ElementStatusRec*)> EnumStart{library, "EnumStart"};
  ui::Routine<uint32_t(EnumContext*, ElementStatusRec*, ElementInfoRec*)> EnumGetNext{library, "EnumGetNext",
                                                                                     1u};
  ui::Routine<int32_t(uint32_t, EnumContext*, ElementStatusRec*)> EnumStop{library, "EnumStop"};
};

// Quintcore's column routines; records are 7-byte TotogolColRec buffers.
struct QuintcoreApi {
  ui::Library library{"libquintcore.so"};
  ui::Routine<int32_t(const uint8_t*, void*)> encodeCol{library, "encodeCol"};
  ui::Routine<int32_t(const void*, uint8_t*)> decodeCol{library, "decodeCol"};
  ui::Routine<int32_t(const void*)> GetXBit{library, "GetXBit"};
  ui::Routine<int32_t(void*, int32_t)> SetXBit{library, "SetXBit"};
  ui::Routine<int32_t(const void*, const void*, uint32_t*)> GetColPoints{library, "GetColPoints"};
};

// Ternacore's column routines; records are 6-byte TotocalcioColRec buffers.
struct TernacoreApi {
  ui::Library library{"libternacore.so"};
  ui::Routine<void(const uint8_t*, void*)> encodeCol{library, "encodeCol"};
  ui::Routine<void(const void*, uint8_t*)> decodeCol{library, "decodeCol"};
  ui::Routine<int32_t(const void*)> getColXBit{library, "getColXBit"};
  ui::Routine<void(void*, int16_t)> setColXBit{library, "setColXBit"};
  ui::Routine<void(const void*, const void*, int32_t*)> GetColPoints{library, "GetColPoints"};
};

DocstoreApi& Docstore();
QuintcoreApi& Quintcore();
TernacoreApi& Ternacore();

}  // namespace checker
