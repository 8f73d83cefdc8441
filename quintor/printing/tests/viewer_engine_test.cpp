// The viewer over the engine itself: a system document written with the
// condition records, its boxes read back through Quintcore's condition
// list, and each box's element compared with a walk over the document's
// elements: every admitted element once, each kind's together and in
// number order (the engine orders the kinds by its own loading order).
#include "printing/hooks.h"
#include "printing/viewer.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "quintor/bindings.h"
#include "quintor/globals.h"
#include "quintor/sistema.h"
#include "seam_doubles.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>

namespace {

namespace records = quintcore::records;
using quintor::CurrentSystem;

// One condition to be written into the document; code and number together give its path.
struct Element {
  int code;
  int number;
  int16_t state;  // 0 disabled, 1 enabled, 2 statistic
};

constexpr int kSomme = records::kKindSomme, kCadenza = records::kKindCadenza;
// The kinds are mixed and each has one enabled, one disabled and one statistic element, so each
// combination of flags admits a different set.
const Element kElements[] = {{kSomme, 4, 1},  {kCadenza, 1, 1}, {kCadenza, 2, 0},
                             {kSomme, 5, 0}, {kCadenza, 3, 2}, {kSomme, 6, 2}};

// Opens the real viewer on a document built here; only the element editors are replaced, by a
// double that notes which item was to be opened.
class ViewerEngine : public testing::Test {
 protected:
  void SetUp() override {
    quintor::ResetShellGlobals();
    seams_ = std::make_unique<qtest::SeamsDouble>();
    // A double click on a box ends here, and the item key is the evidence of which element the box
    // stands for.
    seams_->editors.onOpen = [this](const quintor::ElementEditorRequest& r) { opened.push_back(r.itemKey); };
    quintor::printing::ResetViewerState();
    quintor::printing::InstallPrintingHooks();
    const QString path = dir.filePath(QStringLiteral("motore.qsy"));
    doc = quintor::Docstore().CreateXFile(path.toLocal8Bit().constData());
    ASSERT_NE(doc, 0u);
    ASSERT_TRUE(quintor::WriteSistemaFlags(doc, path, -1, 0, 0));
    // Every kind folder of a new system.
    for (const records::ElementKindRow& row : records::kElementKinds) {
      // Only codes from 100 up get a folder.
      if (row.code < 100) continue;
      ASSERT_NE(quintor::Docstore().CreateFolder(doc, row.name, nullptr), 0) << row.name;
    }
    // Comes after the kind folders, because Write creates just the element's own folder below
    // them.
    for (const Element& e : kElements) Write(e);
    // The document stays open as the current system, which the viewer reads; its tree node
    // supplies the "Motore" of the window title.
    CurrentSystem().sisHandle = doc;
    CurrentSystem().sisPath = path;
    node.setText(0, QStringLiteral("Motore"));
    CurrentSystem().sisNode = &node;
  }
  void TearDown() override {
    // The viewer goes first, while the document, the globals and the seams it may use are still
    // there.
    if (quintor::printing::Viewer* v = quintor::printing::CurrentViewer()) delete v;
    quintor::Docstore().CloseXFile(doc);
    quintor::ResetShellGlobals();
    seams_.reset();
  }

  // Kind folder, backslash, number, dot, kind code: Somme number 4 becomes "Somme\4." followed by
  // the code.
  static std::string PathOf(const Element& e) {
    return std::string(e.code == kCadenza ? "Cadenza" : "Somme") + "\\" + std::to_string(e.number) + "." +
           std::to_string(e.code);
  }
  void Write(const Element& e) {
    const std::string path = PathOf(e);
    ASSERT_NE(quintor::Docstore().CreateFolder(doc, path.c_str(), nullptr), 0);
    if (e.code == kCadenza) {
      records::CadenzaRec rec;
      rec.state = e.state;
      ASSERT_TRUE(records::WriteCondition(doc, path, rec));
    } else {
      records::SommeRec rec;
      rec.state = e.state;
      // Must agree with the number of ranges handed to WriteCondition, one here.
      rec.rangeCount = 1;
      records::RangeRec range;
      range.code = 1;
      records::SetFieldText(range.text, "0-400");
      ASSERT_TRUE(records::WriteCondition(doc, path, rec, std::span(&range, 1)));
    }
    records::InfoItemRec info;
    // The slot is derived from the code, so the info item and the path name the same kind.
    info.kindSlot = records::KindSlotOfCode(e.code);
    records::SetInfoName(info, "Elemento " + std::to_string(e.number));
    ASSERT_TRUE(records::WriteInfoItem(doc, path, info));
  }

  // The element paths the engine must list for the flags, by kind code and
  // then element number.
  static std::vector<QString> Sorted(std::vector<QString> paths) {
    // The engine chooses the order of the kinds, so the boxes are put into a fixed order before
    // they are compared with Expected.
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return Key(a) < Key(b); });
    return paths;
  }
  // Splits a path into the code behind the dot and the number between backslash and dot. The
  // number is compared as an integer, so 10 would follow 9; the code is compared as text, which
  // matches the numeric order in Expected as long as the codes have equally many digits.
  static std::pair<QString, int> Key(const QString& path) {
    return {path.section(QLatin1Char('.'), 1), path.section(QLatin1Char('\\'), 1).section(QLatin1Char('.'), 0, 0).toInt()};
  }
  // Enabled elements are always admitted, bit 1 adds the disabled and bit 2 the statistic ones.
  // From the six elements, flags 0 leaves two, 1 and 2 leave four each, and 3 leaves all.
  static std::vector<QString> Expected(uint32_t flags) {
    std::vector<Element> admitted;
    for (const Element& e : kElements)
      if (e.state == 1 || (e.state == 0 && (flags & 1)) || (e.state == 2 && (flags & 2))) admitted.push_back(e);
    std::sort(admitted.begin(), admitted.end(),
              [](const Element& a, const Element& b) { return std::tie(a.code, a.number) < std::tie(b.code, b.number); });
    std::vector<QString> out;
    for (const Element& e : admitted) out.push_back(QString::fromStdString(PathOf(e)));
    return out;
  }

  // Each box in turn, scrolled to the front and double clicked.
  std::vector<QString> OpenEveryBox(quintor::printing::Viewer* v) {
    // Emptied first, so the result holds this round alone. A box that opens nothing makes the list
    // too short and the comparison fails.
    opened.clear();
    auto* scroll = v->findChild<QScrollBar*>(QStringLiteral("HScroll"));
    QWidget* strip = v->findChild<QWidget*>(QStringLiteral("Content"));
    for (int b = 0; b < v->boxCount(); ++b) {
      scroll->setValue(b);
      // A point 100 twips from the left edge, turned into pixels, lies in the box just scrolled to
      // the front; at 15 twips to the pixel it would be 7.
      const int x = int(std::lround(100 / v->twipsPerPixel()));
      QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, 30));
      QTest::mouseDClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, 30));
    }
    return opened;
  }

  QTemporaryDir dir;
  uint32_t doc = 0;
  QTreeWidgetItem node;
  ui::ScriptedPrompts script;
  ui::ScopedPrompts scope{script};
  std::vector<QString> opened;
  std::unique_ptr<qtest::SeamsDouble> seams_;
};

TEST_F(ViewerEngine, BoxesOfTheEngineForEachShowFlag) {
  quintor::Reports().showViewer();
  quintor::printing::Viewer* v = quintor::printing::CurrentViewer();
  ASSERT_NE(v, nullptr);
  // In this order each step after the first switches just one of the two menu entries, and the
  // last one takes the disabled elements away again.
  for (uint32_t flags : {0u, 1u, 3u, 2u}) {
    v->findChild<QAction*>(QStringLiteral("ViewerMenuShowDisabled"))->setChecked((flags & 1) != 0);
    v->findChild<QAction*>(QStringLiteral("ViewerMenuShowStats"))->setChecked((flags & 2) != 0);
    // The boxes are rebuilt here from the new menu state before they are counted.
    quintor::Reports().refreshViewer();
    const std::vector<QString> expected = Expected(flags);
    ASSERT_EQ(v->boxCount(), int(expected.size())) << flags;
    // The title counts the boxes shown, not the six elements of the document.
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Motore [%1 Condizioni]").arg(expected.size()));
    const std::vector<QString> shown = OpenEveryBox(v);
    // Compares the sets only; the order is checked below on the unsorted list.
    EXPECT_EQ(Sorted(shown), expected) << flags;
    // A kind's boxes follow each other, in number order.
    for (size_t i = 1; i < shown.size(); ++i) {
      const auto a = Key(shown[i - 1]), b = Key(shown[i]);
      if (a.first == b.first) {
        EXPECT_LT(a.second, b.second);
      } else {
        // Once the kind has changed, the previous one must not turn up again further on; otherwise
        // its boxes would stand in two groups.
        for (size_t j = i + 1; j < shown.size(); ++j) EXPECT_NE(Key(shown[j]).first, a.first) << flags;
      }
    }
  }
  // Neither the refreshes nor the double clicks may have raised a message.
  EXPECT_TRUE(script.messages().empty());
}

}  // namespace
