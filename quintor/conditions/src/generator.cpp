/*
 * Turns a file of columns into one conditional group element per column. GenerateGroups skips the
 * header, reads fixed-size columns, puts each column's numbers into a copy of the caller's record
 * and passes it to CreateGeneratedElement, which builds the element's folder and items. The stored
 * calculation, report viewer and tool record list are dealt with once after the loop, and only if
 * something was made.
 */
#include "quintor/conditions/generator.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/itemio.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/globals.h"
#include "quintor/kinds.h"
#include "shell/messages.h"

#include "enginecommon/column_header.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>

#include <algorithm>

namespace quintor::conditions {
namespace {

constexpr qint64 kHeaderBytes = enginecommon::ColumnFileHeader::kSize;
constexpr qint64 kColumnBytes = 5;
constexpr uint32_t kNumbersMask = 0x3FFFFFFFu;

}  // namespace

// Cuts at the first dot, not the last, then keeps six characters: "dir/columns12.a.b" gives
// "column". A path without a slash works too, since lastIndexOf then returns -1 and mid starts at
// 0.
QString GeneratorBaseName(const QString& path) {
  QString name = path;
  const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  name = name.mid(slash + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name.left(6);
}

// Once the folder exists, a failed write leads to DestroyElement, so that a partly written element
// is not left behind. Empty rows simply omit the PCons item.
bool CreateGeneratedElement(uint32_t file, const rec::GruppiCondRec& record, const std::vector<rec::PConsRec>& rows,
                            const QString& name) {
  const int slot = shell::FindKindSlot(1, rec::kKindGruppiCondizionati);
  const QString path = NewElementPath(file, slot);
  if (path.isEmpty()) return false;
  if (Docstore().CreateFolder(file, ItemPath(path).c_str(), nullptr) == 0) {
    shell::ShowError(3, false, {name});
    return false;
  }
  const InfoItemRec info = MakeInfoItem(slot, name);
  bool ok = WriteInfoItem(file, path, info);
  if (ok) {
    ok = WriteRecordItem(file, path, rec::kItemData, record) &&
         (rows.empty() || WriteArrayItem(file, path, rec::kItemPCons, rows));
    if (!ok) shell::ShowError(3, false, {QStringLiteral("(condizione)")});
  }
  if (!ok) {
    Docstore().DestroyElement(file, ItemPath(path).c_str(), nullptr);
    return false;
  }
  RefreshElementInLists(true, path, info, record.state);
  return true;
}

GenerationResult GenerateGroups(uint32_t file, const QString& columnFile, const QString& base,
                                const rec::GruppiCondRec& record, const std::vector<rec::PConsRec>& rows,
                                const std::function<bool(int)>& progress) {
  GenerationResult result;
  QFile in(columnFile);
  if (!in.open(QIODevice::ReadOnly)) {
    shell::ShowFileErrorErrno(errno != 0 ? errno : ENOENT);
    return result;
  }
  // Lets the caller tell a file without columns (opened, made 0) from one that could not be
  // opened.
  result.opened = true;
  in.seek(kHeaderBytes);
  rec::GruppiCondRec element = record;
  for (;;) {
    uint8_t bytes[kColumnBytes];
    // A short read ends the loop, so a trailing fragment under five bytes makes no element.
    if (in.read(reinterpret_cast<char*>(bytes), kColumnBytes) != kColumnBytes) break;
    const uint32_t word = qFromLittleEndian<uint32_t>(bytes);
    const uint32_t numbers = word & kNumbersMask;
    // Bit n becomes group[n]: a word of 5 sets group[0] and group[2]. All 30 entries are
    // rewritten, so nothing carries over from the previous column.
    for (int n = 0; n < 30; ++n) element.group[n] = (numbers >> n) & 1u ? 1 : 0;
    const QString name = (base + QStringLiteral("_") + QString::number(result.made + 1)).left(30);
    if (!CreateGeneratedElement(file, element, rows, name)) break;
    ++result.made;
    // A false answer stops the run but keeps the elements already made.
    if (result.made % 10 == 0 && progress && !progress(result.made)) break;
  }
  if (result.made > 0) {
    SystemDocument& s = CurrentSystem();
    if (record.state != 0) InvalidateStoredCalc(s.sisHandle, s.sisPath);
    MarkDocumentModified(file);
    Reports().refreshViewer();
    RefreshToolRecList(file);
  }
  return result;
}

}  // namespace quintor::conditions
