#pragma once
// Fitting forms to the main window. The forms are designed for a main
// window of 12000 x 8500 twips; over a main window of another size a dialog
// is fitted once per load: its fonts scale with the main window's height
// (Qt layouts place and size the controls) and it is centred on the main
// window. Font specs such as "Courier New_BOLD_10" give a control its font.

#include <string>

class QWidget;

namespace vexal {

// Twips of the forms' design to pixels (15 twips a pixel at 96 dpi).
inline int px(int twips) {
    return (twips + 7) / 15;
}

// Moves a form's picture frame to the middle of the form, above a foot of
// footTwips left free at the bottom; never past the form's top or left edge.
void centrePicture(QWidget* form, QWidget* picture, int footTwips);

// Whole points, a half to the even number (9.5 -> 10, 10.5 -> 10).
int roundHalfEven(double value);

// The font factor of forms over owner: its height in twips / 9000 (1 with no owner).
double fitFontScale(const QWidget* owner);

// Fits form over owner once per load: every font scaled by fitFontScale()
// from its design size, then the form centred on the owner. A form already
// fitted is left alone.
void FitForm(QWidget* owner, QWidget* form);
bool isFormFitted(const QWidget* form);

// Gives the control a font from a spec: fields separated by "_" (or by
// blanks when there is no "_"): a number is the size (rounded to whole
// points), "BOLD", "ITALIC", "REGULAR", a colour word (BLACK, RED, GREEN,
// YELLOW, BLUE, MAGENTA, CYAN, WHITE) colours the text at once, anything
// else is the font's name. What the text leaves out stays as it was.
void SetCtlFont(QWidget* control, const std::string& spec);

}  // namespace vexal
