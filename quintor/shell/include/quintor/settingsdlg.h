// The settings windows: "Impostazioni" over every value of the settings
// store, and the advanced one for the working-memory mode.
#pragma once

#include "shell/settings.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTabWidget;

namespace quintor {

// Checks a configured path, offering to create a missing folder (kind 1)
// or compound document with its magic (kind 3); kind 2 is a plain file.
// -1 when the path is valid afterwards, with path normalised (no trailing
// separator, the extension added to a name without one); else 0.
int16_t CheckConfigPath(QString& path, int kind, uint32_t magic, const QString& extension);

class FConfAvanz : public QDialog {
  Q_OBJECT
 public:
  explicit FConfAvanz(QWidget* parent = nullptr);
  // Shows the window and gives the chosen mode (-1 memory, 0 disk).
  int16_t AskMemConfig();

  std::optional<int16_t> memMode;
  QLabel* LblCurrMode;
  QComboBox* ComboMem;
  QPushButton* OkButton;
  QPushButton* annullButton;
};

class Fconfig : public QDialog {
  Q_OBJECT
 public:
  explicit Fconfig(QWidget* parent = nullptr);

  QTabWidget* SSTab1;
  QLineEdit* Tnumc;
  QLineEdit* MDate;
  std::array<QLineEdit*, 60> Tsquadra{};
  QTabBar* TabPicc;
  std::array<QLineEdit*, shell::kMatches> Text2{};
  std::array<QLineEdit*, shell::kMatches> TPiccEtere{};
  QLabel* Tnum;
  QLabel* Tdescr;
  QLabel* Taddress;
  QLabel* Tcitta;
  QLineEdit* TTelefono;
  QLineEdit* TFax;
  QLineEdit* Tsiscond;
  QLineEdit* Trid;
  QLineEdit* Tfsf;
  QLineEdit* Tfcol;
  QLineEdit* Tfstor;
  std::array<QPushButton*, 5> Command3{};
  QCheckBox* chkConfirm;
  QPushButton* advancedButton;
  QLineEdit* Tcosto;
  QLineEdit* Tnscheda;
  QLineEdit* ConfigPageNumText;
  QLineEdit* ConfigFileExtText;
  QPushButton* pbApplica;
  QLabel* LblFontName;
  QLabel* lblFontStyle;
  QLabel* lblFontSize;
  QLabel* Lpreview;
  QPushButton* ButtonFont;
  std::array<QRadioButton*, 3> OptPoints{};
  QPushButton* Command1;
  QPushButton* Command2;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void load();
  void ok();
  bool validate();
  bool write();
  void applica();
  void chooseFont();
  void choosePath(int index);
  void formatDate();
  void showFont(const QFont& font);
  void refuse(const QString& text, int tab);
  bool moveInOdds(QObject* watched, const QKeyEvent* event);

  FConfAvanz avanz_;
  QStackedWidget* odds_ = nullptr;
  char riduttori_[257]{};
  char storico_[257]{};
  int16_t memMode_ = 0;
};

// The tools menu's "Configurazione".
void ShowConfig();

}  // namespace quintor
