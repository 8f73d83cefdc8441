// The prognosis items: every check with the message it gives, and the
// bytes written as the engine reads them.
#include "fixture.h"

#include "qcrecords/kinds.h"
#include "quintor/document.h"
#include "quintor/bindings.h"
#include "quintor/pronrec.h"

#include <cstring>

namespace rec = quintcore::records;

namespace {

using namespace quintor;
using ctest::CalcTest;
using ctest::MakeArchive;
using ctest::ReducerDef;

// Builds n cyclic columns: column a starts at a and takes the next numbers, wrapping after n. With
// n = 3 and a development of 2 they are {1,2}, {2,3} and {3,1}. The number of columns therefore
// equals the number of matches, which the size of the stored copy relies on below.
ReducerDef reducer(int n, const QString& name, int development) {
  ReducerDef r;
  r.matches = n;
  r.type = 1;
  r.name = name;
  for (int a = 1; a <= n; ++a) {
    std::vector<int> col;
    for (int d = 0; d < development; ++d) col.push_back((a + d - 1) % n + 1);
    r.columns.push_back(col);
  }
  return r;
}

// inPlay matches 1.., then integral, then section members with their
// positions.
PronosticoRec prognosis(int inPlay, int development, int integral = 0) {
  // Codes are filled from the first match upwards, while addSection fills from the last one
  // downwards, so the two meet only when the free matches run out. The development set here is
  // that of the matches in play.
  PronosticoRec rec;
  int m = 0;
  for (int i = 0; i < inPlay; ++i) rec.pron.codes[m++] = kCodeInPlay;
  for (int i = 0; i < integral; ++i) rec.pron.codes[m++] = kCodeIntegral;
  rec.pron.development = uint8_t(development);
  return rec;
}
// Gives each position to the highest match still out, starting at index 29. Positions {2, 3, 1}
// thus land on indexes 29, 28 and 27. The section number s counts from 1, the arrays from 0. The
// caller must leave enough matches out, because the search has no lower bound.
void addSection(PronosticoRec& rec, int s, const std::vector<int>& positions, int ridDevelopment) {
  int m = 29;
  for (int p : positions) {
    while (rec.pron.codes[m] != kCodeOut) --m;
    // The section number itself is the match's code, so the codes alone tell which section a match
    // belongs to.
    rec.pron.codes[m] = uint8_t(s);
    rec.adat[s - 1][size_t(m)] = uint8_t(p);
  }
  rec.sectionUsed[s - 1] = true;
  rec.rid[s - 1].development = uint8_t(ridDevelopment);
  rec.rid[s - 1].name = QStringLiteral("Rid");
}

// Gives each test its own archive with reducers for 3, 4 and 10 matches, and makes it the one
// named in the settings.
class PronosticoItems : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    archive_ = MakeArchive(file(QStringLiteral("rid.qmr")),
                           {reducer(3, QStringLiteral("tre"), 2), reducer(4, QStringLiteral("quattro"), 2),
                            reducer(10, QStringLiteral("dieci"), 3)});
    AppSettings().pathRiduttori = archive_;
  }
  QString archive_;
};

TEST_F(PronosticoItems, EveryCheckGivesItsMessage) {
  const QString m42 = QStringLiteral("Errore nella specifica dell'adattamento  ");
  // One call of the check with its expected outcome. The message also decides the expected return
  // value: empty means accepted, any text means refused.
  struct Case {
    const char* what;
    PronosticoRec rec;
    ChosenReducers chosen;
    bool isNew;
    QString message;  // empty: accepted
  };
  std::vector<Case> cases;
  // Seven matches in play can't carry a development of 8. The next case has exactly eight and
  // marks the limit that is still accepted.
  cases.push_back({"in play below the development", prognosis(7, 8), {}, true,
                   QStringLiteral("Numero di partite inferiore allo sviluppo specificato")});
  cases.push_back({"in play equal to the development", prognosis(8, 8), {}, true, QString()});
  {
    PronosticoRec r = prognosis(6, 4);
    // A position of 0 stands for a box left empty, so this section counts as incomplete rather
    // than out of order.
    addSection(r, 1, {1, 2, 0}, 2);
    cases.push_back({"a position missing", r, {QStringLiteral("3 Partite\\N-1\\tre")}, true,
                     m42 + QStringLiteral("(adattamento incompleto)")});
  }
  {
    PronosticoRec r = prognosis(6, 4);
    // Three members need each of 1, 2 and 3 once. Here 2 comes twice and 3 is absent.
    addSection(r, 1, {1, 2, 2}, 2);
    cases.push_back({"a repeated position", r, {QStringLiteral("3 Partite\\N-1\\tre")}, true,
                     m42 + QStringLiteral("(ordine non corretto)")});
  }
  {
    PronosticoRec r = prognosis(6, 4);
    // With three members the highest position is 3, so a 4 leaves a hole in the sequence.
    addSection(r, 1, {1, 2, 4}, 2);
    cases.push_back({"a gap", r, {QStringLiteral("3 Partite\\N-1\\tre")}, true,
                     m42 + QStringLiteral("(ordine non corretto)")});
  }
  {
    PronosticoRec r = prognosis(6, 4);
    addSection(r, 1, {1, 2, 3}, 2);
    // The same record goes through the next cases, and only the choice and the isNew flag change.
    // A new prognosis must name a reducer for its section.
    cases.push_back({"new, no reducer chosen", r, {}, true, QStringLiteral("Specificare un nome valido per i riduttori")});
    cases.push_back({"reducer of another size", r, {QStringLiteral("4 Partite\\N-1\\quattro")}, true,
                     QStringLiteral("Il riduttore scelto si applica ad un diverso numero di partite")});
    cases.push_back({"reducer not in the archive", r, {QStringLiteral("3 Partite\\N-1\\nessuno")}, true,
                     QStringLiteral("Il riduttore specificato non è stato trovato")});
    // With isNew false an empty choice is no error in itself: the check turns to the copy kept in
    // the element, and fails because there is none.
    cases.push_back({"stored, no copy in the element", r, {}, false,
                     QStringLiteral("Il riduttore specificato non è stato trovato")});
    cases.push_back({"total of 8", r, {QStringLiteral("3 Partite\\N-1\\tre")}, true, QString()});
  }
  {
    PronosticoRec r = prognosis(6, 4, 2);
    addSection(r, 1, {1, 2, 3}, 2);
    addSection(r, 2, {2, 1, 3, 4}, 1);
    // The sum is 4 for the matches in play, 2 for the two integral ones, then 2 and 1 for the
    // sections: 9, one too many. push_back copies the record, so the change that follows doesn't
    // touch this case.
    cases.push_back({"total of 9", r, {QStringLiteral("3 Partite\\N-1\\tre"), QStringLiteral("4 Partite\\N-1\\quattro")},
                     true, QStringLiteral("La somma degli sviluppi non deve superare 8.")});
    // Taking the second section's development from 1 to 0 brings the sum to exactly 8, which is
    // accepted.
    r.rid[1].development = 0;
    cases.push_back({"two sections, total of 8", r,
                     {QStringLiteral("3 Partite\\N-1\\tre"), QStringLiteral("4 Partite\\N-1\\quattro")}, true, QString()});
  }
  {
    PronosticoRec r = prognosis(8, 8);
    AppSettings().pathRiduttori = file(QStringLiteral("manca.qmr"));
    addSection(r, 1, {1, 2, 3}, 0);
    cases.push_back({"archive missing", r, {QStringLiteral("3 Partite\\N-1\\tre")}, true,
                     QStringLiteral("Archivio dei riduttori non trovato")});
  }
  const QString stored = element(rec::kKindPronostici, QStringLiteral("Pron"));
  for (const Case& c : cases) {
    // The archive path is picked from the expected message: one case gets a file that doesn't
    // exist, the others get the fixture's archive.
    AppSettings().pathRiduttori = c.message == QStringLiteral("Archivio dei riduttori non trovato") ? file(QStringLiteral("manca.qmr"))
                                                                                            : archive_;
    prompts_.clear();
    EXPECT_EQ(CheckPronostico(c.rec, c.chosen, c.isNew, stored, AppSettings().pathRiduttori, doc()), c.message.isEmpty())
        << c.what;
    // Comparing the whole list, emptied before each case, proves that a refusal shows exactly one
    // message and an accepted record shows none.
    EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
  }
}

TEST_F(PronosticoItems, WrittenItemsHoldZeroBasedPositionsAndReadBack) {
  const QString pron = element(rec::kKindPronostici, QStringLiteral("Pron"));
  PronosticoRec r = prognosis(6, 4);
  // The section's positions are 2, 3 and 1 on match indexes 29, 28 and 27. They are out of
  // sequence on purpose, so that a swapped or shifted byte shows up in the checks below.
  addSection(r, 1, {2, 3, 1}, 2);
  r.rid[0].name = QStringLiteral("Il mio");
  const ChosenReducers chosen = {QStringLiteral("3 Partite\\N-1\\tre"), QString()};
  ASSERT_TRUE(CheckPronostico(r, chosen, true, QString(), archive_, doc()));
  ASSERT_TRUE(WritePronosticoItems(doc(), pron, r, chosen, archive_));
  // Nothing in this record fills the item, yet it is written at its full length of 1200 zero
  // bytes.
  EXPECT_EQ(item(pron + QStringLiteral("\\partite")), QByteArray(1200, '\0'));
  const QByteArray adat = item(pron + QStringLiteral("\\adat1"));
  ASSERT_EQ(adat.size(), 30);
  EXPECT_EQ(uint8_t(adat[29]), 1);  // shown 2
  EXPECT_EQ(uint8_t(adat[28]), 2);
  EXPECT_EQ(uint8_t(adat[27]), 0);
  // A match outside the section has position 0 in the record, and one less wraps round to 255 in a
  // byte.
  EXPECT_EQ(uint8_t(adat[0]), 255);
  EXPECT_FALSE(ItemExists(doc(), pron + QStringLiteral("\\adat2")));
  const QByteArray rid = item(pron + QStringLiteral("\\rid1"));
  // The copy is 128 bytes followed by five bytes for each of the reducer's three columns.
  ASSERT_EQ(rid.size(), 128 + 5 * 3);
  // The description starts at byte 20. Built from a plain pointer, the QByteArray ends at the
  // first zero byte.
  EXPECT_EQ(QByteArray(rid.constData() + 20), QByteArray("Il mio"));

  PronosticoRec back;
  ASSERT_TRUE(ReadPronosticoItems(doc(), pron, back));
  EXPECT_TRUE(SamePronostico(back, r, {}));
  // The record written above never set the column count, so this value comes from the reducer's
  // stored copy.
  EXPECT_EQ(back.rid[0].columns, 3);
  EXPECT_EQ(back.rid[0].development, 2);
  EXPECT_TRUE(back.sectionUsed[0]);
  EXPECT_FALSE(back.sectionUsed[1]);

  // Stored, the section saves without a new choice; a new name rewrites
  // only the description bytes of its copy.
  back.rid[0].name = QStringLiteral("Altro");
  // No reducer is chosen and isNew is false, so the check depends on the copy already stored under
  // this path.
  ASSERT_TRUE(CheckPronostico(back, {}, false, pron, archive_, doc()));
  ASSERT_TRUE(WritePronosticoItems(doc(), pron, back, {}, archive_));
  const QByteArray renamed = item(pron + QStringLiteral("\\rid1"));
  ASSERT_EQ(renamed.size(), rid.size());
  EXPECT_EQ(QByteArray(renamed.constData() + 20), QByteArray("Altro"));
  // The description takes bytes 20 to 51. What lies before and after must be identical, or
  // renaming would have damaged the reducer itself.
  EXPECT_EQ(renamed.mid(52), rid.mid(52));
  EXPECT_EQ(renamed.left(20), rid.left(20));

  // The section emptied: its items stay, the codes no longer flag it.
  for (uint8_t& c : back.pron.codes)
    if (c == kCodeSection1) c = kCodeOut;
  back.sectionUsed[0] = false;
  ASSERT_TRUE(WritePronosticoItems(doc(), pron, back, {}, archive_));
  EXPECT_TRUE(ItemExists(doc(), pron + QStringLiteral("\\rid1")));
  PronosticoRec again;
  ASSERT_TRUE(ReadPronosticoItems(doc(), pron, again));
  // rid1 still exists at this point, so a section counts as used by its codes and not by the
  // presence of its items.
  EXPECT_FALSE(again.sectionUsed[0]);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(PronosticoItems, AReducerWithoutDescriptionReadsAsItsMatches) {
  const QString pron = element(rec::kKindPronostici, QStringLiteral("Pron"));
  PronosticoRec r = prognosis(6, 4);
  addSection(r, 1, {1, 2, 3}, 2);
  // The emptied name is written as it is. The text "3 partite" appears only on reading, made from
  // the reducer's number of matches.
  r.rid[0].name.clear();
  ASSERT_TRUE(WritePronosticoItems(doc(), pron, r, {QStringLiteral("3 Partite\\N-1\\tre")}, archive_));
  PronosticoRec back;
  ASSERT_TRUE(ReadPronosticoItems(doc(), pron, back));
  EXPECT_EQ(back.rid[0].name, QStringLiteral("3 partite"));
  // A flagged section whose copy is missing is a failed read, told once.
  ASSERT_EQ(Docstore().DestroyElement(doc(), ItemPath(pron + QStringLiteral("\\rid1")).c_str(), nullptr), 1);
  // The codes still flag section 1, so the missing copy can't be taken for an unused section and
  // the read has to fail.
  EXPECT_FALSE(ReadPronosticoItems(doc(), pron, back));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Impossibile leggere sul file ")});
}

// Needs no fixture, since these functions work on plain values without a document or a window.
TEST(AdaptationBoxes, NumbersFollowTheSectionRules) {
  AdatBoxes b;
  for (int m : {0, 1, 2}) {
    b.enabled[size_t(m)] = true;
    b.number[size_t(m)] = m + 1;
  }
  // Taking out the box that holds 2 closes the gap: 1, 2, 3 becomes 1, nothing, 2.
  DisableAdatBox(b, 1);
  EXPECT_EQ(b.number[0], 1);
  EXPECT_EQ(b.number[2], 2);
  b.enabled[1] = true;  // four boxes: 1, empty, 2 ... and one more
  b.enabled[5] = true;
  b.number[5] = 3;
  // Four boxes are enabled and 1, 2 and 3 are taken, so the empty box gets 4. From 4, the number
  // of enabled boxes, the next step wraps to 1.
  EXPECT_EQ(CycleAdaptation(b, 1), 4);
  b.number[1] = 4;
  EXPECT_EQ(CycleAdaptation(b, 1), 1);
  b.number[1] = 1;
  // The boxes now hold 1, 1, 2 and 3. Renumbering removes the duplicate and leaves 1 to 4 in box
  // order.
  RenumberAdaptation(b);
  EXPECT_EQ((std::vector<int>{b.number[0], b.number[1], b.number[2], b.number[5]}), (std::vector<int>{1, 2, 3, 4}));

  QString out;
  ASSERT_TRUE(TypeAdatDigit(QString(), 0, 0, 0, 3, out));
  EXPECT_EQ(out, QStringLiteral("3"));
  // A 5 after the 3 would make 35, more than the thirty matches, so it is refused. The calls that
  // follow put a 2 before a 5 to get 25, replace the selected "12" with 7, and refuse a second
  // zero.
  EXPECT_FALSE(TypeAdatDigit(QStringLiteral("3"), 0, 0, 1, 5, out));
  ASSERT_TRUE(TypeAdatDigit(QStringLiteral("5"), 0, 0, 0, 2, out));
  EXPECT_EQ(out, QStringLiteral("25"));
  ASSERT_TRUE(TypeAdatDigit(QStringLiteral("12"), 0, 2, 0, 7, out));
  EXPECT_EQ(out, QStringLiteral("7"));
  EXPECT_FALSE(TypeAdatDigit(QStringLiteral("0"), 0, 0, 0, 0, out));
}

}  // namespace
