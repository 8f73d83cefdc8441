// The exported routines of the condition list for display and of the
// condition handles.
#include "engine_app.h"
#include "ternacore.h"

using ternacore::CondDisplay;

extern "C" {

// A null pointer is ignored here and in LastIndex; otherwise the whole record is overwritten with
// the constant that IsNullIndex compares against.
void NullIndex(CondIndexRec* index) {
  if (index) *index = CondDisplay::kNullIndex;
}
void LastIndex(CondIndexRec* index) {
  if (index) *index = CondDisplay::kLastIndex;
}
// The comparison is turned into exactly 1 or 0, so the exported result does not depend on how a
// bool is passed across the C boundary.
int32_t IsNullIndex(const CondIndexRec* index) {
  return CondDisplay::Is(index, CondDisplay::kNullIndex) ? 1 : 0;
}
int32_t IsLastIndex(const CondIndexRec* index) {
  return CondDisplay::Is(index, CondDisplay::kLastIndex) ? 1 : 0;
}

// The cast keeps the bit pattern of flags, so a value with the top bit set arrives as that same
// bit and not as a negative number. The list functions work on the one display object held by
// App(), not on state of their own.
int32_t GetCondList(uint32_t file, CondListRec* list, int32_t flags) {
  return ternacore::App().display.GetCondList(file, list, static_cast<uint32_t>(flags));
}
uint32_t GetPron(CondListRec* list) { return ternacore::App().display.GetPron(list); }
uint32_t GetCondAt(CondListRec* list, const CondIndexRec* index) {
  return ternacore::App().display.GetCondAt(list, index);
}
void GetNextIndex(CondListRec* list, CondIndexRec* index) {
  ternacore::App().display.GetNextIndex(list, index);
}
int32_t GetCondBoxInfo(CondListRec* list, void* buffer) {
  return ternacore::App().display.GetCondBoxInfo(list, buffer);
}
int32_t GetCondBox(CondListRec* list, void* buffer, int32_t row) {
  return ternacore::App().display.GetCondBox(list, buffer, row);
}
int32_t DeleteCondList(CondListRec* list) { return ternacore::App().display.DeleteCondList(list); }

// The result is the number that the ByHandle functions and ReleaseCondHandle take as cond, in
// place of a list and an index.
uint32_t GetCondHandle(uint32_t file, const char* elementName) {
  return ternacore::App().display.GetCondHandle(file, elementName);
}
// Unlike GetCondBoxInfo, the caller names the page here, because no list record is passed along.
int32_t GetCondBoxInfoByHandle(uint32_t cond, void* buffer, int32_t page) {
  return ternacore::App().display.GetCondBoxInfoByHandle(cond, buffer, page);
}
int32_t GetCondBoxByHandle(uint32_t cond, void* buffer, int32_t row, int32_t page) {
  return ternacore::App().display.GetCondBoxByHandle(cond, buffer, row, page);
}
void ReleaseCondHandle(uint32_t cond) { ternacore::App().display.ReleaseCondHandle(cond); }

}  // extern "C"
