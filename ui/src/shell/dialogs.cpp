/*
 * Provides three small shell windows: a confirmation box with up to four answers, a floating bar
 * for stepping through elements, and an about box. Their fixed layouts are given in twips and
 * turned into pixels by px(). A confirmation reaches its caller through returnCode, which answer()
 * sets before closing the dialog. The bar does no navigation itself: its buttons call hooks picked
 * by the current state, and it remembers where it was closed so that it can reopen there.
 */
#include "shell/dialogs.h"

#include "shell/messages.h"
#include "shell/placement.h"
#include "ui/pointer.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace shell {
namespace {

// Designed positions are in twips at 15 per pixel.
constexpr int px(int twips) { return twips / 15; }

constexpr int kButtonTop = 1200;
constexpr int kButtonWidth = 1050;
constexpr int kButtonHeight = 360;

QPushButton* confirmButton(QWidget* parent, const char* name, const QString& text, int left) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(px(left), px(kButtonTop), px(kButtonWidth), px(kButtonHeight));
  return b;
}

}  // namespace

// ---- FConfirm ----

FConfirm::FConfirm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FConfirm"));
  setWindowTitle(QStringLiteral("Conferma sostituzione"));
  setFixedSize(px(5220), px(1620));
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("Image1"));
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setGeometry(px(180), px(150), 32, 32);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LMessage"));
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The left edge is at 615 twips, or 41 pixels, which leaves 120 twips free at the right.
  message_->setGeometry(px(5220 - 4485 - 120), px(120), px(4485), px(1020));
  yes_ = confirmButton(this, "BYes", QStringLiteral("Si"), 750);
  yesForAll_ = confirmButton(this, "BYesForAll", QStringLiteral("Si, tutti"), 1875);
  no_ = confirmButton(this, "BNo", QStringLiteral("No"), 2970);
  annull_ = confirmButton(this, "BAnnull", QStringLiteral("Annulla"), 4080);
  yesForAll_->setDefault(true);
  connect(yes_, &QPushButton::clicked, this, [this] { answer(Yes); });
  connect(yesForAll_, &QPushButton::clicked, this, [this] { answer(YesForAll); });
  connect(no_, &QPushButton::clicked, this, [this] { answer(No); });
  connect(annull_, &QPushButton::clicked, this, [this] { answer(Annull); });
}

// Call it once, before the dialog is shown: the button moves made without yesForAll are not undone
// by a later call with it.
void FConfirm::setup(const QString& caption, const QString& message, bool yesForAll) {
  setWindowTitle(caption);
  message_->setText(message);
  yesForAll_->setVisible(yesForAll);
  yesForAll_->setEnabled(yesForAll);
  if (!yesForAll) {
    // "Si" takes the place of "Si, tutti", next to "No".
    yes_->move(yesForAll_->pos());
    // Must follow the move above, because yes_ takes its new position from this button.
    yesForAll_->move(0, yesForAll_->y());
    yes_->setFocus();
  } else {
    yesForAll_->setFocus();
  }
}

void FConfirm::showEvent(QShowEvent* e) {
  // Qt can send further show events while the dialog is open, for instance on restore from
  // minimised. loaded_ keeps the saved pointer from being overwritten by the default one set here.
  if (!loaded_) {
    loaded_ = true;
    PlaceForm(1, this);
    savedPointer_ = ui::screenPointer();
    ui::setScreenPointer(ui::Pointer::Default);
  }
  QDialog::showEvent(e);
}

void FConfirm::keyPressEvent(QKeyEvent* e) {
  // Plain Escape answers No. Left to QDialog it would reject, which closes the dialog without
  // setting returnCode.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    no_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

void FConfirm::answer(int16_t code) {
  returnCode = code;
  done(code);
}

// Button answers and QDialog's own reject both end here, so the pointer comes back on either path.
// loaded_ limits this to once per showing, and to dialogs that were shown at all.
void FConfirm::done(int r) {
  if (loaded_) {
    loaded_ = false;
    ui::setScreenPointer(savedPointer_);
  }
  QDialog::done(r);
}

int16_t ShowConfirm(const QString& caption, const QString& message, bool yesForAll, QWidget* parent) {
  FConfirm dialog(parent);
  dialog.setup(caption, message, yesForAll);
  ui::prompts().execDialog(dialog);
  // Keeps its initial value when the dialog closes without a button.
  return dialog.returnCode;
}

// ---- FNavigate ----

namespace {

struct NavigateButton {
  const char* key;
  const char* tip;
  QStyle::StandardPixmap icon;
};

constexpr NavigateButton kNavigateButtons[] = {
    {"firstButton", "primo elemento", QStyle::SP_MediaSkipBackward},
    {"prevButton", "precedente elemento", QStyle::SP_MediaSeekBackward},
    {"nextButton", "successivo elemento", QStyle::SP_MediaSeekForward},
    {"lastButton", "ultimo elemento", QStyle::SP_MediaSkipForward},
};

void focusIfEnabled(QWidget* w) {
  if (w != nullptr && w->isEnabled()) {
    w->activateWindow();
    w->setFocus();
  }
}

}  // namespace

FNavigate::FNavigate(QWidget* mainWindow, QWidget* mainToolbar, NavigateHooks hooks)
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow),
      mainToolbar_(mainToolbar),
      hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("FNavigate"));
  setWindowTitle(QStringLiteral("Sfoglia"));
  // Wide enough for the window manager to show the whole title beside its
  // close button.
  const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(windowTitle()) + 3 * 28 + 16;
  // The title's width plus 100 pixels competes with a floor of 104; the height is 21 + 8 = 29.
  setFixedSize(std::max(px(1560), titleWidth), px(315) + 8);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  bar_ = new QToolBar(this);
  bar_->setObjectName(QStringLiteral("NavigateBar"));
  bar_->setIconSize(QSize(16, 16));
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->layout()->setSpacing(0);
  for (const NavigateButton& b : kNavigateButtons) {
    QAction* a = bar_->addAction(style()->standardIcon(b.icon), QString());
    a->setObjectName(QLatin1String(b.key));
    a->setToolTip(QString::fromUtf8(b.tip));
    // One string serves as the object name, which button() searches for, and as the key handed to
    // navigateEditor. The lambda holds its own copy.
    const QString key = QLatin1String(b.key);
    connect(a, &QAction::triggered, this, [this, key] { pressed(key); });
  }
  layout->addWidget(bar_);
}

QAction* FNavigate::button(const QString& key) const { return bar_->findChild<QAction*>(key); }

// Places the window only if it was hidden; a visible one is just raised and activated where it
// stands. A last position of 0 counts as none: the top then comes from the main toolbar, and the
// left lies two window widths from the right edge. On a screen 28800 twips wide, a window 1560
// wide goes to 25680.
void FNavigate::ShowUp() {
  if (!isVisible()) {
    // Shown first, so that its size counts its frame as placed forms do.
    show();
    const TwipsRect screen = ScreenTwips(this);
    const TwipsRect self = WindowTwips(this);
    double top = lastTop_;
    if (top == 0 && mainToolbar_ != nullptr)
      top = ui::PixelsToTwipsY(mainToolbar_->mapToGlobal(QPoint(0, 0)).y());
    // Also catches a remembered position that no longer fits, such as after a change to a smaller
    // screen.
    if (top < 0 || top > screen.height - self.height) top = screen.height / 6;
    double left = lastLeft_;
    if (left == 0) left = screen.width - 2 * self.width;
    if (left < 0 || left > screen.width - self.width) left = screen.width / 10;
    PlaceForm(3, this, left, top);
  }
  raise();
  activateWindow();
}

void FNavigate::pressed(const QString& key) {
  // An unset hook counts as having no current system.
  if (!hooks_.hasCurrentSystem || !hooks_.hasCurrentSystem()) {
    ShowError(6, false);
    return;
  }
  // With a current editor the key goes to the navigation hook; otherwise the selection is opened,
  // whichever button was pressed.
  if (editorPlacement().currentEditor != nullptr) {
    if (hooks_.navigateEditor) hooks_.navigateEditor(key);
    return;
  }
  if (hooks_.openSelected) hooks_.openSelected();
}

void FNavigate::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5) {
    forwardF5();
    return;
  }
  QWidget::keyPressEvent(e);
}

// The key stays where that window's focus is.
void FNavigate::forwardF5() { SendF5(F5Target(mainWindow_), false); }

void FNavigate::closeEvent(QCloseEvent* e) {
  // The position is read before the base class handles the close, while the window is still on
  // screen; ShowUp() uses it next time.
  const TwipsRect self = WindowTwips(this);
  lastTop_ = self.top;
  lastLeft_ = self.left;
  QWidget::closeEvent(e);
  // Focus returns to the editor. If there is none or it is disabled, the main window gets the
  // focus, provided that it is enabled.
  QWidget* editor = editorPlacement().currentEditor;
  if (editor != nullptr && editor->isEnabled())
    focusIfEnabled(editor);
  else
    focusIfEnabled(mainWindow_);
}

// ---- FAppInfo ----

QString AboutText(const AboutInfo& info) {
  // Major 2, minor 1 and revision 7 give "Version 2.1 Rev. 7" after the product name, with the
  // description on the next line.
  return info.product + QStringLiteral(" Version ") + QString::number(info.major) + QLatin1Char('.') +
         QString::number(info.minor) + QStringLiteral(" Rev. ") + QString::number(info.revision) +
         QLatin1Char('\n') + info.description;
}

FAppInfo::FAppInfo(const AboutInfo& info, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FAppInfo"));
  setWindowTitle(QStringLiteral("Informazioni su..."));
  setFixedSize(px(5400), px(2100));
  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Image1"));
  const QIcon icon = info.icon.isNull() ? QApplication::windowIcon() : info.icon;
  image->setPixmap(icon.pixmap(32, 32));
  image->setGeometry(px(240), px(240), 32, 32);
  auto* data = new QLabel(AboutText(info), this);
  data->setObjectName(QStringLiteral("Data"));
  data->setWordWrap(true);
  data->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  data->setGeometry(px(1080), px(240), px(5400 - 1080 - 240), px(1080));
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setObjectName(QStringLiteral("AppInfoOk"));
  ok->setDefault(true);
  // Centred: (5400 - 1215) / 2 is 2092 twips after integer division, or 139 pixels.
  ok->setGeometry(px((5400 - 1215) / 2), px(1500), px(1215), px(375));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAbout(const AboutInfo& info, QWidget* parent) {
  FAppInfo box(info, parent);
  PlaceForm(1, &box);
  ui::prompts().execDialog(box);
}

}  // namespace shell
