/* Ternacore: the Totocalcio calculation engine (libternacore.so).
 *
 * Plain C routines with 32-bit arguments and results. Texts are
 * zero-terminated 8-bit strings in the Windows-1252 code page; records and
 * buffers belong to the caller. Words that stand for engine objects (condition
 * lists, condition handles) are 32-bit ids of the library's own tables. */
#ifndef TERNACORE_H
#define TERNACORE_H

#include <stdint.h>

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

/* Calculation. params: 50 bytes; info: 8 words. */
TERNACORE_API int32_t setCalc(const char* systemPath, uint32_t fileHandle, const char* name,
                              const void* params, int32_t flags, int32_t kind, int32_t mode);
TERNACORE_API int32_t startCalc(void);
TERNACORE_API int32_t runningCalc(void);
TERNACORE_API int32_t waitCalc(void);
TERNACORE_API int32_t stopCalc(void);
TERNACORE_API int32_t endCalc(void);
TERNACORE_API int32_t quit(void);
TERNACORE_API int32_t getCalcInfo(int32_t* info);
TERNACORE_API int32_t getCalcError(int32_t* error);
TERNACORE_API int32_t pendingCalc(char* path);
TERNACORE_API int32_t invalidateCalc(const char* systemPath, uint32_t fileHandle);
TERNACORE_API int32_t changeCalcName(const char* oldPath, const char* newPath);
TERNACORE_API int32_t initColLoop(void);
TERNACORE_API int32_t getNextCol(uint8_t* signs);
TERNACORE_API int32_t getColAt(int32_t index, uint8_t* signs);
TERNACORE_API int32_t getAnalysisData(int32_t* data);
TERNACORE_API int32_t initDebugLoop(int32_t which);
TERNACORE_API int32_t getNextDebugItem(void* buffer);
TERNACORE_API int32_t initRendimLoop(void);
TERNACORE_API int32_t getNextRendim(void* record);

/* Results-check files. header: 24 bytes. */
TERNACORE_API int32_t saveAsPrintFile(const char* spoglioPath, const char* itemPath,
                                      const char* description, const void* header);
TERNACORE_API int32_t SpoglioSave(const char* text, int32_t word, const char* spoglioPath,
                                  const char* itemPath, const char* description,
                                  const void* header);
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

/* Printer dialog hand-over. record: 66 bytes; devMode: 156 bytes. */
TERNACORE_API int32_t ShowPrinter(void* record);
TERNACORE_API int32_t GetDevMode(const void* record, void* devMode);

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

/* Operations between column files. points: 28 words. */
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
