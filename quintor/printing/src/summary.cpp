/*
 * Builds the lines of a system summary and draws them in a framed box with a centred title and one
 * or two columns of text. SummaryHead and SummarySections supply the parts, and BuildSummaryLines
 * joins them with the counts and costs that apply. Layout then measures the lines and, if asked,
 * draws them. Measuring and drawing go through the same function, so a caller can reserve the
 * space first and get a box of exactly that size, provided the font stays the same.
 */
#include "printing/summary.h"

#include "print/format.h"

#include <algorithm>

namespace quintor::printing {

namespace {

const QString kTitle = QStringLiteral("Riepilogo Sistema");

QString N(long long n) { return QString::number(n); }

// The file part of a path of either separator.
QString FilePart(const QString& path) {
  // A missing separator gives -1, so a bare name has cut = -1 and is returned whole.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

QString SectionSizes(int matches, int development, const QString& indent) {
  return indent + QStringLiteral("N. Partite : ") + N(matches) + QStringLiteral(" Sviluppo : ") + N(development);
}

QString ReducerType(int type, const QString& indent) {
  switch (type) {
    case 1: return indent + QStringLiteral("Tipo : N-1");
    case 2: return indent + QStringLiteral("Tipo : N-2");
    case 3: return indent + QStringLiteral("Tipo : Utente");
    default: return QString();  // the reducer could not be read: no line
  }
}

// The three bits of 0x3800 are split from the rest, and each part is compared as a whole, so a mix
// of option bits prints no option. Flags of 0x820 with 120 columns and no multiple wins give
// "Ridotto (n-1): 120  (Ott.)".
QString RidottoLine(const RiepilogoRec& r) {
  const uint32_t options = r.ridFlags & 0x3800u;
  const uint32_t rest = r.ridFlags & ~0x3800u;
  QString kind;
  if (rest == 0x20) kind = QStringLiteral("(n-1)");
  else if (rest == 0x40) kind = QStringLiteral("(n-2)");
  QString wins;
  if (r.vinciteMultiple > 1) wins = QStringLiteral("  (v.m. ") + N(r.vinciteMultiple) + QLatin1Char(')');
  QString option;
  if (options == 0x800) {
    option = QStringLiteral("  (Ott.)");
  } else if (options == 0x1000) {
    option = QStringLiteral("  (Ort.)");
    // This option, like the next, drops the multiple wins note even when the count is above 1.
    wins.clear();
  } else if (options == 0x2000) {
    option = QStringLiteral("  (Inc.)");
    wins.clear();
  }
  return QStringLiteral("Ridotto ") + kind + QStringLiteral(": ") + N(r.colonneRidotte) + wins + option;
}

void AddReduced(QStringList& out, const QString& title, int matches, int development, long long columns, int type,
                const QString& indent) {
  // A section is left out only when both figures are zero or less; one positive figure is enough
  // to show it.
  if (development <= 0 && matches <= 0) return;
  out << title << SectionSizes(matches, development, indent) + QStringLiteral(" Colonne : ") + N(columns);
  const QString t = ReducerType(type, indent);
  if (!t.isEmpty()) out << t;
}

struct Column {
  double width = 0, height = 0;
};

// Width is that of the widest line and height the sum of the lines. DrawLines advances by the same
// heights, so the text ends where the measure says.
Column Measure(print::DrawTarget& target, const QStringList& lines) {
  Column c;
  for (const QString& line : lines) {
    c.width = std::max(c.width, target.textWidth(line));
    c.height += target.textHeight(line);
  }
  return c;
}

void DrawLines(print::DrawTarget& target, const QStringList& lines, double x, double y) {
  for (const QString& line : lines) {
    target.drawText(x, y, line);
    y += target.textHeight(line);
  }
}

BoxSize Layout(print::DrawTarget& target, double x, double y, const RiepilogoRec& r, const QString& contestLine,
               bool draw) {
  const SummaryLines lines = BuildSummaryLines(r, contestLine);
  const double titleH = target.textHeight(kTitle);
  const Column left = Measure(target, lines.left);
  // The title can be wider than the left lines, and a box with one column must still hold it.
  const double leftW = std::max(left.width, target.textWidth(kTitle));
  const Column right = Measure(target, lines.right);
  const bool twoColumns = !lines.right.isEmpty();
  BoxSize size;
  // The 0.4 is made of a 0.1 margin at either edge and 0.1 on each side of the divider. With a
  // left width of 5 and a right one of 4, the box is 9.4 wide, the divider stands at 5.2 and the
  // right text runs from 5.3 to 9.3.
  size.width = twoColumns ? leftW + right.width + 0.4 : leftW + 0.2;
  size.height = std::max(left.height, right.height) + titleH;
  // When only measuring, nothing has been drawn up to this point, so x and y do not affect the
  // result.
  if (!draw) return size;
  DrawLines(target, lines.left, x + 0.1, y + titleH);
  if (twoColumns) DrawLines(target, lines.right, x + leftW + 0.3, y + titleH);
  target.drawText(x + (size.width - target.textWidth(kTitle)) / 2, y, kTitle);
  DrawFrame(target, x, y, size.width, size.height, true);
  target.drawLine(x, y + titleH, x + size.width, y + titleH);
  // With one column this falls on the right side of the frame, since the width is then leftW +
  // 0.2.
  target.drawLine(x + leftW + 0.2, y + titleH, x + leftW + 0.2, y + size.height);
  return size;
}

}  // namespace

QStringList SummaryHead(const RiepilogoRec& r, const QString& contestLine) {
  QStringList left{contestLine, QStringLiteral("Nome Sistema : ") + r.sistemaName};
  // A system that comes from a file names that file in place of its matches and development; the
  // flag only selects the wording.
  if (!r.sourceFile.isEmpty())
    left << (r.fromArchive != 0 ? QStringLiteral("File Storico : ") : QStringLiteral("File Colonnare : ")) +
                FilePart(r.sourceFile);
  else
    left << QStringLiteral("N. Partite : ") + N(r.partite) + QStringLiteral(" Sviluppo : ") + N(r.sviluppoTotale);
  return left;
}

QStringList SummarySections(const RiepilogoRec& r, const QString& indent) {
  QStringList right;
  const bool current = r.resultsCurrent != 0;
  // The conditioned section is not part of this test: without figures in a reduced or
  // unconditioned section the whole right column stays empty, and Layout draws a single one.
  const bool opens = r.partiteRid1 > 0 || r.sviluppoRid1 > 0 || r.partiteRid2 > 0 || r.sviluppoRid2 > 0 ||
                     r.partiteIntegrali > 0 || r.sviluppoIntegrali > 0;
  if (!opens) return right;
  if (r.sviluppoCondizionato > 0 || r.partiteCondizionate > 0) {
    QString sizes = SectionSizes(r.partiteCondizionate, r.sviluppoCondizionato, indent);
    // The column count is a result, so it appears only while the results are current; the sizes
    // are shown regardless.
    if (current) sizes += QStringLiteral(" Colonne : ") + N(r.colonneCondizionate);
    right << QStringLiteral("Sezione Condizionata : ") << sizes;
  }
  AddReduced(right, QStringLiteral("Sezione Ridotta 1 : "), r.partiteRid1, r.sviluppoRid1, r.colonneRid1, r.tipoRid1,
             indent);
  AddReduced(right, QStringLiteral("Sezione Ridotta 2 : "), r.partiteRid2, r.sviluppoRid2, r.colonneRid2, r.tipoRid2,
             indent);
  if (r.sviluppoIntegrali > 0 || r.partiteIntegrali > 0)
    right << QStringLiteral("Sezione Incondizionata : ")
          << SectionSizes(r.partiteIntegrali, r.sviluppoIntegrali, indent) + QStringLiteral(" Colonne : ") +
                 N(r.haIntegrali);
  return right;
}

SummaryLines BuildSummaryLines(const RiepilogoRec& r, const QString& contestLine) {
  SummaryLines s;
  const bool current = r.resultsCurrent != 0;
  s.left = SummaryHead(r, contestLine);
  if (r.engineTotal > 0) s.left << QStringLiteral("Integrale : ") + N(r.engineTotal);
  if (current) s.left << QStringLiteral("Condizionato : ") + N(r.colonne);
  // Zero reduced columns is a real result and gets its line, while a negative count means no line.
  if (current && r.colonneRidotte >= 0) s.left << RidottoLine(r);
  if (r.costoTotale > 0) {
    s.left << QStringLiteral("Costo : ") + print::FormatCurrency(r.costoTotale);
    // A share is printed only for more than one, which also keeps the divisor away from zero.
    if (r.numQuote > 1)
      s.left << QStringLiteral("Numero Quote: ") + N(r.numQuote)
             << QStringLiteral("Costo Quota: ") + print::FormatCurrency(r.costoTotale / r.numQuote);
  }
  if (r.schede > 0) s.left << QStringLiteral("Schede : ") + N(r.schede);

  s.right = SummarySections(r, QStringLiteral("    "));
  return s;
}

BoxSize DrawSummaryBox(print::DrawTarget& target, double x, double y, const RiepilogoRec& r,
                       const QString& contestLine, bool realPrint) {
  return Layout(target, x, y, r, contestLine, realPrint);
}

// The origin is irrelevant when measuring, so 0, 0 is passed.
BoxSize MeasureSummaryBox(print::DrawTarget& target, const RiepilogoRec& r, const QString& contestLine) {
  return Layout(target, 0, 0, r, contestLine, false);
}

}  // namespace quintor::printing
