// Docstore's routines as the programs call them: bound from the program's
// folder at their first call, never linked; and the start-up check that a
// library the program cannot work without is there.
#pragma once

#include "docstore.h"
#include "ui/binder.h"

#include <cstdint>

namespace shell {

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
  ui::Routine<int32_t(ItemHandle*, const uint32_t*)> SeekItem{library, "SeekItem"};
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

// The one binding of the process. It stays loaded until the process ends:
// windows destroyed at exit may still close a file through it.
DocstoreApi& Docstore();

// Loads the library; when it cannot be loaded, says so in an error box
// naming it and answers false (the program then ends).
bool RequireLibrary(ui::Library& library);

}  // namespace shell
