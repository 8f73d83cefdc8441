/*
 * Builds condition boxes in memory and serves them through the condition-list interface, so that
 * code walking such a list meets known data. MakeCondition fills the page and row records;
 * getCondList copies the conditions its flags admit into a new list and hands that list's id back
 * in the caller's record. Later calls look the list up by that id: getCondAt or getPron selects a
 * box, getCondBoxInfo and getCondBox read the selected one, and getNextIndex steps to the
 * following page or condition. deleteCondList ends the list.
 */
#include "fake_condlist.h"

#include "quintor/kinds.h"
#include "shell/text.h"

#include <cstring>

namespace qtest {

namespace {

// The viewer's kinds in their kind-code order.
const char* const kKinds[] = {"Gruppi Condizionati", "Cadenza",  "Distanze",  "Interruzioni",
                              "Somme",               "Simmetrie", "Resti",    "Pari",
                              "Sequele",             "Presenza distanze", "Tra", "Link",
                              "Recuperi",            "Consecutivi", "X-Link", "Grup. Cond. Multipli",
                              "Punto di Attrazione", "Posizioni"};

// A name not found among the slots gives slot 0, the same result as the kind that really stands
// there.
int SlotOf(const QString& kindName) {
  for (int s = 0; s < shell::kKindSlots; ++s)
    if (shell::KindName(s) == kindName) return s;
  return 0;
}

CondBoxRowRec Row(const QString& title, const QStringList& cells, uint32_t mask, bool empty) {
  CondBoxRowRec row{};
  row.mask = mask;
  row.empty = empty ? 1 : 0;
  // Fixed at 11 however many cells are given; cells not given stay zeroed, and those past the
  // thirtieth are dropped.
  row.cellCount = 11;
  shell::StringToBytes(title, row.title);
  for (int i = 0; i < cells.size() && i < 30; ++i) shell::StringToBytes(cells[i], row.cells[i]);
  return row;
}

}  // namespace

FakeCondition MakeCondition(const QString& kindName, int number, const QString& name, std::vector<RowDef> rows,
                            int state, int pages) {
  FakeCondition c;
  c.state = state;
  const int slot = SlotOf(kindName);
  const shell::ElementKindRec* kind = shell::KindRow(slot);
  for (int p = 0; p < pages; ++p) {
    CondBoxInfoRec info{};
    // Two more than the given rows, for the "Link" and "Tra" rows appended below: two RowDefs give
    // 4.
    info.rows = uint16_t(rows.size() + 2);
    info.cellsPerRow = 11;
    info.kindRow = uint32_t(slot);
    info.number = uint32_t(number);
    info.kindCode = uint32_t(kind != nullptr ? kind->kindCode : 0);
    // A statistic condition (state 2) carries both flags, a disabled one neither.
    info.enabled = state == 0 ? 0 : 1;
    info.statistic = state == 2 ? 1 : 0;
    QString caption = name;
    if (pages > 1) caption += QStringLiteral(" (%1/%2)").arg(p + 1).arg(pages);
    shell::StringToBytes(caption, info.caption);
    shell::StringToBytes(kindName, info.kindName);
    c.pages.push_back(info);
    std::vector<CondBoxRowRec> page;
    for (const RowDef& r : rows) page.push_back(Row(r.title, r.cells, r.mask, false));
    page.push_back(Row(QStringLiteral("Link"), {}, 0, true));
    page.push_back(Row(QStringLiteral("Tra"), {}, 0, true));
    c.rows.push_back(std::move(page));
  }
  return c;
}

std::vector<FakeCondition> OneOfEachKind() {
  std::vector<FakeCondition> out;
  int number = 1;
  for (const char* kind : kKinds) {
    const QString k = QString::fromUtf8(kind);
    QStringList scores;
    for (int s = 0; s <= 8; ++s) scores << QString::number(s);
    out.push_back(MakeCondition(k, number, k.left(6) + QString::number(number),
                                {{QStringLiteral("Punti"), scores, 0x10}, {QStringLiteral("Stat"), {QStringLiteral("12")}}}));
    ++number;
  }
  return out;
}

FakeCondLists::List* FakeCondLists::find(const CondListRec& list) {
  const auto it = lists_.find(list.list);
  return it == lists_.end() ? nullptr : it->second.get();
}

// Bit 0 of the flags admits disabled conditions and bit 1 statistic ones; enabled ones pass
// regardless. The flags are recorded before the file is checked, so a refused call is noted too.
int32_t FakeCondLists::getCondList(uint32_t file, CondListRec& rec, uint32_t flags) {
  flagsAsked.push_back(flags);
  if (file == 0) return 0;
  auto list = std::make_unique<List>();
  for (const FakeCondition& c : conditions) {
    if (c.state == 0 && (flags & 1) == 0) continue;
    if (c.state == 2 && (flags & 2) == 0) continue;
    // Copied, so changing `conditions` later does not disturb an open list or the pointers
    // getCondAt takes into it.
    list->conditions.push_back(c);
  }
  rec = {};
  rec.list = nextId_++;
  rec.prognosis = hasPron ? 1 : 0;
  lists_[rec.list] = std::move(list);
  return 1;
}

uint32_t FakeCondLists::getPron(CondListRec& rec) {
  List* l = find(rec);
  if (l == nullptr || !hasPron) return 0;
  // These point into the fake's own `pron`, not a copy, so it needs at least one page.
  l->info = &pron.pages[0];
  l->rows = &pron.rows[0];
  rec.index = {-1, 0};
  return 1;
}

// Returns the position plus one, which leaves 0 to mean failure; a failed call keeps the earlier
// selection.
uint32_t FakeCondLists::getCondAt(CondListRec& rec, CondIndexRec& index) {
  List* l = find(rec);
  if (l == nullptr || index.condition < 0 || index.condition >= int(l->conditions.size())) return 0;
  const FakeCondition& c = l->conditions[size_t(index.condition)];
  if (index.page < 0 || index.page >= int(c.pages.size())) return 0;
  l->info = &c.pages[size_t(index.page)];
  l->rows = &c.rows[size_t(index.page)];
  rec.index = index;
  return uint32_t(index.condition + 1);
}

void FakeCondLists::getNextIndex(CondListRec& rec, CondIndexRec& index) {
  List* l = find(rec);
  if (l == nullptr || index.condition < 0 || index.condition >= int(l->conditions.size())) {
    index = {-1, -1};
    return;
  }
  const int pages = int(l->conditions[size_t(index.condition)].pages.size());
  // With two pages, page 0 goes to 1, then 2 % 2 = 0 moves on to the next condition. The max keeps
  // a condition without pages from dividing by zero.
  index.page = (index.page + 1) % std::max(1, pages);
  if (index.page == 0) ++index.condition;
  if (index.condition >= int(l->conditions.size())) index = {-1, -1};
}

int32_t FakeCondLists::getCondBoxInfo(CondListRec& rec, CondBoxInfoRec& info) {
  List* l = find(rec);
  if (l == nullptr || l->info == nullptr) return 0;
  info = *l->info;
  return 1;
}

int32_t FakeCondLists::getCondBox(CondListRec& rec, CondBoxRowRec& row, int32_t number) {
  List* l = find(rec);
  if (l == nullptr || l->rows == nullptr || number < 0 || number >= int(l->rows->size())) return 0;
  row = (*l->rows)[size_t(number)];
  return 1;
}

int32_t FakeCondLists::deleteCondList(CondListRec& rec) {
  lists_.erase(rec.list);
  // Ids start at 1, so the cleared record no longer finds a list.
  rec = {};
  return 0;
}

}  // namespace qtest
