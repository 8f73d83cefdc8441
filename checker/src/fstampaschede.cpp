/*
 * Shows one slip of a stored system: the slip picture, the marks painted over it, and labels with
 * the same columns as text. SetItem() has to come first, since it sets the system name, the
 * columns per slip and the last slip number that LoadSched() works with. LoadSched() then reads
 * the columns, collects marks and texts and hands the marks to the canvas. ShowInfo() follows,
 * because it reports the slip number and the annulled state that LoadSched() left behind.
 */
#include "checker/fstampaschede.h"

#include "checker/art.h"
#include "shell/text.h"
#include "ui/pointer.h"
#include "ui/scaling.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace checker {

// The slip picture with the marks and the cross painted over it.
class SlipCanvas : public QWidget {
 public:
  SlipCanvas(const Game& game, QWidget* parent) : QWidget(parent), slip_(SlipPicture(game)) {
    setObjectName(QStringLiteral("Picture1"));
  }
  // Centres in unscaled twips, scaled at each paint. Whoever changes them or the cross has to call
  // update().
  std::vector<QPoint> marks;
  bool cross = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, slip_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    for (const QPoint& m : marks) {
      // Scaling works on copies, so every repaint starts again from the unscaled points.
      double x = m.x(), y = m.y();
      ui::ScalePoint(x, y);
      // The radius is converted separately for each axis, so a mark keeps its proportion to the
      // slip if the two scales differ.
      const double rx = ui::TwipsToPixelsX(60 * ui::ScaleFactorX());
      const double ry = ui::TwipsToPixelsY(60 * ui::ScaleFactorY());
      p.drawEllipse(QPointF(ui::TwipsToPixelsX(x), ui::TwipsToPixelsY(y)), rx, ry);
    }
    if (cross) {
      p.setPen(QPen(Qt::black, 2));
      p.drawLine(0, 0, width() - 1, height() - 1);
      p.drawLine(0, height() - 1, width() - 1, 0);
    }
  }

 private:
  QPixmap slip_;
};

namespace {

// Positions are in unscaled twips relative to the slip picture. digitX holds the tens place and
// then the units, and infoW also serves as the width of the winnings label.
struct Layout {
  double width, height;             // window
  double picW, picH;
  double digitX[2], digitY;
  double dataX, dataY;
  double infoX, infoY, infoW;
  double vincX, vincY;
};

const Layout kTotogol = {7530, 5235, 7560, 5250, {2835, 3045}, 390, 1575, 180, 5580, 165, 1905, 5580, 435};
const Layout kTotocalcio = {7995, 4545, 8010, 4530, {225, 450}, 375, 1590, 1185, 5760, 135, 2040, 5760, 495};

// Totogol text lines of column c: the first line of each column, then the
// second and third.
const double kLineX[3] = {5865, 5820, 5820};
// Indexed by text line and then by slip column, the reverse of the order in lines_, where column c
// starts at 3 * c.
const double kLineY[3][6] = {{1305, 1935, 2550, 3180, 3810, 4440},
                             {1485, 2115, 2745, 3360, 3990, 4620},
                             {1680, 2295, 2925, 3540, 4170, 4800}};

QLabel* label(QWidget* parent, const QString& name, double x, double y, double w, double h, double points,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setAlignment(align);
  l->setAttribute(Qt::WA_TranslucentBackground);
  ui::SetTwipsGeometry(l, x, y, w, h);
  // Position and font size are given in design units first and scaled afterwards, so callers can
  // pass the figures of the layout tables unchanged.
  ui::ScaleControl(l);
  QFont f = l->font();
  f.setPointSizeF(points);
  l->setFont(f);
  ui::ScaleFont(l, QStringLiteral("Arial"));
  return l;
}

}  // namespace

FStampaSchede::FStampaSchede(const SpoglioFile& file, SlipHost& host, QWidget* parent)
    : QWidget(parent), file_(file), game_(file.game()), host_(host) {
  setObjectName(QStringLiteral("FStampaSchede"));
  const bool totogol = game_.id == GameId::Totogol;
  const Layout& L = totogol ? kTotogol : kTotocalcio;
  // The slip fills the inner area; the window is sized around it.
  picture_ = new SlipCanvas(game_, this);
  ui::SetTwipsGeometry(picture_, 0, 0, L.picW, L.picH);
  ui::ScaleControl(picture_);
  // The window takes its size from the picture after scaling, so the slip fills it exactly.
  setFixedSize(picture_->size());

  for (int i = 0; i < 2; ++i) {
    digits_[i] = new QLabel(picture_);
    digits_[i]->setObjectName(QStringLiteral("Picture2_%1").arg(i));
    ui::SetTwipsGeometry(digits_[i], L.digitX[i], L.digitY, 210, 300);
    ui::ScaleControl(digits_[i]);
    digits_[i]->setScaledContents(true);
    // Hidden until showContest() has a number to show.
    digits_[i]->hide();
  }
  data_ = label(picture_, QStringLiteral("LData"), L.dataX, L.dataY, 1500, 240, 9);
  info_ = label(picture_, QStringLiteral("LInfo"), L.infoX, L.infoY, L.infoW, 240, 9, Qt::AlignCenter);
  // The bold font is derived from the label's current one, which keeps the size that label() has
  // already scaled.
  QFont bold = info_->font();
  bold.setBold(true);
  info_->setFont(bold);
  vincita_ = label(picture_, QStringLiteral("LVincita"), L.vincX, L.vincY, L.infoW, 615, 8, Qt::AlignCenter);

  for (int m = 0; m < game_.matches; ++m) {
    for (int side = 0; side < 2; ++side) {
      const double x = totogol ? (side ? 1455 : 375) : (side ? 1440 : 360);
      const double y = totogol ? 450 + 150 * m : 1605 + 210 * m;
      // Appended in the order 2 * match + side, which SetItem() relies on when it fills in the
      // names.
      teams_.push_back(label(picture_, QStringLiteral("TeamName_%1").arg(2 * m + side), x, y, 1080,
                             totogol ? 150 : 200, totogol ? 6 : 7.5));
    }
  }
  if (totogol) {
    for (int c = 0; c < 6; ++c)
      for (int line = 0; line < 3; ++line)
        lines_.push_back(label(picture_, QStringLiteral("Label1_%1").arg(3 * c + line), kLineX[line],
                               kLineY[line][c], 1650, 180, 7));
  } else {
    lines_.resize(52);
    for (int c = 0; c < 4; ++c)
      for (int m = 0; m < 13; ++m)
        lines_[size_t(m + 13 * c)] = label(picture_, QStringLiteral("Label1_%1").arg(m + 13 * c), 5775 + 510 * c,
                                           1605 + 210 * m, 480, 200, 7.5, Qt::AlignCenter);
  }
}

FStampaSchede::~FStampaSchede() {
  // The host is called from here unless unloaded_ is set, so it must outlive this window.
  if (!unloaded_) host_.NotifyUnload(tag_);
}

bool FStampaSchede::crossed() const { return picture_->cross; }

void FStampaSchede::SetItem(const QString& pathName, const QString& itemName) {
  (void)pathName;  // the contest is the first part of the system's path
  tag_ = itemName;
  setWindowTitle(itemName);
  SistemaHeader h;
  // The header starts with the present values, and the members change only if the read succeeds. A
  // failed read therefore keeps the earlier slip layout and shows contest 0.
  h.perSlip = col_per_sched;
  h.slips = lastSched;
  int32_t contest = 0;
  if (file_.readHeader(itemName, h)) {
    lastSched = h.slips;
    // The member is 16 bits wide, so a larger stored count is capped: 40000 becomes 32767 instead
    // of wrapping to a negative number.
    col_per_sched = int16_t(std::min<int32_t>(h.perSlip, INT16_MAX));
    contest = h.contest;
    data_->setText(h.date);
  }
  showContest(contest);
  std::vector<uint8_t> teams;
  // Names are fixed fields of 20 bytes, home and away in turn: name 3 fills bytes 60 to 79. If the
  // read fails the labels keep their text.
  if (file_.readTeams(ContestOf(itemName), teams))
    for (int i = 0; i < 2 * game_.matches; ++i) teams_[size_t(i)]->setText(shell::BytesToString(&teams[size_t(20 * i)], 20));
}

// Two digit pictures cover 0..99: a larger number shows its last two digits.
void FStampaSchede::showContest(int32_t number) {
  // The number is cut to its low byte before the two digits are taken: 120 gives 20, and 300 gives
  // 44. The unsigned cast keeps a negative number within 0 to 99 too, so both digits are valid.
  const int n = int(uint32_t(number) % 256) % 100;
  digits_[0]->setPixmap(DigitPicture(n / 10));
  digits_[1]->setPixmap(DigitPicture(n % 10));
  // Totogol drops a leading zero, while Totocalcio shows it, as in 07.
  digits_[0]->setVisible(game_.id == GameId::Totocalcio || n >= 10);
  digits_[1]->show();
}

void FStampaSchede::clearSlip() {
  marks_.clear();
  picture_->marks.clear();
  picture_->cross = false;
  picture_->update();
  vincita_->clear();
  info_->clear();
  for (QLabel* l : lines_) l->clear();
}

// A slip shows at most game_.slipColumns columns: only those are read and
// drawn, whatever the stored columns per slip say.
bool FStampaSchede::LoadSched(int32_t scheda) {
  clearSlip();
  int read = 0;
  const int columns = std::min<int>(col_per_sched, game_.slipColumns);
  {
    ui::Hourglass wait;
    for (int c = 0; c < columns; ++c) {
      Column col;
      // Slips count from 1 and columns from 0. The stride is the stored columns per slip, not the
      // capped number drawn: slip 3 with 4 per slip starts at 2 * 4 = 8. The product is formed in
      // 64 bits so that it cannot overflow before the cast.
      if (!file_.readColumn(tag_, int32_t((int64_t(scheda) - 1) * col_per_sched + c), col)) break;
      removed_ = col.annulled;
      if (game_.id == GameId::Totogol)
        drawTotogol(c, col.decoded);
      else
        drawTotocalcio(c, col.decoded);
      ++read;
    }
  }
  picture_->marks = marks_;
  picture_->update();
  // The last slip may be only partly filled, so a short read is accepted there. On any other slip
  // it returns false and curSched keeps its earlier value.
  if (read == columns || scheda == lastSched) {
    curSched = scheda;
    return true;
  }
  return false;
}

void FStampaSchede::drawTotogol(int c, const uint8_t* numbers) {
  // A damaged record may hold up to 30 numbers; the slip has room for 14.
  int count = 0;
  while (count < 14 && numbers[count] != 0) ++count;
  // Once a number above 15 has been met, h stays 1 for the rest of the column, so the numbers have
  // to come in ascending order.
  int h = 0;
  QString text[3];
  for (int i = 0; i < count; ++i) {
    const int n = numbers[i];
    if (n > 15) h = 1;
    // Numbers 1 to 15 go down the left half of the column, 16 to 30 down the right. For c = 1 and
    // n = 17, x = 2866 + 420 + 210 = 3496 and y = 1806 + 210 * 1 = 2016.
    marks_.emplace_back(2866 + 420 * c + 210 * h, 1806 + 210 * ((n - 1) % 15));
    // The three lines take 4, 5 and 5 numbers, together the 14 allowed above.
    const int line = i < 4 ? 0 : i < 9 ? 1 : 2;
    if (i == 0) text[0] = QString::number(c + 1) + QStringLiteral(":  ");
    text[line] += QStringLiteral("%1  ").arg(n, 2, 10, QLatin1Char('0'));
  }
  for (int line = 0; line < 3; ++line) lines_[size_t(3 * c + line)]->setText(text[line]);
}

void FStampaSchede::drawTotocalcio(int c, const uint8_t* masks) {
  static const char kSigns[3] = {'1', 'X', '2'};
  for (int m = 0; m < 13; ++m) {
    QString text;
    for (int j = 0; j < 3; ++j) {
      // Bits 0, 1 and 2 stand for 1, X and 2, and several may be set: mask 5 gives the text "12"
      // and two marks, 360 twips apart.
      if (!(masks[m] & (1 << j))) continue;
      marks_.emplace_back(2886 + 600 * c + 180 * j, 1701 + 210 * m);
      text += QLatin1Char(kSigns[j]);
    }
    lines_[size_t(m + 13 * c)]->setText(text);
  }
}

void FStampaSchede::ShowInfo() {
  info_->setText(QStringLiteral("Scheda:") + shell::NumberText(curSched) + QLatin1Char('/') +
                 shell::NumberText(lastSched));
  // The cross is only ever switched on here; clearSlip() removes it when the next slip is loaded.
  if (removed_ && !picture_->cross) {
    picture_->cross = true;
    picture_->update();
  }
  host_.ShowAnnulState(removed_);
}

// Call this after LoadSched(), which clears the label along with the rest of the slip.
void FStampaSchede::SetGroup(int32_t group, int32_t points, uint32_t vincite) {
  const QChar cr(QLatin1Char('\n'));
  vincita_->setText(QStringLiteral("Gruppo: ") + QString::number(group) + cr + QStringLiteral("Punti: ") +
                    QString::number(points) + cr + QStringLiteral("Vincite: ") + QString::number(vincite));
}

void FStampaSchede::ClearGroup() { vincita_->clear(); }

}  // namespace checker
