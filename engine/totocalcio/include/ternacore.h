/* Ternacore: the Totocalcio calculation engine (libternacore.so).
 *
 * Plain C routines with 32-bit arguments and results. Texts are
 * zero-terminated 8-bit strings in the Windows-1252 code page; records and
 * buffers belong to the caller. Words that stand for engine objects (condition
 * lists, condition handles) are 32-bit ids of the library's own tables. */
#ifndef TERNACORE_H
#define TERNACORE_H

#include <stddef.h>
#include <stdint.h>

#include "enginecommon/printer_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TERNACORE_BUILD)
#define TERNACORE_API __attribute__((visibility("default")))
#else
#define TERNACORE_API
#endif

/* A column: three little-endian 16-bit words.
 *   word 0: bit 0 the X (annul) bit, bits 1-6 the column value,
 *           matches 1-3 in bits 7-9, 10-12, 13-15;
 *   word 1: matches 4-8 in bits 0-14, bit 15 the low bit of the column kind;
 *   word 2: matches 9-13 in bits 0-14, bit 15 the high bit of the column kind.
 * A match holds a 3-bit sign mask: 1 = "1", 2 = "X", 4 = "2". */
typedef struct TotocalcioColRec {
  uint16_t words[3];
} TotocalcioColRec;

/* Position in a condition list: condition (-1 the prognosis), page. */
typedef struct CondIndexRec {
  int32_t cond;
  int32_t page;
} CondIndexRec;

/* A condition list as the host keeps it. */
typedef struct CondListRec {
  uint32_t list;
  uint32_t current;
  uint32_t pron;
  CondIndexRec index;
} CondListRec;

#ifdef __cplusplus
static_assert(sizeof(TotocalcioColRec) == 6, "a column is 6 bytes");
static_assert(sizeof(CondIndexRec) == 8, "a condition index is 8 bytes");
static_assert(sizeof(CondListRec) == 20, "a condition list record is 20 bytes");
#endif

/* Library frame. */
TERNACORE_API int32_t init(void);
TERNACORE_API int32_t initAll(int32_t word, const char* directory);
TERNACORE_API int32_t initStorico(int32_t word);
TERNACORE_API void setTempDir(const char* directory);
/* Creates an empty temporary file whose name begins with up to three
 * characters of prefix; copies its path into buffer (260 bytes) and answers
 * the path's length plus 1, or 0 with an empty buffer. */
TERNACORE_API int32_t tempFileName(const char* prefix, char* buffer);
TERNACORE_API int32_t version(void);
TERNACORE_API int32_t saveCurrentCalc(void);
TERNACORE_API int32_t saveAs(int32_t a, int32_t b);
TERNACORE_API int32_t convertFile(int32_t a, int32_t b, int32_t c, int32_t d);
TERNACORE_API int32_t ridInit(int32_t a, int32_t b, int32_t c, int32_t d);
TERNACORE_API int32_t ridNextCol(int32_t a);
TERNACORE_API int32_t ridColAt(int32_t a, int32_t b);
TERNACORE_API int32_t ridCalcRendim(int32_t a, int32_t b);
TERNACORE_API int32_t ridInitRendimLoop(void);
TERNACORE_API int32_t ridGetNextRendim(int32_t a);

/* Calculation.
 *
 * setCalc(systemPath, fileHandle, name, params, flags, kind, mode) prepares
 * a request; startCalc runs it on the library's worker; runningCalc answers
 * 1 while it runs, waitCalc waits for it, stopCalc asks it to stop, endCalc
 * stops and waits. Each answers 1, or 0 when there is no request.
 *   systemPath  the system document (at most 259 bytes);
 *   fileHandle  its open Docstore handle, or 0 to have the library open it;
 *   name        the element calculated;
 *   params      a TotocalcioCalcParamsRec, read at setCalc; null refused;
 *   flags       TC_CALC_FLAG_... bits;
 *   kind        TC_CALC_KIND_...; 5 and above are refused (answer 0);
 *   mode        TC_CALC_MODE_... bits; the others are not read. */
#define TC_CALC_KIND_SYSTEM 0
#define TC_CALC_KIND_STATISTICS 1
#define TC_CALC_KIND_FILTER 2
#define TC_CALC_KIND_ANALYSIS 3
#define TC_CALC_KIND_COLUMNS 4 /* accepted, keeps columns, calculates nothing */

#define TC_CALC_MODE_REUSE 0x01u  /* an earlier calculation of the document may serve */
#define TC_CALC_MODE_FILE 0x02u   /* keep the result columns (served from memory) */
#define TC_CALC_MODE_MEMORY 0x04u /* keep the result columns in memory */

#define TC_CALC_FLAG_ANALYSISKIND 0x01u /* what the analysis kind runs under */
#define TC_CALC_FLAG_STATSYSTEM 0x02u   /* statistics of the system's conditions */
#define TC_CALC_FLAG_STATARCHIVE 0x04u  /* statistics over the archive */
#define TC_CALC_FLAG_KEEP 0x08u         /* keep the result columns */
#define TC_CALC_FLAG_GROUP 0x10u        /* group the columns */
#define TC_CALC_FLAG_REDUCE1 0x20u      /* reduce at one point less */
#define TC_CALC_FLAG_REDUCE2 0x40u      /* reduce at two points less */
#define TC_CALC_FLAG_ANALYSIS 0x80u     /* the column analysis of a system */

/* getCalcError's word and the info block's error word. */
#define TC_CALC_ERR_SYSTEMFILE 0x01u
#define TC_CALC_ERR_PROGNOSIS 0x02u
#define TC_CALC_ERR_CONDITION 0x04u
#define TC_CALC_ERR_ARCHIVE 0x08u
#define TC_CALC_ERR_STATISTICS 0x10u
#define TC_CALC_ERR_SECTION 0x40u
#define TC_CALC_ERR_MEMORY 0x80u

/* Answers of initColLoop (else the count), getNextCol and getColAt (else
 * the count of columns; the 13-byte buffer holds the column's sign
 * masks). */
#define TC_COL_BUSY (-1)     /* a run is rewriting the columns: ask again */
#define TC_COL_NOTTHERE (-2) /* no column at that place */
#define TC_COL_NOSET (-3)    /* the request keeps no result columns */

/* setCalc's params, 50 bytes, little-endian. */
#pragma pack(push, 1)
typedef struct TotocalcioCalcParamsRec {
  int16_t threshold; /* reduction: the points of a win */
  int16_t firstSwitch;
  int32_t step;
  uint32_t cover;
  uint8_t testColumn[13]; /* analysis: the test column's sign masks */
  uint8_t reserved[15];
  int16_t storico[5]; /* statistics: partial, from contest and year, to contest and year */
} TotocalcioCalcParamsRec;
#pragma pack(pop)

/* getCalcInfo's eight words. */
typedef struct TotocalcioCalcInfoRec {
  int32_t accepted;   /* columns the conditions accepted */
  int32_t examined;   /* columns developed */
  int32_t reduced;    /* columns the reduction kept; 0 without one */
  int32_t finalCount; /* columns of the result: grouped, reduced or accepted */
  int32_t total;      /* columns of the development */
  int32_t flags;      /* the request's flags as the library ran them */
  int32_t errors;     /* TC_CALC_ERR_... */
  int32_t stopped;    /* non-zero: the run was stopped */
} TotocalcioCalcInfoRec;

#ifdef __cplusplus
static_assert(sizeof(TotocalcioCalcParamsRec) == 50 &&
                  offsetof(TotocalcioCalcParamsRec, testColumn) == 12 &&
                  offsetof(TotocalcioCalcParamsRec, storico) == 40,
              "TotocalcioCalcParamsRec is 50 bytes");
static_assert(sizeof(TotocalcioCalcInfoRec) == 32 && offsetof(TotocalcioCalcInfoRec, errors) == 24,
              "TotocalcioCalcInfoRec is eight words");
#endif

TERNACORE_API int32_t setCalc(const char* systemPath, uint32_t fileHandle, const char* name,
                              const void* params, int32_t flags, int32_t kind, int32_t mode);
TERNACORE_API int32_t startCalc(void);
TERNACORE_API int32_t runningCalc(void);
TERNACORE_API int32_t waitCalc(void);
TERNACORE_API int32_t stopCalc(void);
TERNACORE_API int32_t endCalc(void);
TERNACORE_API int32_t quit(void);
/* info: a TotocalcioCalcInfoRec. 1, or 0 (untouched) without a request. */
TERNACORE_API int32_t getCalcInfo(int32_t* info);
/* error: one word, TC_CALC_ERR_... of the request, or of the last one
 * freed. Answers 1. */
TERNACORE_API int32_t getCalcError(int32_t* error);
/* The document whose kept calculation ended without errors or a stop,
 * into a 260-byte buffer: 1, or 0 when there is none. */
TERNACORE_API int32_t pendingCalc(char* path);
/* Drops the kept results of the document (fileHandle as in setCalc). */
TERNACORE_API int32_t invalidateCalc(const char* systemPath, uint32_t fileHandle);
/* The kept calculation follows its document's new name: 1 when one did. */
TERNACORE_API int32_t changeCalcName(const char* oldPath, const char* newPath);
/* The result columns, each into a 13-byte buffer (TC_COL_... above). */
TERNACORE_API int32_t initColLoop(void);
TERNACORE_API int32_t getNextCol(uint8_t* signs);
TERNACORE_API int32_t getColAt(int32_t index, uint8_t* signs);
/* data: the points distribution of the column analysis; 0 without one. */
TERNACORE_API int32_t getAnalysisData(int32_t* data);
/* The conditions of the analysis, an item a call; which picks one of its
 * two lists (0 or non-zero). Answer 0 when there are no more. */
TERNACORE_API int32_t initDebugLoop(int32_t which);
TERNACORE_API int32_t getNextDebugItem(void* buffer);
/* The yield table of the reduction, 16 bytes a row, once the run ended. */
TERNACORE_API int32_t initRendimLoop(void);
TERNACORE_API int32_t getNextRendim(void* record);

/* Results-check files. header: 24 bytes. */
TERNACORE_API int32_t saveAsPrintFile(const char* spoglioPath, const char* itemPath,
                                      const char* description, const void* header);
TERNACORE_API int32_t SpoglioSave(const char* text, int32_t word, const char* spoglioPath,
                                  const char* itemPath, const char* description,
                                  const void* header);
/* Copies the system streams of the open results-check file into a new
 * column file on a worker thread: selection empty (or null) every contest,
 * "folder\" one contest, anything else one system. Answers 1, or 0 with
 * nothing started while an export runs or for a missing output path. */
TERNACORE_API int32_t SpoglioExport(uint32_t fileHandle, const char* selection,
                                    const char* outputPath);
TERNACORE_API int32_t SpoglioIsRunning(void);
TERNACORE_API void SpoglioEnd(void);
TERNACORE_API void SpoglioGetCurrents(char* folder, char* system);
TERNACORE_API int32_t SpoglioSuccess(void);

/* Columns. */
TERNACORE_API void encodeCol(const uint8_t* signs, TotocalcioColRec* col);
TERNACORE_API void decodeCol(const TotocalcioColRec* col, uint8_t* signs);
TERNACORE_API void setColXBit(TotocalcioColRec* col, int16_t value);
TERNACORE_API int32_t getColXBit(const TotocalcioColRec* col);
TERNACORE_API void GetColPoints(const TotocalcioColRec* system, const TotocalcioColRec* winning,
                                int32_t* counters);

/* Printer dialog hand-over. The print-dialog record (PrinterDlgRec, in
 * enginecommon/printer_records.h with DevModeRec) is the packed 32-bit
 * PRINTDLG form (66 bytes); ShowPrinter takes only its five page and copy
 * fields. After OK, devMode is the id of a device record that the library
 * holds until a later dialog ends with OK (read it with GetDevMode);
 * devNames and dc are 0. */

/* Print-dialog flags: ShowPrinter asks for TC_PD_NOSELECTION |
 * TC_PD_USEDEVMODECOPIESANDCOLLATE | TC_PD_HIDEPRINTTOFILE; the dialog
 * answers TC_PD_PAGENUMS when the user chose a page range. */
#define TC_PD_PAGENUMS 0x00000002u
#define TC_PD_NOSELECTION 0x00000004u
#define TC_PD_USEDEVMODECOPIESANDCOLLATE 0x00040000u
#define TC_PD_HIDEPRINTTOFILE 0x00100000u

/* Device-record field bits (DevModeRec's fields) of the settings the hosts
 * take. */
#define TC_DM_ORIENTATION 0x00000001u
#define TC_DM_PAPERSIZE 0x00000002u
#define TC_DM_PAPERLENGTH 0x00000004u
#define TC_DM_PAPERWIDTH 0x00000008u
#define TC_DM_COPIES 0x00000100u
#define TC_DM_PRINTQUALITY 0x00000400u
#define TC_DM_COLOR 0x00000800u
#define TC_DM_DUPLEX 0x00001000u

/* record: a PrinterDlgRec. Answers 1 for OK (the record is then the
 * dialog's, all 66 bytes); the provider's other answer for a cancelled or
 * failed dialog, and 0 when no provider is registered; the record is then
 * unchanged. */
TERNACORE_API int32_t ShowPrinter(void* record);
/* Copies the 156 bytes of the record's device record into devMode: 1; 0
 * (buffer untouched) when the record holds none or one the library no
 * longer has. */
TERNACORE_API int32_t GetDevMode(const void* record, void* devMode);

/* The library shows no windows: a host with a user interface registers the
 * print dialog at start-up (a null provider: none). The provider shows the
 * dialog modally on the host's user-interface thread and answers 1 for OK,
 * anything else for cancel or failure. It gets dialog prepared with
 * structSize 66, the TC_PD_ flags above and the caller's pages and copies,
 * all else 0; on OK it sets flags (TC_PD_PAGENUMS for a page range), the
 * pages and copies as chosen, and fills devMode (156 zero bytes on entry)
 * with the chosen printer's name and settings, marking them in fields. The
 * library then sets dialog->devMode itself. */
typedef int32_t (*TernacorePrinterDialogFn)(void* context, PrinterDlgRec* dialog,
                                            DevModeRec* devMode);
TERNACORE_API void SetPrinterDialogProvider(TernacorePrinterDialogFn provider, void* context);

/* Condition lists. */
TERNACORE_API void NullIndex(CondIndexRec* index);
TERNACORE_API void LastIndex(CondIndexRec* index);
TERNACORE_API int32_t IsNullIndex(const CondIndexRec* index);
TERNACORE_API int32_t IsLastIndex(const CondIndexRec* index);
TERNACORE_API int32_t GetCondList(uint32_t file, CondListRec* list, int32_t flags);
TERNACORE_API uint32_t GetPron(CondListRec* list);
TERNACORE_API uint32_t GetCondAt(CondListRec* list, const CondIndexRec* index);
TERNACORE_API void GetNextIndex(CondListRec* list, CondIndexRec* index);
TERNACORE_API int32_t GetCondBoxInfo(CondListRec* list, void* buffer);
TERNACORE_API int32_t GetCondBox(CondListRec* list, void* buffer, int32_t row);
TERNACORE_API int32_t DeleteCondList(CondListRec* list);
TERNACORE_API uint32_t GetCondHandle(uint32_t file, const char* elementName);
TERNACORE_API int32_t GetCondBoxInfoByHandle(uint32_t cond, void* buffer, int32_t page);
TERNACORE_API int32_t GetCondBoxByHandle(uint32_t cond, void* buffer, int32_t row, int32_t page);
TERNACORE_API void ReleaseCondHandle(uint32_t cond);

/* Conditions from a column file. */
TERNACORE_API int32_t GenerateFromFile(uint32_t file, const char* path);

/* Operations between column files. points: 28 words. A do routine answers
 * 1 when its worker started, 0 (nothing started) while an operation runs.
 * The output is written under another name beside the output path and
 * takes its place only when the operation succeeded: a failed or stopped
 * operation, which operationEnd stops and waits for, leaves every file as
 * it was. */
TERNACORE_API int32_t addFile(const char* path);
TERNACORE_API void clearFiles(void);
TERNACORE_API int32_t doUnion(const char* output);
TERNACORE_API int32_t doIntersection(const char* output);
TERNACORE_API int32_t doDifference(const char* output);
TERNACORE_API int32_t doFusion(const char* output);
TERNACORE_API int32_t doDifferenceN1(const char* output);
TERNACORE_API int32_t doDifferenceN2(const char* output);
TERNACORE_API int32_t doSum(const char* output);
TERNACORE_API int32_t doShuffle(const char* output);
TERNACORE_API int32_t doPoints(const int32_t* points, const char* output);
TERNACORE_API int32_t operationIsRunning(void);
TERNACORE_API int32_t operationSuccessfull(void);
TERNACORE_API int32_t operationStopped(void);
TERNACORE_API void operationEnd(void);

#ifdef __cplusplus
}
#endif

#endif
