// The main program's settings: one registry subkey per group of values
// under HKEY_CURRENT_USER "Software\Ardeno\<product>\1.0", each value with
// its exact type and byte length, read back with a fixed buffer (a value
// longer than the buffer is refused); and the broadcast-acquisition
// settings file.
//
// Readers and writers give true on success. A reader that fails leaves the
// fields it did not reach as they were; the callers apply the defaults.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace shell {

// "Quintor" (the default) or "Ternal": whose settings are read and written.
void SetSettingsProduct(const QString& product);
QString SettingsKeyPath();  // "Software\Ardeno\Quintor\1.0"

#pragma pack(push, 1)

struct DirectoryRec {
  char sistemi[257];
  char riduttori[257];
  char spoglio[257];
  char colonne[257];
  char storico[257];
};
static_assert(sizeof(DirectoryRec) == 1285);

inline constexpr int kMatches = 30;
inline constexpr uint8_t kNoOdds = 255;

struct ConcorsoRec {
  uint8_t numero;
  char del[12];                   // "DD-MM-YYYY"
  uint8_t picchetto[kMatches];    // the user's odds, 255 for none
  uint8_t picchettoEtere[kMatches];  // the broadcast odds, 255 for none
  struct Squadre {
    char a[20];
    char b[20];
  } squadre[kMatches];
};
static_assert(sizeof(ConcorsoRec) == 1273);
static_assert(offsetof(ConcorsoRec, picchetto) == 13);
static_assert(offsetof(ConcorsoRec, picchettoEtere) == 43);
static_assert(offsetof(ConcorsoRec, squadre) == 73);

struct ColonneRec {
  int32_t costo;
  uint8_t min;
};
static_assert(sizeof(ColonneRec) == 5);

struct RicevitoriaRec {
  char numero[16];
  char descrizione[31];
  char indirizzo[31];
  char citta[31];
  char telefono[16];
  char fax[16];
};
static_assert(sizeof(RicevitoriaRec) == 141);
static_assert(offsetof(RicevitoriaRec, telefono) == 109);

struct StampanteRec {
  int16_t orientamento;
  int16_t taraturaYOrizzontale;
  int16_t taraturaYVerticale;
  int16_t taraturaXOrizzontale;
  int16_t taraturaXVerticale;
  int16_t interlineaOrizzontale;
  int16_t interlineaVerticale;
  int16_t spaziaturaOrizzontale;
  int16_t spaziaturaVerticale;
  char stampante[256];
  uint8_t tipoScheda;
  uint8_t unused;
  int16_t allowHoriz;
  int16_t allowVert;
};
static_assert(sizeof(StampanteRec) == 280);
static_assert(offsetof(StampanteRec, stampante) == 18);
static_assert(offsetof(StampanteRec, tipoScheda) == 274);
static_assert(offsetof(StampanteRec, allowHoriz) == 276);

inline constexpr int kPrinterTypes = 9;

struct StampeRec {
  int16_t gruppi;
  int16_t tipoStampante;
  int16_t jet2000;
  StampanteRec stampanti[kPrinterTypes];
};

struct FontPrintRec {
  char name[34];
  int16_t size;
  int16_t bold;    // -1 / 0
  int16_t italic;  // -1 / 0
};
static_assert(sizeof(FontPrintRec) == 40);

#pragma pack(pop)

bool ReadDirectorySettings(DirectoryRec& r);
bool WriteDirectorySettings(const DirectoryRec& r);
// Both odds arrays are zeroed first; the broadcast odds may be missing.
bool ReadConcorso(ConcorsoRec& r);
bool WriteConcorso(const ConcorsoRec& r);
bool ReadColonneSettings(ColonneRec& r);
bool WriteColonneSettings(const ColonneRec& r);
bool ReadRicevitoria(RicevitoriaRec& r);
bool WriteRicevitoriaPhone(const RicevitoriaRec& r);
bool ReadStampeSettings(StampeRec& r);
bool WriteStampeSettings(const StampeRec& r);
bool ReadFontPrint(FontPrintRec& r);
bool WriteFontPrint(const FontPrintRec& r);
// "Value" of a single-value subkey ("DraftPrint", "Viewer Mode").
bool ReadRegValue(int16_t& value, const QString& subkey);
bool WriteRegValue(int16_t value, const QString& subkey);
bool ReadDraftPrint(int16_t& value);
bool WriteDraftPrint(int16_t value);
bool ReadMemoryMode(int16_t& value);
bool WriteMemoryMode(int16_t value);
bool ReadConfirmFlag(int16_t& value);
bool WriteConfirmFlag(int16_t value);

// The defaults of missing settings.
inline constexpr int16_t kDefaultDraftPrint = 10;
inline constexpr int16_t kDefaultViewerMode = 0;
inline constexpr int16_t kDefaultConfirmFlag = -1;
inline constexpr int16_t kDefaultMemoryMode = 0;
FontPrintRec DefaultFontPrint();
// Every path in the program's folder.
DirectoryRec DefaultDirectorySettings(const QString& programFolder);

// Whether a compound document's root item "Magic" holds magic.
using FileHasMagicFn = std::function<bool(const QString& path, uint32_t magic)>;

// kind 1 a folder, 2 a file, 3 a compound document with the magic; a path
// of kind 2 or 3 whose name has no point gets "." and the extension.
bool CheckPathSetting(const QString& path, int kind, uint32_t magic, const QString& extension,
                      const FileHasMagicFn& fileHasMagic = nullptr);

// The acquisition settings file. The folder keeps its case; the extension
// is upper case; pages read "98;99;".
bool ReadStartIni(QString& folder, QString& extension, QString& pages);
// pages as "98;99" are stored as "98@;99@;".
bool WriteStartIni(const QString& extension, const QString& pages);
// The leading number of a ";" list (-1 for an empty text); the text keeps
// what follows its first ";", trimmed.
int TakeListNumber(QString& text);

}  // namespace shell
