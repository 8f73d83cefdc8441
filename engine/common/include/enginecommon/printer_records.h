/* The two records of the print dialog hand-over, the same in both engines'
 * headers: the packed 32-bit PRINTDLG form (66 bytes, little-endian; the
 * fields after the page fields are not aligned) and the ANSI DEVMODE layout
 * (156 bytes, every field at its natural offset). Both are byte images with
 * no padding and may lie at any address. Texts are zero-padded
 * Windows-1252. */
#ifndef ENGINECOMMON_PRINTER_RECORDS_H
#define ENGINECOMMON_PRINTER_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
typedef struct PrinterDlgRec {
  uint32_t structSize; /* 66 */
  uint32_t owner;
  uint32_t devMode;
  uint32_t devNames;
  uint32_t dc;
  uint32_t flags;
  uint16_t fromPage;
  uint16_t toPage;
  uint16_t minPage;
  uint16_t maxPage;
  uint16_t copies;
  uint32_t instance;
  uint32_t custData;
  uint32_t printHook;
  uint32_t setupHook;
  uint32_t printTemplateName;
  uint32_t setupTemplateName;
  uint32_t printTemplate;
  uint32_t setupTemplate;
} PrinterDlgRec;

/* fields marks which settings are given. */
typedef struct DevModeRec {
  char deviceName[32];
  uint16_t formatVersion;
  uint16_t driverVersion;
  uint16_t size;
  uint16_t driverExtra;
  uint32_t fields;
  int16_t orientation; /* 1 portrait, 2 landscape */
  int16_t paperSize;
  int16_t paperLength; /* tenths of a millimetre */
  int16_t paperWidth;
  int16_t scale;
  int16_t copies;
  int16_t defaultSource;
  int16_t printQuality; /* dots per inch, or a negative quality code */
  int16_t color;        /* 1 monochrome, 2 colour */
  int16_t duplex;       /* 1 simplex, 2 vertical, 3 horizontal */
  int16_t yResolution;
  int16_t ttOption;
  int16_t collate;
  char formName[32];
  uint16_t logPixels;
  uint32_t bitsPerPel;
  uint32_t pelsWidth;
  uint32_t pelsHeight;
  uint32_t displayFlags;
  uint32_t displayFrequency;
  uint32_t icmMethod;
  uint32_t icmIntent;
  uint32_t mediaType;
  uint32_t ditherType;
  uint32_t reserved1;
  uint32_t reserved2;
  uint32_t panningWidth;
  uint32_t panningHeight;
} DevModeRec;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(PrinterDlgRec) == 66 && alignof(PrinterDlgRec) == 1,
              "PrinterDlgRec is 66 bytes");
static_assert(sizeof(DevModeRec) == 156, "DevModeRec is 156 bytes");
static_assert(offsetof(DevModeRec, fields) == 40 && offsetof(DevModeRec, orientation) == 44 &&
                  offsetof(DevModeRec, paperSize) == 46 && offsetof(DevModeRec, paperLength) == 48 &&
                  offsetof(DevModeRec, paperWidth) == 50 && offsetof(DevModeRec, copies) == 54 &&
                  offsetof(DevModeRec, printQuality) == 58 && offsetof(DevModeRec, color) == 60 &&
                  offsetof(DevModeRec, duplex) == 62 && offsetof(DevModeRec, formName) == 70 &&
                  offsetof(DevModeRec, logPixels) == 102 && offsetof(DevModeRec, bitsPerPel) == 104 &&
                  offsetof(DevModeRec, panningHeight) == 152,
              "DevModeRec fields");
#endif

#endif
