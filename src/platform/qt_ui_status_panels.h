#pragma once
// The panels of a status bar: numbered text panels of equal width, or one
// simple text across the whole bar.

#include <QString>

class QLabel;
class QStatusBar;

namespace vexal {

// panel -1: the bar shows text alone (simple style). panel 0 or less: panels
// 1..panelCount are (re)made, each 12000 / panelCount twips wide, with the
// bevel (0 none, 1 inset, 2 raised), centred, all reading text. panel n:
// panel n takes the bevel and the text; its width stays.
void SetStatusPanel(QStatusBar* bar, int panel, const QString& text, int bevel, int panelCount = 10);

// Panel n (1-based) of the bar, or nullptr when it has not been made.
QLabel* statusPanel(QStatusBar* bar, int panel);

}  // namespace vexal
