/*
 * Checks which help page a context number leads to, with the help folder set to a temporary one.
 * Each test starts with no pages and writes the ones it needs; ShowHelp then reports by its result
 * whether a page was opened, and the script records the page or the message box instead of showing
 * it.
 */
#include "ui/help.h"
#include "ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Help : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("QUINTOR_HELP_DIR", dir.path().toLocal8Bit());
  }
  void TearDown() override { qunsetenv("QUINTOR_HELP_DIR"); }

  // Writes a small page into the folder quintor, the help file's name in lower case without its
  // extension. mkpath also succeeds when the folder already exists, so it can be called once for
  // each page.
  void page(const QString& name) {
    QDir(dir.path()).mkpath(QStringLiteral("quintor"));
    QFile f(QDir(dir.path()).filePath(QStringLiteral("quintor/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
  }

  QTemporaryDir dir;
  ui::ScriptedPrompts script;
  ui::ScopedPrompts scope{script};
};

TEST_F(Help, WithoutTheHelpInstalledAMessageSaysSo) {
  EXPECT_FALSE(ui::ShowHelp(QStringLiteral("Quintor.hlp"), 101));
  const auto boxes = script.messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].message.text.contains(QStringLiteral("Quintor.hlp")));
  EXPECT_EQ(boxes[0].message.icon, ui::Icon::Exclamation);
  // The message is itself a record, so a total of one leaves no room for a page.
  EXPECT_EQ(script.records().size(), 1u);  // no page was opened
}

TEST_F(Help, AContextOpensItsPageOrTheContents) {
  page(QStringLiteral("index.html"));
  page(QStringLiteral("101.html"));
  EXPECT_TRUE(ui::ShowHelp(QStringLiteral("Quintor.hlp"), 101));
  // The name is in lower case here and still leads to the same folder. Context 35 has no 35.html,
  // so it falls back to index.html, as context 0 does.
  EXPECT_TRUE(ui::ShowHelp(QStringLiteral("quintor.hlp"), 35));  // no page of its own
  EXPECT_TRUE(ui::ShowHelp(QStringLiteral("Quintor.hlp"), 0));
  std::vector<QString> opened;
  // Records hold pages and boxes alike, so only the pages are picked, in the order they were
  // opened.
  for (const auto& r : script.records())
    if (r.kind == ui::ScriptedPrompts::Kind::HelpPage) opened.push_back(QUrl(r.name).toLocalFile());
  const QString folder = QDir(dir.path()).filePath(QStringLiteral("quintor/"));
  EXPECT_EQ(opened, (std::vector<QString>{folder + QStringLiteral("101.html"), folder + QStringLiteral("index.html"),
                                          folder + QStringLiteral("index.html")}));
  EXPECT_TRUE(script.messages().empty());
}

}  // namespace
