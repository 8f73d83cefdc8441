// The reducer archive: opening, checks, copies into a system, and the
// printed list's pages.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/riduttori.h"

#include <cstring>

namespace {

using namespace quintor;
using ctest::CalcTest;
using ctest::MakeArchive;
using ctest::ReducerDef;

// Builds n columns in which the second value runs one ahead of the first and wraps at the end: n =
// 4 gives 1-2, 2-3, 3-4, 4-1. A reducer made here therefore has as many columns as matches, which
// is the count the checks below expect. Header size, declared record count and development keep
// the defaults of ReducerDef until a test changes them.
ReducerDef reducer(int n, int type, const QString& name, const QString& descr = QString()) {
  ReducerDef r;
  r.matches = n;
  r.type = type;
  r.name = name;
  r.description = descr;
  for (int a = 1; a <= n; ++a) r.columns.push_back({a, a % n + 1});
  return r;
}

// Probes for a handle left behind: the archive must open again after the call under test. The
// probe closes what it opened, so it can be repeated within a loop.
bool documentFree(const QString& path) {
  const uint32_t f = Docstore().OpenXFile(FsPath(path).c_str(), 0, 0);
  if (f == 0) return false;
  Docstore().CloseXFile(f);
  return true;
}

class ReducerArchive : public CalcTest {};

TEST_F(ReducerArchive, ForeignOrMissingArchivesAreRefusedAndLeftClosed) {
  EXPECT_EQ(OpenReducerArchive(file(QStringLiteral("manca.qmr"))), 0u);
  // A well-formed archive that carries the magic of a system, so the refusal must come from its
  // kind and not from a failed read.
  const QString sistema = MakeArchive(file(QStringLiteral("sistema.qmr")), {}, kMagicSistema);
  EXPECT_EQ(OpenReducerArchive(sistema), 0u);
  EXPECT_TRUE(documentFree(sistema));
  QFile plain(file(QStringLiteral("testo.qmr")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("non un archivio");
  plain.close();
  EXPECT_EQ(OpenReducerArchive(plain.fileName()), 0u);
  // The messages of the three refusals pile up in call order. A file that is no archive at all
  // gets the same text as an archive of the wrong kind.
  EXPECT_EQ(messages(), QStringList({QStringLiteral("Archivio dei riduttori non trovato"),
                                     QStringLiteral("Il file selezionato è di tipo errato"),
                                     QStringLiteral("Il file selezionato è di tipo errato")}));
}

TEST_F(ReducerArchive, CheckReducerAnswersAsTheSectionNeeds) {
  const QString path = MakeArchive(file(QStringLiteral("rid.qmr")), {reducer(10, 1, QStringLiteral("dieci"))});
  struct Case {
    QString item;
    int n;
    bool ok;
    QString message;
  };
  // The cases run from the earliest refusal to the success. The third finds its reducer but asks
  // for 9 matches where the reducer has 10, so the match count is checked after the name is found.
  const Case cases[] = {
      {QString(), 10, false, QStringLiteral("Specificare un nome valido per i riduttori")},
      {QStringLiteral("10 Partite\\N-1\\altro"), 10, false, QStringLiteral("Il riduttore specificato non è stato trovato")},
      {QStringLiteral("10 Partite\\N-1\\dieci"), 9, false,
       QStringLiteral("Il riduttore scelto si applica ad un diverso numero di partite")},
      {QStringLiteral("10 Partite\\N-1\\dieci"), 10, true, QString()},
  };
  for (const Case& c : cases) {
    prompts_.clear();
    // -1 cannot be a column count, so the 10 expected below must have been written by the call. On
    // a refusal the value left in columns is not pinned.
    int32_t columns = -1;
    EXPECT_EQ(CheckReducer(path, 0, c.item, columns, c.n), c.ok) << c.item.toStdString();
    EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.item.toStdString();
    if (c.ok) {
      EXPECT_EQ(columns, 10);
    }
    // The archive must be closed again after a refusal as well as after a success.
    EXPECT_TRUE(documentFree(path));
  }
}

TEST_F(ReducerArchive, ACopyKeepsEveryByteButTheName) {
  ReducerDef r = reducer(4, 2, QStringLiteral("quattro"), QStringLiteral("originale"));
  // With its columns cleared this reducer is a header alone, which is why its copy below measures
  // 128 bytes.
  ReducerDef bare = reducer(3, 1, QStringLiteral("vuoto"));
  bare.columns.clear();
  const QString path = MakeArchive(file(QStringLiteral("rid.qmr")), {r, bare});
  const QString target = QStringLiteral("rid1");
  ASSERT_TRUE(CopyReducer(path, QStringLiteral("4 Partite\\N-2\\quattro"), doc(), target, QStringLiteral("Mio")));
  // The expected item is built from the definition, not read from the archive. The name occupies
  // bytes 20 to 51 and is zeroed before "Mio" goes in; otherwise the tail of "originale" would
  // remain and the field would read "Mioginale".
  std::vector<uint8_t> want = ctest::ReducerItemBytes(r);
  std::memset(want.data() + 20, 0, 32);
  std::memcpy(want.data() + 20, "Mio", 3);
  const QByteArray got = item(target);
  // The sizes are compared first because memcmp reads want.size() bytes from both buffers.
  ASSERT_EQ(size_t(got.size()), want.size());
  EXPECT_EQ(std::memcmp(got.constData(), want.data(), want.size()), 0);
  ASSERT_TRUE(CopyReducer(path, QStringLiteral("3 Partite\\N-1\\vuoto"), doc(), QStringLiteral("rid2"), QString()));
  EXPECT_EQ(item(QStringLiteral("rid2")).size(), 128);
  // Renaming in place touches the 32 description bytes only.
  ASSERT_TRUE(RenameReducerCopy(doc(), target, QStringLiteral("Nuovo nome")));
  // want still holds the header and columns of the first copy, so a rename that touched anything
  // outside the name field would show in the comparison.
  std::memset(want.data() + 20, 0, 32);
  std::memcpy(want.data() + 20, "Nuovo nome", 10);
  EXPECT_EQ(std::memcmp(item(target).constData(), want.data(), want.size()), 0);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ReducerArchive, DamagedReducersAreNeverCopied) {
  ReducerDef shortHead = reducer(5, 1, QStringLiteral("corto"));
  // Two headers cut short of the full 128 bytes: 50 ends inside the name field, while 100 covers
  // the name but not the rest.
  shortHead.headerBytes = 50;
  ReducerDef partHead = reducer(5, 1, QStringLiteral("mezzo"));
  partHead.headerBytes = 100;
  ReducerDef tooMany = reducer(5, 1, QStringLiteral("troppi"));
  // One record more than the five stored, so the declared count runs past the end of the item.
  tooMany.declaredRecords = 6;
  ReducerDef huge = reducer(5, 1, QStringLiteral("enorme"));
  // The largest 32-bit count. Multiplying it by a record size in 32 bits would wrap to a smaller
  // number, so a length check has to hold for it too.
  huge.declaredRecords = 0xFFFFFFFF;
  const QString path = MakeArchive(file(QStringLiteral("rid.qmr")), {shortHead, partHead, tooMany, huge});
  // "assente" is not in the archive. A missing reducer must give the same answer as a damaged one.
  for (const char* name : {"corto", "mezzo", "troppi", "enorme", "assente"}) {
    prompts_.clear();
    EXPECT_FALSE(CopyReducer(path, QStringLiteral("5 Partite\\N-1\\") + QLatin1String(name), doc(),
                             QStringLiteral("rid1"), QStringLiteral("x")))
        << name;
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Impossibile creare/salvare sul file corrente il riduttore selezionato")})
        << name;
    // A refused copy must not leave a partly written element in the system.
    EXPECT_FALSE(ItemExists(doc(), QStringLiteral("rid1"))) << name;
  }
  // A header too short to read is not a reducer for the check either.
  int32_t columns = 0;
  prompts_.clear();
  EXPECT_FALSE(CheckReducer(path, 0, QStringLiteral("5 Partite\\N-1\\corto"), columns, 5));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Il riduttore specificato non è stato trovato")});
}

TEST_F(ReducerArchive, ThePrintedListGoesFromThirtyMatchesDownByType) {
  ReducerDef big = reducer(12, 1, QStringLiteral("dodici"), QStringLiteral("note"));
  big.development = 8;
  // Twelve columns come from reducer(), and 1222 more make 1234, enough for the printed count to
  // need its thousands dot.
  for (int i = 0; i < 1234 - 12; ++i) big.columns.push_back({1, 2});
  // The reducers are added out of order, so the printed order cannot simply be that of insertion:
  // 12 matches come before 3, and within 3 the types run 1, 2, 3.
  const QString path = MakeArchive(file(QStringLiteral("archivio.qmr")),
                                   {reducer(3, 3, QStringLiteral("tre utente")), reducer(3, 1, QStringLiteral("tre n1")),
                                    big, reducer(3, 2, QStringLiteral("tre n2"))});
  uint32_t a = OpenReducerArchive(path);
  ASSERT_NE(a, 0u);
  // Seven lines a page leave room for two reducers, so the four of them fill two pages.
  const auto pages = ReducerListPages(a, path, QStringLiteral("Ricevitoria"), 7);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].title, QStringLiteral("Riduttori di Quintor in archivio.qmr"));
  EXPECT_EQ(pages[0].heading, QStringLiteral("nome riduttore        tipo   svil.   colonne  note"));
  ASSERT_EQ(pages[0].lines.size(), 2u);
  EXPECT_EQ(pages[0].lines[0], QStringLiteral("dodici                 n-1     8       1.234  note"));
  EXPECT_TRUE(pages[0].lines[1].startsWith(QStringLiteral("tre n1              ")));
  ASSERT_EQ(pages[1].lines.size(), 2u);
  EXPECT_EQ(pages[1].number, 2);
  EXPECT_TRUE(pages[1].lines[0].startsWith(QStringLiteral("tre n2")));
  EXPECT_TRUE(pages[1].lines[1].startsWith(QStringLiteral("tre utente           utente    2")));
  CloseReducerArchive(a);

  const QString empty = MakeArchive(file(QStringLiteral("vuoto.qmr")), {});
  a = OpenReducerArchive(empty);
  // An archive without reducers still gives one page, with no rows on it.
  const auto none = ReducerListPages(a, empty, QString(), 50);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].lines.empty());
  CloseReducerArchive(a);
  // 100 divided by 2 is 50 lines, and the result is two fewer.
  EXPECT_EQ(ReducerLinesPerPage(100.0, 2.0), 48);
}

}  // namespace
