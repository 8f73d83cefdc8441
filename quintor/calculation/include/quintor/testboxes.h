// The eight two-digit boxes in which the analysis windows take a test
// combination; each window lays them out itself.
#pragma once

#include <QLineEdit>

#include <array>
#include <optional>

class QEvent;
class QGroupBox;

namespace quintor {

using TestBoxes = std::array<QLineEdit*, 8>;

// Makes box index (named "TPron_<index>") with filter watching its keys.
QLineEdit* MakeTestBox(QWidget* parent, int index, Qt::Alignment alignment, QObject* filter);

// The frame "Frame1" titled title: the eight boxes, each under its number.
QGroupBox* MakeNumberedTestBoxes(QWidget* parent, const QString& title, Qt::Alignment alignment, QObject* filter,
                                 TestBoxes& boxes);

// The kept combination into the boxes, and back from them.
void ShowTestColumn(const TestBoxes& boxes);
void KeepTestColumn(const TestBoxes& boxes);

// How a window's boxes take their keys. Up and Down always move between
// them; sideways: Return, Enter, Right and Left move too; digitsOnly:
// Backspace and "." empty the box and no other character but a digit goes in.
struct TestBoxKeys {
  bool sideways = false;
  bool digitsOnly = false;
};
// A box's event (its text selected on entry, the keys above): whether it is
// taken; nullopt when watched is none of the boxes.
std::optional<bool> TestBoxEvent(const TestBoxes& boxes, QObject* watched, QEvent* event, TestBoxKeys keys);

}  // namespace quintor
