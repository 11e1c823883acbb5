/*
 * Scales a form's fonts to the height of its owner window, centres the form on it, and applies
 * textual font specs to single controls. Two dynamic properties on the widgets carry the state
 * between calls: one marks a form as fitted, the other keeps the point size a widget had before
 * scaling. FitForm() sets both, and SetCtlFont() clears the stored size because it gives the
 * control a new font.
 */
#include "platform/qt_ui_form_fit.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "common/text_routines.h"

namespace vexal {

namespace {

constexpr double ReferenceHeightTwips = 9000;
constexpr const char* FittedProperty = "vexalFitted";
constexpr const char* DesignSizeProperty = "vexalDesignPointSize";

// The height includes the window frame. At 96 dpi, 750 pixels are 11250 twips, which gives a font
// factor of 11250 / 9000 = 1.25.
double heightInTwips(const QWidget* w) {
    const double dpi = w->logicalDpiY() > 0 ? w->logicalDpiY() : 96;
    return w->frameGeometry().height() * 1440.0 / dpi;
}

// The first call records the design size and later calls scale from that, so factors never
// compound. With a factor of 1.25, 10 points become 12.5 and are set as 12.
void scaleFont(QWidget* w, double scale) {
    QVariant design = w->property(DesignSizeProperty);
    if (!design.isValid()) {
        design = w->font().pointSizeF();
        w->setProperty(DesignSizeProperty, design);
    }
    const double size = design.toDouble();
    if (size <= 0) return;  // a pixel-sized font is left as designed
    QFont f = w->font();
    f.setPointSize(std::max(1, roundHalfEven(size * scale)));
    w->setFont(f);
}

}  // namespace

int roundHalfEven(double value) {
    // nearbyint() follows the current rounding mode, by default half to even; std::round() would
    // turn 12.5 into 13.
    return static_cast<int>(std::nearbyint(value));
}

double fitFontScale(const QWidget* owner) {
    if (!owner) return 1.0;
    return heightInTwips(owner) / ReferenceHeightTwips;
}

void FitForm(QWidget* owner, QWidget* form) {
    if (!form || isFormFitted(form)) return;
    // The mark is set even without an owner, so a later call with one does nothing.
    form->setProperty(FittedProperty, true);
    if (owner) {
        const double scale = fitFontScale(owner);
        // Children first, so each keeps its own design size before the
        // form's font changes what they inherit.
        for (QWidget* w : form->findChildren<QWidget*>()) scaleFont(w, scale);
        scaleFont(form, scale);
    }
    // The size must follow the new fonts before the centring below reads it.
    form->adjustSize();
    if (owner) {
        const QRect g = owner->frameGeometry();
        form->move(g.left() + (g.width() - form->width()) / 2, g.top() + (g.height() - form->height()) / 2);
    }
}

bool isFormFitted(const QWidget* form) {
    return form && form->property(FittedProperty).toBool();
}

void SetCtlFont(QWidget* control, const std::string& spec) {
    if (!control) return;
    const QString s = QString::fromStdString(spec);
    // "Courier New_BOLD_10" splits into a name, a style and a size. Without any "_" the blanks
    // separate, so a name containing blanks would break up and only its last word would remain.
    const QStringList fields = s.split(s.contains('_') ? QChar('_') : QChar(' '), Qt::SkipEmptyParts);
    QString name;
    bool bold = false, italic = false;
    double size = -1;
    for (const QString& raw : fields) {
        const QString f = raw.trimmed();
        if (f.isEmpty()) continue;
        const QString u = f.toUpper();
        if (IsNumText(f.toStdString(), false, false)) {
            size = f.toDouble();
        } else if (u == "BOLD") {
            bold = true;
        } else if (u == "ITALIC") {
            italic = true;
        } else if (u == "REGULAR") {
        } else {
            static const std::pair<const char*, QColor> colours[] = {
                {"BLACK", QColor(0, 0, 0)},      {"RED", QColor(255, 0, 0)},      {"GREEN", QColor(0, 255, 0)},
                {"YELLOW", QColor(255, 255, 0)}, {"BLUE", QColor(0, 0, 255)},     {"MAGENTA", QColor(255, 0, 255)},
                {"CYAN", QColor(0, 255, 255)},   {"WHITE", QColor(255, 255, 255)}};
            bool colour = false;
            for (const auto& [word, c] : colours) {
                if (u == word) {
                    QPalette p = control->palette();
                    // Labels, entry fields and buttons draw their text with different palette
                    // roles, so all three are set.
                    p.setColor(QPalette::WindowText, c);
                    p.setColor(QPalette::Text, c);
                    p.setColor(QPalette::ButtonText, c);
                    control->setPalette(p);
                    colour = true;
                }
            }
            if (!colour) name = f;
        }
    }
    QFont font = control->font();
    if (!name.isEmpty()) font.setFamily(name);
    if (bold) font.setBold(true);
    if (italic) font.setItalic(true);
    // With no size in the spec the current one is kept, though rounded to whole points. A
    // pixel-sized font reports -1 and is left alone.
    const double current = size >= 0 ? size : font.pointSizeF();
    if (current > 0) font.setPointSize(std::max(1, roundHalfEven(current)));
    control->setFont(font);
    // An invalid value removes the property, so the next scaling takes the new font as the design
    // size.
    control->setProperty(DesignSizeProperty, QVariant());
}

void centrePicture(QWidget* form, QWidget* picture, int footTwips) {
    // With a form 400 pixels high, a foot of 600 twips (40 pixels) and a picture of 200, the top
    // is (400 - 40 - 200) / 2 = 80. A picture too large for the space starts at 0.
    const int top = std::max(0, (form->height() - px(footTwips) - picture->height()) / 2);
    const int left = std::max(0, (form->width() - picture->width()) / 2);
    picture->move(left, top);
}

}  // namespace vexal
