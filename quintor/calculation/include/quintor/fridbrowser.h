// FRidBrowser ("Riduttori"): the modal window in which the user picks a
// reducer of the archive for a reduced section of n matches, and from
// which the list of every reducer is printed.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

namespace quintor {

// The print layer's side of the printed reducer list: it lays the pages
// out with ReducerListPages (riduttori.h) at its own line count and draws
// them. Until one is set, printing the list only beeps.
using ReducerListPrinter = std::function<void(uint32_t archive, const QString& archivePath)>;
void SetReducerListPrinter(ReducerListPrinter printer);
void PrintReducerList(uint32_t archive, const QString& archivePath);

// The choice the window keeps until the next ShowUp.
struct ReducerChoiceRec {
  int32_t type = 0;  // never filled
  int32_t matches = 0;
  int32_t development = 0;
  int32_t columns = 0;
  QString path;
  QString description;
};

class FRidBrowser : public QDialog {
  Q_OBJECT

 public:
  explicit FRidBrowser(QWidget* parent = nullptr);
  ~FRidBrowser() override;

  // Shows the window modally on the archive for n matches (read-only when
  // fixed); the path of the reducer picked, "" when none was or the
  // archive could not be opened.
  QString ShowUp(const QString& ridFileName, bool fixed, int matches);

  QString Riduttore() const { return choice_.path; }
  QString Descrizione() const { return choice_.description; }
  int32_t Colonne() const { return choice_.columns; }
  int32_t Sviluppo() const { return choice_.development; }
  int16_t NumeroPartite() const { return int16_t(choice_.matches); }
  int32_t TipoRid() const { return 0; }
  int32_t CorrezMin() const { return 0; }
  int32_t CorrezMax() const { return 0; }

  QLabel* Label1;
  QLineEdit* TParams;
  QFrame* SSPanel1;
  QTreeWidget* ListView1;
  QLabel* Label11;
  QLineEdit* TRidName;
  QPushButton* OkButton;
  QPushButton* AnnullButton;
  QPushButton* PrintButton;

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FillReducerList();
  void FillReducerType(int type);
  void pick(QTreeWidgetItem* item);
  void okClicked();
  void nameLeft();
  void closeArchive();
  QTreeWidgetItem* findRow(const QString& name) const;

  ReducerChoiceRec choice_;
  int16_t matches_ = 0;
  bool fixed_ = false;
  uint32_t archive_ = 0;
  QString archivePath_;
  int sortColumn_ = -1;
  bool sortAscending_ = false;
};

}  // namespace quintor
