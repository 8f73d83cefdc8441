// Placement of the main program's windows, in twips of the screen in use.
#pragma once

#include <QPointer>

#include <optional>

class QWidget;

namespace shell {

// The windows and positions that editor placement refers to; owned by the
// program, kept here because every window placement reads them.
struct EditorPlacement {
  QPointer<QWidget> currentEditor;  // the open element editor
  QPointer<QWidget> pronEditor;     // the window of the enabled prognosis
  double editorTop = -1;            // where the last editor was closed
  double editorLeft = -1;
};
EditorPlacement& editorPlacement();

// F5 pressed in a tool window belongs to the window it serves: the open
// element editor, else mainWindow. Null when the one chosen is disabled;
// with skipDisabledEditor a disabled editor gives way to mainWindow.
QWidget* F5Target(QWidget* mainWindow, bool skipDisabledEditor = false);
// F5 pressed and released in target's window where its focus is (target
// itself when focus gives it the focus first), so that the window's own
// shortcuts and key handlers answer as if it had been pressed there.
void SendF5(QWidget* target, bool focus = true);

struct TwipsRect {
  double left = 0, top = 0, width = 0, height = 0;
};

struct PlaceContext {
  double screenWidth = 0;
  double screenHeight = 0;
  double captionHeight = 0;
  std::optional<TwipsRect> currentEditor;
  std::optional<TwipsRect> pronEditor;
  double editorTop = -1;
  double editorLeft = -1;
};

// The form's new left and top for a placement mode (1 centred, 2 as an
// editor, 3 at the given position, 4 anchored at a point, 5 centred across
// at a third of the height); other modes keep them.
TwipsRect PlacePosition(int mode, const TwipsRect& form, const PlaceContext& context,
                        std::optional<double> left, std::optional<double> top);

// Places a window of the program. The caption height is measured from the
// first window placed while it is still unknown.
void PlaceForm(int mode, QWidget* form, std::optional<double> left = std::nullopt,
               std::optional<double> top = std::nullopt);

// The measured caption height, in twips (0 until measured).
double CaptionHeight();

// A window's outer rectangle in twips; the screen's size in twips.
TwipsRect WindowTwips(const QWidget* w);
TwipsRect ScreenTwips(const QWidget* w);

}  // namespace shell
