// The checkers' main window on the offscreen platform with a sample file,
// driven through its named controls and the scripted prompts.
#pragma once

#include "checker/fmain.h"
#include "checker/fsearch.h"
#include "checker/fstampaschede.h"
#include "fixture.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace ctest {

using namespace checker;
using ui::ScriptedPrompts;

// Gives the window tests a checker main window built anew per test, for the game passed as the
// test parameter. Sample contests come from seeded columns, so a test can call the same generator
// again to work out the marks and hits it expects. They are written to a file in the temporary
// folder and opened through the execute verb, and the tree, the actions and the dialogs are then
// driven by name. Answers to prompts must be queued in the script before the action that asks for
// them, because a dialog is answered while the action's trigger is still running.
inline const char kC1[] = "Concorso 7 del 15-02-2004";
inline const char kC2[] = "Concorso 8 del 22-02-2004";

// Pictures for a look at the windows: set CHECKER_SHOTS to a folder.
inline void Shot(QWidget* w, const char* name) {
  const QString folder = qEnvironmentVariable("CHECKER_SHOTS");
  if (folder.isEmpty()) return;
  QApplication::processEvents();
  w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

class WindowTest : public ctest::TempDir, public ::testing::WithParamInterface<const Game*> {
 protected:
  // The scale is fixed at 96 dpi before the window is built, so that its geometry does not follow
  // the machine's screen.
  void SetUp() override {
    ui::InitScreenScaleFromDpi(96, 96);
    main_ = std::make_unique<FMain>(game(), QStringLiteral("/opt/suite/") + QLatin1String(game().programFile));
    main_->Load();
    main_->show();
  }
  void TearDown() override { main_.reset(); }

  const Game& game() const { return *GetParam(); }
  bool totogol() const { return game().id == GameId::Totogol; }
  FMain& w() { return *main_; }
  QAction* action(const char* name) { return w().findChild<QAction*>(QLatin1String(name)); }
  QString status() { return w().findChild<QLabel*>(QStringLiteral("Scheda"))->text(); }

  // A column of the game from a seed; Totogol 8..10 numbers, Totocalcio
  // with a double now and then.
  Col col(int seed, bool annulled = false) const {
    Col c;
    c.annulled = annulled;
    if (totogol()) {
      const int n = 8 + seed % 3;
      // Steps of 3 over at most ten numbers stay distinct modulo 30 but can wrap, hence the sort:
      // seed 1 ends with 2 after 29. Seed 0 gives 1, 4, 7 up to 22, the winning column of
      // winEntries().
      for (int i = 0; i < n; ++i) c.values.push_back(uint8_t(1 + (seed * 7 + i * 3) % 30));
      std::sort(c.values.begin(), c.values.end());
      c.values.erase(std::unique(c.values.begin(), c.values.end()), c.values.end());
    } else {
      // Bits 1, 2 and 4 stand for 1, X and 2, so 3 is the double 1X. Elsewhere the sign depends on
      // the match alone, as seed * 3 drops out modulo 3.
      for (int m = 0; m < 13; ++m) c.values.push_back(uint8_t((seed + m) % 5 == 0 ? 3 : 1u << ((seed * 3 + m) % 3)));
    }
    return c;
  }
  std::vector<ContestDef> sample() const {
    std::vector<Col> first;
    // Alfa's ten columns at four per slip make slips of 4, 4 and 2; columns 4 to 7 are annulled,
    // which is exactly the second slip.
    for (int i = 0; i < 10; ++i) first.push_back(col(i, i >= 4 && i < 8));
    std::vector<Col> second;
    for (int i = 0; i < 6; ++i) second.push_back(col(20 + i));
    return {ContestDef{kC1, true, {SystemDef{"Alfa", first, 4, 7, "15-02-2004"}, SystemDef{"Beta", second, 2, 7}}},
            ContestDef{kC2, true, {SystemDef{"Gamma", second, 3, 8, "22-02-2004"}}}};
  }
  QString write(const std::vector<ContestDef>& contests, const char* name = "spoglio") {
    const QString p = qfile(std::string(name) + game().extension);
    EXPECT_TRUE(ctest::WriteSpoglio(game(), p.toStdString(), contests));
    return p;
  }
  QString openSample() {
    const QString p = write(sample());
    EXPECT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(p)));
    return p;
  }
  QTreeWidgetItem* node(const QString& key) { return w().node(key); }
  // Returns null when the node is missing or when no slip window came of the double click.
  FStampaSchede* doubleClick(const QString& key) {
    QTreeWidgetItem* n = node(key);
    EXPECT_NE(n, nullptr) << key.toStdString();
    if (!n) return nullptr;
    emit w().TreeView1->itemDoubleClicked(n, 0);
    return w().slipWindow(key);
  }
  QString label(FStampaSchede* s, const QString& name) { return s->findChild<QLabel*>(name)->text(); }

  // Drives the search dialog: the boxes' texts, the ticked classes and
  // the scope, then "&Ricerca"; summary drives the summary window that
  // follows a search with hits (unscripted, it is closed at once).
  void search(const QStringList& boxes, std::vector<int> classes, int scope,
              ScriptedPrompts::DialogDriver summary = nullptr) {
    script.answerDialog([=, this](QDialog& d) {
      auto& f = static_cast<FSearch&>(d);
      Shot(&d, totogol() ? "quintally-fsearch" : "ternally-fsearch");
      for (int i = 0; i < boxes.size(); ++i) f.TPron[size_t(i)]->setText(boxes[i]);
      // Clears the ticks first, so that the search uses just the given classes whatever state the
      // dialog opened in.
      for (QCheckBox* b : f.BPoints) b->setChecked(false);
      for (int k : classes) f.BPoints[size_t(k)]->setChecked(true);
      f.RType[scope]->setChecked(true);
      d.findChild<QPushButton*>(QStringLiteral("cmdRicerca"))->click();
    });
    if (summary) script.answerDialog(std::move(summary));
    action("RicercaVincite")->trigger();
  }
  QStringList winBoxes() const {
    if (totogol()) return {"1", "4", "7", "10", "13", "16", "19", "22"};
    return {"1", "X", "2", "1", "X", "2", "1", "X", "2", "1", "X", "2", "N"};
  }
  std::vector<uint8_t> winEntries() const {
    if (totogol()) return {1, 4, 7, 10, 13, 16, 19, 22};
    return {1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 8};
  }
  std::vector<QString> messages() {
    std::vector<QString> out;
    for (const auto& r : script.messages()) out.push_back(r.message.text);
    return out;
  }

  ScriptedPrompts script;
  // Refers to script, so it must be declared after it; main_ comes last and is thus destroyed
  // before both.
  ui::ScopedPrompts scope{script};
  std::unique_ptr<FMain> main_;
};

}  // namespace ctest
