// The editors' messages, settings and work-file folder.
#include "archive/frmmdi.h"
#include "archive/messages.h"
#include "fixture.h"
#include "registry/registry.h"
#include "shell/settings.h"
#include "ui/prompt.h"

#include <QDir>

namespace archive::test {
namespace {

// Checks the message table of each game, the settings record read from the registry and the choice
// of a work folder. A GameScope picks the game whose table answers, and the scripted prompts
// record what would have been shown. The settings product and the cache variable outlive the
// statements that set them, so the tests set or clear them again at their end.
TEST(EditorMessages, TablesOfBothGames) {
  ui::ScriptedPrompts prompts;
  ui::ScopedPrompts scoped(prompts);
  {
    GameScope game(kQuintarch);
    // The trailing blank of the second argument must not reach the text, which ends in "a b".
    ShowMessage(kMsgCannotOpen, {QStringLiteral("a"), QStringLiteral(" b ")});
    ASSERT_EQ(prompts.messages().size(), 1u);
    const ui::Message m = prompts.messages()[0].message;
    EXPECT_EQ(m.text, QStringLiteral("Impossibile aprire il file a b"));
    EXPECT_EQ(m.title, QStringLiteral("Errore"));
    EXPECT_EQ(m.icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(MessageText(38), QStringLiteral("Il formato del file non è quello richiesto."));
    EXPECT_EQ(MessageText(40), QStringLiteral("Errore di sistema: memoria insufficente per completare l'operazione"));
    EXPECT_TRUE(MessageText(22).isEmpty());
    EXPECT_TRUE(MessageText(41).isEmpty());
  }
  // The same number means different things in the two games: 38 is a wrong file format above and
  // lack of memory here.
  GameScope game(kTernarch);
  EXPECT_EQ(MessageText(38), QStringLiteral("Errore di sistema : Memoria insufficente per completare l'operazione!"));
  EXPECT_EQ(MessageText(39), QStringLiteral("La clipboard non contiene dati !"));
  EXPECT_TRUE(MessageText(40).isEmpty());
  EXPECT_EQ(MessageText(34), QStringLiteral("Errore di scrittura su file"));
}

// The first value that is missing or too long ends the reading.
TEST(EditorSettings, RicevitoriaOfTheGame) {
  registry::Key k;
  ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                "Software\\Ardeno\\Ternal\\1.0\\Ricevitoria", k),
            registry::kOk);
  registry::setString(k, "Numero", "123");
  // One character too many: 30 are refused, and the 29 written further down are accepted.
  registry::setString(k, "Descrizione", std::string(30, 'd'));
  registry::setString(k, "Indirizzo", "Via Roma 1");
  shell::SetSettingsProduct(QString::fromLatin1(kTernarch.settingsProduct));
  shell::RicevitoriaRec r{};
  EXPECT_FALSE(shell::ReadRicevitoria(r));
  EXPECT_STREQ(r.numero, "123");
  EXPECT_STREQ(r.descrizione, "");
  // A valid address is stored, yet it stays empty because the reading stopped at the description
  // before it.
  EXPECT_STREQ(r.indirizzo, "");

  registry::setString(k, "Descrizione", std::string(29, 'd'));
  registry::setString(k, "Citt\xe0", "Torino");
  registry::setString(k, "Telefono", "011");
  registry::setString(k, "Fax", "012");
  EXPECT_TRUE(shell::ReadRicevitoria(r));
  EXPECT_EQ(std::string(r.descrizione), std::string(29, 'd'));
  EXPECT_STREQ(r.citta, "Torino");
  EXPECT_STREQ(r.fax, "012");
  // Tests that run later in this process read their settings under this product.
  shell::SetSettingsProduct(QStringLiteral("Quintor"));
}

// A program folder the engine cannot take gives way to the user's own.
TEST(EditorWorkFolder, FallsBackToTheUsersFolder) {
  QTemporaryDir dir;
  EXPECT_EQ(WorkFolder(dir.path()), dir.path());
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
  const QString deep = dir.path() + QLatin1Char('/') + QString(260, QLatin1Char('x'));
  const QString folder = WorkFolder(deep);
  EXPECT_EQ(folder, cache.path() + QStringLiteral("/quintor-suite"));
  EXPECT_TRUE(QDir(folder).exists());
  // A short path that does not exist gives way too, so length is not the only reason to fall back.
  EXPECT_EQ(WorkFolder(QStringLiteral("/nonexistent/folder")), folder);
  qunsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace archive::test
