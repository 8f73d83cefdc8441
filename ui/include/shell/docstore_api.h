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
  // Each routine has the type that docstore.h declares.
  ui::Routine<decltype(::CreateXFile)> CreateXFile{library, "CreateXFile"};
  ui::Routine<decltype(::OpenXFile)> OpenXFile{library, "OpenXFile"};
  ui::Routine<decltype(::CloseXFile)> CloseXFile{library, "CloseXFile"};
  ui::Routine<decltype(::CreateXMemFile)> CreateXMemFile{library, "CreateXMemFile"};
  ui::Routine<decltype(::CloseXMemFile)> CloseXMemFile{library, "CloseXMemFile"};
  ui::Routine<decltype(::CopyTo)> CopyTo{library, "CopyTo"};
  ui::Routine<decltype(::OpenFolder)> OpenFolder{library, "OpenFolder"};
  ui::Routine<decltype(::OpenItem)> OpenItem{library, "OpenItem"};
  ui::Routine<decltype(::CloseFolder)> CloseFolder{library, "CloseFolder"};
  ui::Routine<decltype(::CloseItem)> CloseItem{library, "CloseItem"};
  ui::Routine<decltype(::ReadItem)> ReadItem{library, "ReadItem"};
  ui::Routine<decltype(::WriteItem)> WriteItem{library, "WriteItem"};
  ui::Routine<decltype(::SeekItem)> SeekItem{library, "SeekItem"};
  ui::Routine<decltype(::StatItem)> StatItem{library, "StatItem"};
  ui::Routine<decltype(::CreateItem)> CreateItem{library, "CreateItem"};
  ui::Routine<decltype(::GetItem)> GetItem{library, "GetItem"};
  ui::Routine<decltype(::CreateFolder)> CreateFolder{library, "CreateFolder"};
  ui::Routine<decltype(::DestroyElement)> DestroyElement{library, "DestroyElement"};
  ui::Routine<decltype(::EnumStart)> EnumStart{library, "EnumStart"};
  ui::Routine<decltype(::EnumGetNext)> EnumGetNext{library, "EnumGetNext", 1u};
  ui::Routine<decltype(::EnumStop)> EnumStop{library, "EnumStop"};
};

// The one binding of the process. It stays loaded until the process ends:
// windows destroyed at exit may still close a file through it.
DocstoreApi& Docstore();

// Loads the library; when it cannot be loaded, says so in an error box
// naming it and answers false (the program then ends).
bool RequireLibrary(ui::Library& library);

}  // namespace shell
