// The odds editor (117): the teams of the contest, the 30 odds and the
// contest's own odds on "Utente".
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/quote.h"
#include "shell/settings.h"

#include <array>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace quintor {

class OddsGrid;

class FQuote final : public conditions::ElementEditor {
  Q_OBJECT

 public:
  explicit FQuote(QWidget* owner);

  std::array<QLineEdit*, 2 * kMatches> Tsquadra{};
  OddsGrid* grid = nullptr;
  QPushButton* ButtonStd = nullptr;
  QPushButton* ButtonEtere = nullptr;

  const QuoteRec& storedRecord() const { return stored_; }

  // The box statistics of an element's odds (folder, caption, odds as read).
  static std::function<void(const QString&, const QString&, const OddsBytes&)>& statCaselle();

 protected:
  void resetRecord() override;
  bool readRecord(uint32_t file, const QString& path) override;
  void showRecord() override;
  void readControls() override;
  bool sameRecord() const override;
  bool checkRecord() override;
  bool writeRecord(uint32_t file, const QString& path, int16_t state) override;
  int16_t storedState() const override { return 1; }
  void setStoredState(int16_t) override {}

 private:
  shell::ConcorsoRec concorso_{};
  bool concorsoRead_ = false;
  QuoteRec stored_;
  QuoteRec edit_;
};

// The one odds editor, made on first use.
FQuote& QuoteEditor();
void DropQuoteEditor();

}  // namespace quintor
