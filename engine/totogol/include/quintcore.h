/* Quintcore: the Totogol calculation engine (libquintcore.so).
 *
 * Plain C routines with 32-bit arguments and results; buffers and records
 * are the caller's, passed as pointers. Hosts load the library at run time
 * and bind each routine by its name. Records that stand for engine objects
 * hold 32-bit ids of the library's own tables, never pointers.
 */
#ifndef QUINTCORE_H
#define QUINTCORE_H

#include <stddef.h>
#include <stdint.h>

#include "enginecommon/printer_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QUINTCORE_BUILD)
#define QUINTCORE_API __attribute__((visibility("default")))
#else
#define QUINTCORE_API
#endif

#define QC_MAX_PATH 260

/* A Totogol column, 7 bytes, little-endian: bytes 0-3 a word whose bits
 * 0-29 are the matches (bit n-1 = match n) and bits 30-31 a 2-bit kind;
 * byte 4 a 7-bit value (127 = none) with the annul mark in bit 7; bytes 5-6
 * a 16-bit counter of result sets held in memory. Files keep bytes 0-4. */
typedef struct TotogolColRec {
  uint8_t bytes[7];
} TotogolColRec;

/* Position in a condition list: condition number (-1 the prognosis) and
 * page of its box. */
typedef struct CondIndexRec {
  int32_t condition;
  int32_t page;
} CondIndexRec;

/* A condition list as its caller holds it: ids of the list, the current
 * condition and the prognosis, then the current index. */
typedef struct CondListRec {
  uint32_t list;
  uint32_t condition;
  uint32_t prognosis;
  CondIndexRec index;
} CondListRec;

/* Start of the user field of a system stored in a results-check file. */
typedef struct SpoglioHeaderRec {
  int32_t contest;
  int32_t columnsPerSlip; /* 0 is read as 4 */
  char date[16];
} SpoglioHeaderRec;

#ifdef __cplusplus
static_assert(sizeof(TotogolColRec) == 7, "TotogolColRec is 7 bytes");
static_assert(sizeof(CondIndexRec) == 8, "CondIndexRec is 8 bytes");
static_assert(sizeof(CondListRec) == 20, "CondListRec is 20 bytes");
static_assert(sizeof(SpoglioHeaderRec) == 24, "SpoglioHeaderRec is 24 bytes");
#endif

/* Frame. */
QUINTCORE_API int32_t init(void);
QUINTCORE_API int32_t initAll(int32_t unused, const char* directory);
QUINTCORE_API int32_t initStorico(int32_t unused);
QUINTCORE_API void initIntegrali(void);
/* Answers the length plus 1; 0 (nothing stored) for 260 characters or more. */
QUINTCORE_API int32_t setTempDir(const char* directory);
/* A new temporary file name (the file is not made) in the 260-byte buffer;
 * answers its length plus 1, or 0 with an empty buffer when none fits. */
QUINTCORE_API int32_t tempFileName(const char* prefix, char* name);
QUINTCORE_API uint32_t version(int32_t unused);
QUINTCORE_API int32_t quit(void);
QUINTCORE_API int32_t saveCurrentCalc(void);
QUINTCORE_API int32_t saveAs(int32_t a, int32_t b);
QUINTCORE_API int32_t ridInit(int32_t a, int32_t b, int32_t c, int32_t d);
QUINTCORE_API int32_t ridNextCol(int32_t a);
QUINTCORE_API int32_t ridColAt(int32_t a, int32_t b);
QUINTCORE_API int32_t convertFile(int32_t a, int32_t b, int32_t c, int32_t d);

/* Printer dialog hand-over. The print-dialog record (PrinterDlgRec, in
 * enginecommon/printer_records.h with DevModeRec) is the packed 32-bit
 * PRINTDLG form, 66 bytes, little-endian, read and written at the offsets
 * below (a byte image: it may lie at any address, and the fields after the
 * page fields are not aligned). On input ShowPrinter takes only the five
 * page and copy fields. After OK the device-mode field is the id of a
 * block that the engine holds (read it with GetDevMode; it stays valid
 * until a later ShowPrinter ends with OK); the device-names and
 * device-context fields are 0. */

#define QC_PDLG_SIZE 0      /* u32, 66 */
#define QC_PDLG_OWNER 4     /* u32 */
#define QC_PDLG_DEVMODE 8   /* u32 */
#define QC_PDLG_DEVNAMES 12 /* u32 */
#define QC_PDLG_DC 16       /* u32 */
#define QC_PDLG_FLAGS 20    /* u32, QC_PD_... */
#define QC_PDLG_FROMPAGE 24 /* u16 */
#define QC_PDLG_TOPAGE 26   /* u16 */
#define QC_PDLG_MINPAGE 28  /* u16 */
#define QC_PDLG_MAXPAGE 30  /* u16 */
#define QC_PDLG_COPIES 32   /* u16; 34..65: instance, hooks and templates */

/* Print-dialog flags: ShowPrinter asks for QC_PD_NOSELECTION |
 * QC_PD_USEDEVMODECOPIESANDCOLLATE | QC_PD_HIDEPRINTTOFILE; the dialog
 * answers QC_PD_PAGENUMS when the user chose a page range. */
#define QC_PD_PAGENUMS 0x00000002u
#define QC_PD_NOSELECTION 0x00000004u
#define QC_PD_USEDEVMODECOPIESANDCOLLATE 0x00040000u
#define QC_PD_HIDEPRINTTOFILE 0x00100000u

/* Device-mode field bits (DevModeRec's fields) of the settings the hosts
 * take. */
#define QC_DM_ORIENTATION 0x00000001u
#define QC_DM_PAPERSIZE 0x00000002u
#define QC_DM_PAPERLENGTH 0x00000004u
#define QC_DM_PAPERWIDTH 0x00000008u
#define QC_DM_COPIES 0x00000100u
#define QC_DM_PRINTQUALITY 0x00000400u
#define QC_DM_COLOR 0x00000800u
#define QC_DM_DUPLEX 0x00001000u

/* printerDialog: a PrinterDlgRec. Answers 1 for OK (the record is then
 * the dialog's); any other value for a cancelled or failed dialog, and 0
 * when no provider is registered; the record is then unchanged. */
QUINTCORE_API int32_t ShowPrinter(void* printerDialog);
/* Copies the 156 bytes of the record's device mode; 0 (buffer untouched)
 * when the record holds no device mode or one the engine no longer has. */
QUINTCORE_API int32_t GetDevMode(void* printerDialog, void* devMode);

/* The engine shows no windows: a host with a user interface registers the
 * print dialog at start-up (null provider: none). The provider shows the
 * dialog modally on the host's user-interface thread and answers 1 for OK,
 * anything else for cancel or failure. It gets dialog prepared with size
 * 66, the QC_PD_ flags above and the caller's pages and copies, all else 0;
 * on OK it sets the flags (QC_PD_PAGENUMS for a page range), the pages and
 * copies as chosen, and fills devMode (156 zero bytes on entry) with the
 * chosen printer's name and settings, marking them in fields. The engine
 * then sets the record's handles itself. */
typedef int32_t (*QuintcorePrinterDialogFn)(void* context, PrinterDlgRec* dialog,
                                            DevModeRec* devMode);
QUINTCORE_API void SetPrinterDialogProvider(QuintcorePrinterDialogFn provider, void* context);

/* Calculations.
 *
 * setCalc(systemPath, file, element, params, flags, kind, mode) prepares a
 * request; startCalc runs it on the engine's worker; runningCalc answers 1
 * while it runs, waitCalc waits for it, stopCalc asks it to stop, endCalc
 * stops and waits. Each answers 1, or 0 when there is no request.
 *   systemPath  the system document (at most 259 bytes);
 *   file        its open Docstore handle, or 0 to have the engine open it;
 *   element     the element calculated (the system, the statistics or the
 *               filter element);
 *   params      a CalcParamsRec, read at setCalc; null for zeros;
 *   flags       QC_CALC_FLAG_... bits;
 *   kind        QC_CALC_KIND_...: 4 and 5 are refused (answer 0);
 *   mode        QC_CALC_MODE_... bits. */
#define QC_CALC_KIND_SYSTEM 0
#define QC_CALC_KIND_STATISTICS 1
#define QC_CALC_KIND_FILTER 2
#define QC_CALC_KIND_ANALYSIS 3

#define QC_CALC_MODE_REUSE 0x01u  /* an earlier calculation of the document may serve */
#define QC_CALC_MODE_FILE 0x02u   /* keep the result columns (served from memory) */
#define QC_CALC_MODE_MEMORY 0x04u /* keep the result columns in memory */

#define QC_CALC_FLAG_ANALYSIS 0x01u     /* the column analysis */
#define QC_CALC_FLAG_STATSYSTEM 0x02u   /* statistics of the system's conditions */
#define QC_CALC_FLAG_STATARCHIVE 0x04u  /* statistics over the archive */
#define QC_CALC_FLAG_KEEP 0x08u         /* keep the result columns */
#define QC_CALC_FLAG_GROUP 0x10u        /* group the columns */
#define QC_CALC_FLAG_REDUCE1 0x20u      /* reduce at one point less */
#define QC_CALC_FLAG_REDUCE2 0x40u      /* reduce at two points less */
#define QC_CALC_FLAG_YIELD 0x80u        /* the yield table of the reduction */
#define QC_CALC_FLAG_OPTIMISED 0x0800u  /* the optimised reduction */
#define QC_CALC_FLAG_ORTHOGONAL 0x1000u /* the orthogonal reduction */
#define QC_CALC_FLAG_INCREMENTAL 0x2000u

/* getCalcError's word and CalcInfoRec.errors. */
#define QC_CALC_ERR_SYSTEMFILE 0x01u
#define QC_CALC_ERR_PROGNOSIS 0x02u
#define QC_CALC_ERR_CONDITION 0x04u
#define QC_CALC_ERR_ARCHIVE 0x08u
#define QC_CALC_ERR_STATISTICS 0x10u
#define QC_CALC_ERR_COLUMNFILE 0x40u
#define QC_CALC_ERR_MEMORY 0x80u

/* Answers of initColLoop (else the count), getNextCol and getColAt (else
 * the count of columns; the 16-byte buffer holds the column's numbers,
 * ending with 0). */
#define QC_COL_BUSY (-1)     /* a run is rewriting the columns: ask again */
#define QC_COL_NOTTHERE (-2) /* no column at that place */
#define QC_COL_NOSET (-3)    /* the request keeps no result columns */

/* C++ hosts get the records zeroed when they make one. */
#ifdef __cplusplus
#define QC_ZERO = 0
#define QC_ZEROS = {}
#else
#define QC_ZERO
#define QC_ZEROS
#endif

/* The archive range of a statistics calculation, 10 bytes. */
typedef struct StoricoRangeRec {
  int16_t partial QC_ZERO; /* non-zero: only the contests below */
  int16_t fromContest QC_ZERO;
  int16_t fromYear QC_ZERO;
  int16_t toContest QC_ZERO;
  int16_t toYear QC_ZERO;
} StoricoRangeRec;

/* setCalc's params, 36 bytes, little-endian. */
typedef struct CalcParamsRec {
  uint32_t limit QC_ZERO;      /* reduction: the column limit */
  uint32_t limitSteps QC_ZERO; /* limit over the step, rounded up */
  uint32_t vincite QC_ZERO;    /* reduction: the wins counted */
  uint8_t testColumn[8] QC_ZEROS; /* analysis: the test column's numbers */
  StoricoRangeRec storico;
  uint16_t zero QC_ZERO;
  uint32_t groupLimit QC_ZERO; /* grouping: the most columns in a group */
} CalcParamsRec;

/* getCalcInfo's nine words. */
typedef struct CalcInfoRec {
  uint32_t accepted QC_ZERO;   /* columns the conditions accepted */
  uint32_t examined QC_ZERO;   /* columns developed */
  uint32_t reduced QC_ZERO;    /* columns the reduction kept; 0 without one */
  uint32_t finalCount QC_ZERO; /* columns of the result: grouped, reduced or accepted */
  uint32_t total QC_ZERO;      /* columns of the development */
  uint32_t flags QC_ZERO;      /* the request's flags as the engine ran them */
  uint32_t errors QC_ZERO;     /* QC_CALC_ERR_... */
  uint32_t stopped QC_ZERO;    /* non-zero: the run was stopped */
  uint32_t numbers QC_ZERO;    /* numbers of the developed columns */
} CalcInfoRec;

#ifdef __cplusplus
static_assert(sizeof(StoricoRangeRec) == 10, "StoricoRangeRec is 10 bytes");
static_assert(sizeof(CalcParamsRec) == 36 && offsetof(CalcParamsRec, testColumn) == 12 &&
                  offsetof(CalcParamsRec, storico) == 20 && offsetof(CalcParamsRec, groupLimit) == 32,
              "CalcParamsRec is 36 bytes");
static_assert(sizeof(CalcInfoRec) == 36 && offsetof(CalcInfoRec, errors) == 24 &&
                  offsetof(CalcInfoRec, numbers) == 32,
              "CalcInfoRec is nine words");
#endif

QUINTCORE_API int32_t setCalc(const char* systemPath, uint32_t file, const char* element,
                              const void* params, uint32_t flags, int32_t kind, uint32_t mode);
QUINTCORE_API int32_t startCalc(void);
QUINTCORE_API int32_t runningCalc(void);
QUINTCORE_API int32_t waitCalc(void);
QUINTCORE_API int32_t stopCalc(void);
QUINTCORE_API int32_t endCalc(void);
/* info: a CalcInfoRec. 1, or 0 (untouched) without a request. */
QUINTCORE_API int32_t getCalcInfo(uint32_t* info);
/* error: one word, QC_CALC_ERR_... of the request, or of the refused
 * setCalc before it. Answers 1. */
QUINTCORE_API int32_t getCalcError(uint32_t* error);
/* data: the points distribution of the column analysis; 0 without one. */
QUINTCORE_API int32_t getAnalysisData(void* data);
/* The result columns, each into a 16-byte buffer (QC_COL_... above). */
QUINTCORE_API int32_t initColLoop(void);
QUINTCORE_API int32_t getNextCol(uint8_t* numbers);
QUINTCORE_API int32_t getColAt(int32_t index, uint8_t* numbers);
/* The conditions of the analysis, 264 bytes an item: passed non-zero for
 * those the test column passes. Answer 0 when there are no more. */
QUINTCORE_API int32_t initDebugLoop(int32_t passed);
QUINTCORE_API int32_t getNextDebugItem(void* item);
/* The yield table of the reduction, 16 bytes a row, once the run ended. */
QUINTCORE_API int32_t initRendimLoop(void);
QUINTCORE_API int32_t getNextRendim(void* row);
/* The document whose kept calculation ended without errors or a stop,
 * into a 260-byte buffer: 1, or 0 when there is none. */
QUINTCORE_API int32_t pendingCalc(char* systemPath);
/* Drops the kept results of the document (file as in setCalc). */
QUINTCORE_API int32_t invalidateCalc(const char* systemPath, uint32_t file);
/* The kept calculation follows its document's new name: 1 when one did. */
QUINTCORE_API int32_t changeCalcName(const char* oldPath, const char* newPath);
QUINTCORE_API int32_t saveAsPrintFile(const char* spoglioPath, const char* itemPath,
                                      const char* description, const SpoglioHeaderRec* header);

/* Column records. numbers: bytes 1..30, a 0 ends them; decodeCol writes up
 * to 31 bytes. */
QUINTCORE_API int32_t encodeCol(const uint8_t* numbers, TotogolColRec* column);
QUINTCORE_API int32_t encodeColLen(const uint8_t* numbers, TotogolColRec* column, int32_t count);
QUINTCORE_API int32_t decodeCol(const TotogolColRec* column, uint8_t* numbers);
QUINTCORE_API int32_t SetXBit(TotogolColRec* column, int32_t flag);
QUINTCORE_API int32_t GetXBit(const TotogolColRec* column);
/* counters: nine words, by number of matches shared with the winning column. */
QUINTCORE_API int32_t GetColPoints(const TotogolColRec* system, const TotogolColRec* winning,
                                   uint32_t* counters);

/* Operations between column files. */
QUINTCORE_API int32_t addFile(const char* path);
QUINTCORE_API int32_t clearFiles(void);
QUINTCORE_API int32_t doUnion(const char* output);
QUINTCORE_API int32_t doIntersection(const char* output);
QUINTCORE_API int32_t doDifference(const char* output);
QUINTCORE_API int32_t doFusion(const char* output);
QUINTCORE_API int32_t doDifferenceN1(const char* output);
QUINTCORE_API int32_t doDifferenceN2(const char* output);
QUINTCORE_API int32_t doSum(const char* output);
QUINTCORE_API int32_t doShuffle(const char* output);
QUINTCORE_API int32_t operationIsRunning(void);
QUINTCORE_API int32_t operationSuccessfull(void);
QUINTCORE_API int32_t operationStopped(void);
QUINTCORE_API int32_t operationEnd(void);

/* Condition lists. */
QUINTCORE_API void NullIndex(CondIndexRec* index);
QUINTCORE_API CondIndexRec* LastIndex(CondIndexRec* index);
QUINTCORE_API int32_t IsNullIndex(const CondIndexRec* index);
QUINTCORE_API int32_t IsLastIndex(const CondIndexRec* index);
QUINTCORE_API int32_t GetCondList(uint32_t file, CondListRec* list, uint32_t flags);
QUINTCORE_API uint32_t GetPron(CondListRec* list);
QUINTCORE_API uint32_t GetCondAt(CondListRec* list, CondIndexRec* index);
QUINTCORE_API void GetNextIndex(CondListRec* list, CondIndexRec* index);
QUINTCORE_API int32_t GetCondBoxInfo(CondListRec* list, void* info);
QUINTCORE_API int32_t GetCondBox(CondListRec* list, void* box, int32_t row);
QUINTCORE_API int32_t DeleteCondList(CondListRec* list);

/* Results-check export. */
QUINTCORE_API int32_t SpoglioExport(uint32_t file, const char* source, const char* output);
QUINTCORE_API int32_t SpoglioIsRunning(void);
QUINTCORE_API void SpoglioEnd(void);
QUINTCORE_API void SpoglioGetCurrents(char* contest, char* system);
QUINTCORE_API int32_t SpoglioSuccess(void);

#ifdef __cplusplus
}
#endif

#endif
