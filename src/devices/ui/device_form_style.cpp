/*
 * Small helpers for the device forms: background painting through the widget's palette, captions
 * without hot-key marks, and key codes.
 */
#include "devices/ui/device_form_style.h"

#include <QKeyEvent>
#include <QWidget>

#include "common/text_routines.h"
#include "common/texts.h"

namespace vexal {

void paintHighlight(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    w->setPalette(p);
    // Qt leaves a child widget's background unpainted by default, so the Window colour would not
    // show without this.
    w->setAutoFillBackground(true);
}

void paintColour(QWidget* w, const QColor& background, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString stripped(const Texts& texts, int id) {
    return qs(StripHotKeys(texts.ResText(id)));
}

int windowsKeyCode(const QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) return 27;
    if (key == Qt::Key_Control) return 17;
    if (key == Qt::Key_Alt) return 18;
    // Qt numbers these keys as Windows does, for example A is 65 and 0 is 48, so they pass
    // unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    return 0;
}

}  // namespace vexal
