// The enabled prognosis of the current system and the reading of
// prognoses: their codes and development, the total development of a
// calculation, and the column files a prognosis may stand on.
#pragma once

#include "quintor/records.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

namespace quintor {

// The window side of the two prognosis editors (FPronost, FPronFile).
class PronEditor : public QWidget {
 public:
  using QWidget::QWidget;
  ~PronEditor() override;

  // An empty item key is a new element; no list view and no caller show
  // the element read-only as the enabled prognosis.
  virtual void Fill(const QString& itemKey, const QString& itemName, QWidget* lview, QWidget* caller) = 0;

  QWidget* currLview = nullptr;
  QWidget* callingForm = nullptr;
};

// The editors of the two prognosis kinds; either may be missing.
struct PronEditors {
  PronEditor* grid = nullptr;  // Pronostici
  PronEditor* file = nullptr;  // File Colonnari
};
void SetPronEditors(const PronEditors& editors);
PronEditors GetPronEditors();

QString ReadPronAbilitato(uint32_t file);
// -1 when written; an empty path clears the enabled prognosis instead.
int16_t WritePronAbilitato(uint32_t file, const QString& path);
void ClearPronAbilitato();
void OpenPronAbilitato();
void UnloadPronEditors();
// The closing step of both prognosis editors: the window of the enabled
// prognosis is hidden and shown again rather than closed.
void HandlePronEditorUnload(PronEditor* editor, QWidget* caller, bool& cancel);
class ElementList;
void GhostPronItem(ElementList* list, const QString& path);

int16_t IsGridPronPath(const QString& path);
using PronCodes = std::array<uint8_t, 30>;
// Development 8 and every code 3 when there is nothing to read.
void ReadPronostico(uint32_t file, const QString& path, int32_t& development, PronCodes* codes = nullptr);
int32_t TotalDevelopment(const QString& path);

// The column file (or, when empty, the historical archive) that a
// prognosis from a file stands on. PronFileName reports an unreadable
// element (message 5), fileColName does not.
QString PronFileName(uint32_t file, const QString& path);
QString fileColName(uint32_t file, const QString& path);

uint8_t TextToByte(const QString& text);
QString ByteToText(int value);

// The open (or save) dialog for column files; "" when cancelled.
QString ChooseColumnFile(bool save, const QString& title, const QString& initialFolder, const QString& current);
QString ResolveColumnFile(const QString& folder, const QString& path, ColonnareHeaderRec& header);
// -1 when the file is a column file. An open or read error shows the file
// error when reportErrors is set.
int16_t ReadColonnareHeader(const QString& path, ColonnareHeaderRec& header, bool reportErrors = true);

}  // namespace quintor
