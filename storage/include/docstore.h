/* Docstore: compound documents addressed by backslash paths, for the
 * programs and the engines of the suite; plain C routines with 32-bit
 * arguments and results. Every word that stands for an object (a document,
 * folder, item or enumerator) is a 32-bit id of the library's own table;
 * a stale or forged id is refused with the routine's failure answer. */
#ifndef DOCSTORE_H
#define DOCSTORE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(DOCSTORE_BUILD)
#define DOCSTORE_API __attribute__((visibility("default")))
#else
#define DOCSTORE_API
#endif

/* Status codes answered by GetResult and EnumGetNext. */
#define DS_S_OK 0x00000000u
#define DS_S_FALSE 0x00000001u
#define DS_E_FILENOTFOUND 0x80030002u
#define DS_E_PATHNOTFOUND 0x80030003u
#define DS_E_ACCESSDENIED 0x80030005u
#define DS_E_INVALIDHANDLE 0x80030006u
#define DS_E_INSUFFICIENTMEMORY 0x80030008u
#define DS_E_SHAREVIOLATION 0x80030020u
#define DS_E_FILEALREADYEXISTS 0x80030050u
#define DS_E_INVALIDPARAMETER 0x80030057u
#define DS_E_INVALIDHEADER 0x800300FBu
#define DS_E_INVALIDNAME 0x800300FCu
#define DS_E_DOCFILECORRUPT 0x80030109u

#define DS_MAX_PATH 260
#define DS_MAX_CHAIN 20

/* An open folder or item: word 0 the chain count n, word 1 the open element,
 * words 2..21 the chain (word 2 the start storage). */
typedef struct ItemHandle {
  uint32_t count;
  uint32_t element;
  uint32_t chain[DS_MAX_CHAIN];
} ItemHandle;

/* An enumeration: word 0 the chain count, words 1..20 the chain (the
 * enumerated folder last), word 21 the allocator, word 22 the enumerator. */
typedef struct EnumContext {
  uint32_t count;
  uint32_t chain[DS_MAX_CHAIN];
  uint32_t allocator;
  uint32_t enumerator;
} EnumContext;

/* A memory document: the byte array, then the root storage (its file handle). */
typedef struct XMemFileRec {
  uint32_t bytes;
  uint32_t root;
} XMemFileRec;

typedef struct ElementInfoRec {
  char name[DS_MAX_PATH];
  uint32_t kind; /* 1 folder, 2 item */
  uint32_t sizeLow;
  uint32_t sizeHigh;
} ElementInfoRec;

/* The element-status scratch record (72 bytes): word 0 the name of the last
 * element delivered, word 1 its type, then the 64-bit size at 8 and the
 * modification, creation and access times as 64-bit file times at 16, 24, 32. */
typedef struct ElementStatusRec {
  uint32_t name;
  uint32_t type;
  uint32_t sizeLow;
  uint32_t sizeHigh;
  uint32_t mtimeLow, mtimeHigh;
  uint32_t ctimeLow, ctimeHigh;
  uint32_t atimeLow, atimeHigh;
  uint32_t mode;
  uint32_t locksSupported;
  uint8_t clsid[16];
  uint32_t stateBits;
  uint32_t reserved;
} ElementStatusRec;

#ifdef __cplusplus
static_assert(sizeof(ItemHandle) == 22 * 4, "ItemHandle is 22 words");
static_assert(sizeof(EnumContext) == 23 * 4, "EnumContext is 23 words");
static_assert(sizeof(XMemFileRec) == 8, "XMemFileRec is 2 words");
static_assert(sizeof(ElementInfoRec) == 272, "ElementInfoRec is 272 bytes");
static_assert(sizeof(ElementStatusRec) == 72, "element status is 72 bytes");
static_assert(offsetof(ItemHandle, chain) == 8 && offsetof(EnumContext, allocator) == 84 &&
                  offsetof(EnumContext, enumerator) == 88,
              "record words");
static_assert(offsetof(ElementInfoRec, kind) == 260 && offsetof(ElementInfoRec, sizeHigh) == 268,
              "ElementInfoRec fields");
static_assert(offsetof(ElementStatusRec, sizeLow) == 8 &&
                  offsetof(ElementStatusRec, mtimeLow) == 16 &&
                  offsetof(ElementStatusRec, ctimeLow) == 24 &&
                  offsetof(ElementStatusRec, atimeLow) == 32 &&
                  offsetof(ElementStatusRec, clsid) == 48 &&
                  offsetof(ElementStatusRec, stateBits) == 64,
              "element status fields");
#endif

/* Results are 1 for success and 0 for failure unless said otherwise; after
 * each call GetResult tells the status (each thread its own last call's).
 * A document without write permission opens for reading; every change to it
 * then fails with DS_E_ACCESSDENIED. A damaged document fails to open with
 * DS_E_DOCFILECORRUPT, or, when only one element is damaged, that element
 * fails to open with it. Paths and names are Windows-1252 text. Any storage id (a document's root,
 * a memory document's root, an open folder, a folder of an enumeration's
 * chain) is accepted where a file handle is asked for. CloseXFile closes
 * only the root of a disk document; the close routines answer 0 when they
 * had nothing to close. */
DOCSTORE_API uint32_t CreateXFile(const char* path);
DOCSTORE_API uint32_t OpenXFile(const char* path, int32_t unused1, int32_t unused2);
DOCSTORE_API int32_t CloseXFile(uint32_t file);
DOCSTORE_API int32_t CreateXMemFile(XMemFileRec* rec);
DOCSTORE_API int32_t CloseXMemFile(XMemFileRec* rec);
DOCSTORE_API int32_t CopyTo(uint32_t source, uint32_t target);

DOCSTORE_API int32_t OpenFolder(uint32_t file, const char* path, int32_t create, ItemHandle* h);
DOCSTORE_API int32_t OpenItem(uint32_t file, const char* path, int32_t create, ItemHandle* h);
DOCSTORE_API int32_t CloseFolder(ItemHandle* h);
DOCSTORE_API int32_t CloseItem(ItemHandle* h);
DOCSTORE_API int32_t ReadItem(ItemHandle* h, void* buf, uint32_t count);
DOCSTORE_API int32_t WriteItem(ItemHandle* h, const void* buf, uint32_t count);
/* offset: two 32-bit words, low first */
DOCSTORE_API int32_t SeekItem(ItemHandle* h, const uint32_t* offset);
DOCSTORE_API int32_t StatItem(ItemHandle* h, ElementInfoRec* info, ElementStatusRec* scratch);

DOCSTORE_API int32_t CreateItem(uint32_t file, const char* path, const void* buf, uint32_t count,
                                EnumContext* ctx);
DOCSTORE_API int32_t GetItem(uint32_t file, const char* path, void* buf, uint32_t count,
                             EnumContext* ctx);
DOCSTORE_API int32_t CreateFolder(uint32_t file, const char* path, EnumContext* ctx);
DOCSTORE_API int32_t DestroyElement(uint32_t file, const char* path, EnumContext* ctx);
DOCSTORE_API int32_t RenameItem(uint32_t file, const char* path, const char* newName,
                                EnumContext* ctx);

DOCSTORE_API int32_t EnumStart(uint32_t file, const char* path, EnumContext* ctx,
                               ElementStatusRec* scratch);
DOCSTORE_API uint32_t EnumGetNext(EnumContext* ctx, ElementStatusRec* scratch,
                                  ElementInfoRec* info);
DOCSTORE_API int32_t EnumStop(uint32_t file, EnumContext* ctx, ElementStatusRec* scratch);

DOCSTORE_API uint32_t GetResult(void);

/* Raw printer jobs: the job number with the printer open in *printer (a
 * handle of the platform spooler), or 0 with nothing open. */
DOCSTORE_API int32_t OpenRawPrinterJob(const char* printerName, const char* docName,
                                       uint32_t* printer);
/* The folder chooser: 1 with the chosen folder's path in the 260-byte
 * buffer, 0 on cancel or without a chooser registered by the host. */
DOCSTORE_API int32_t ChooseDir(uint32_t ownerWindow, char* path);

/* Registered by a host with a user interface. Answers 1 and fills path
 * (260 bytes, 8-bit text) when a folder was chosen. */
typedef int32_t (*DocstoreChooseDirFn)(void* context, uint32_t ownerWindow, const char* title,
                                       char* path);
DOCSTORE_API void SetChooseDirProvider(DocstoreChooseDirFn fn, void* context);

#ifdef __cplusplus
}
#endif

#endif
