#pragma once
// What the device forms share: texts as Qt strings, the highlight and course
// colours, and Windows key codes of Qt keys (the forms' rules count keys as
// the timing keyboard does). Design twips become pixels through px().

#include <QColor>
#include <QPalette>
#include <QString>
#include <string>

class QKeyEvent;
class QWidget;

namespace vexal {

class Texts;

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The system highlight colour as a panel background, with readable text.
void paintHighlight(QWidget* w);
// A plain colour as a panel background.
void paintColour(QWidget* w, const QColor& background, const QColor& text = Qt::white);

// The caption of a text number without its hot-key marks.
QString stripped(const Texts& texts, int id);

// Esc 27, Ctrl 17, Alt 18, letters and digits their codes; 0 for other keys.
int windowsKeyCode(const QKeyEvent* event);

}  // namespace vexal
