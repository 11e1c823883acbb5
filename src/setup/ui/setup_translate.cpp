/*
 * Fills in the captions of a set-up form by looking up the text number each widget carries as a
 * property.
 */
#include "setup/ui/setup_translate.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include "setup/setup_texts.h"

namespace vexal {

QString qtText(const std::string& text) {
    return QString::fromStdString(text);
}

void translateSetupForm(QWidget* form, const Texts& texts) {
    // A property that is not a number, or is zero or negative, yields an empty string, which then
    // replaces the caption. Widgets without the property keep the text they have.
    auto textOf = [&](QObject* o) -> QString {
        bool ok = false;
        int id = o->property(TextIdProperty).toInt(&ok);
        if (!ok || id <= 0) return {};
        return qtText(setupResText(texts, id));
    };
    if (form->property(TextIdProperty).isValid()) form->setWindowTitle(textOf(form));
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->property(TextIdProperty).isValid()) continue;
        const QString t = textOf(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(t);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(t);
    }
}

}  // namespace vexal
