/*
 * Puts the operator's texts in place of the text numbers a form was designed with. The form's own
 * caption comes first, then one pass over the widgets below it, where the kind of widget decides
 * which property holds the number, and last the actions that pass did not reach. Both number
 * readers answer 0 for "no number", and a 0 leaves the designed text alone. The set of finished
 * actions is shared by menus, toolbars and the last step, so an action met again there is not
 * looked up twice.
 */
#include "platform/translate_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

#include "common/text_routines.h"
#include "common/texts.h"

namespace vexal {

namespace {

// The text as a whole number ("2402", " 1013 "); 0 when it is not one.
int wholeNumber(const QString& s) {
    const QString t = s.trimmed();
    // Nine digits at most, so the largest value, 999999999, still fits an int.
    if (t.isEmpty() || t.size() > 9) return 0;
    for (QChar c : t)
        if (!c.isDigit()) return 0;
    return t.toInt();
}

// The leading number of the text ("1013", "1013 Okay"); 0 when it has none.
int leadingNumber(const QString& s) {
    const double v = LeadingNumber(s.toStdString());
    // The upper bound keeps the cast within an int; a fraction is cut off, and a value below 1
    // counts as no number.
    return v >= 1 && v < 1e9 ? static_cast<int>(v) : 0;
}

QString tag(const QObject* o) {
    const QVariant v = o->property(TextIdProperty);
    return v.isValid() ? v.toString() : QString();
}

QString text(const Texts& texts, int id) {
    return QString::fromStdString(texts.ResText(id));
}

void translateToolTip(QWidget* w, const Texts& texts) {
    if (int m = leadingNumber(w->toolTip())) w->setToolTip(text(texts, m));
}

void translateAction(QAction* a, const Texts& texts) {
    if (a->isSeparator()) return;
    if (int n = wholeNumber(a->text())) a->setText(text(texts, n));
    // An action without a tool tip of its own answers with its text, by now the translated one, so
    // the lookup normally finds no number here.
    if (int m = wholeNumber(a->toolTip())) a->setToolTip(text(texts, m));
}

}  // namespace

void TranslateForm(QWidget* form, const Texts& texts, const std::string& fontFlag) {
    if (!form) return;
    if (int n = wholeNumber(tag(form))) form->setWindowTitle(text(texts, n));
    const bool formFont = fontFlag.empty();
    QSet<QAction*> actionsDone;

    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Set before the tests by kind, since most of those branches leave the loop early.
        if (formFont) w->setFont(form->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (int n = wholeNumber(tag(label))) label->setText(text(texts, n));
            continue;
        }
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (!actionsDone.contains(a)) {
                    actionsDone.insert(a);
                    translateAction(a, texts);
                }
            continue;
        }
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            for (QAction* a : menu->actions())
                if (!actionsDone.contains(a)) {
                    actionsDone.insert(a);
                    translateAction(a, texts);
                }
            continue;
        }
        if (auto* tools = qobject_cast<QToolBar*>(w)) {
            // Toolbar buttons carry only their tool tip's number.
            for (QAction* a : tools->actions()) {
                // Marked as done so that the last step does not convert the action's text as well.
                actionsDone.insert(a);
                if (int m = wholeNumber(a->toolTip())) a->setToolTip(text(texts, m));
            }
            continue;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (int n = wholeNumber(tag(tabs->widget(i)))) tabs->setTabText(i, text(texts, n));
                if (int m = wholeNumber(tabs->tabToolTip(i))) tabs->setTabToolTip(i, text(texts, m));
            }
            continue;
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QVariant ids = view->property(ColumnTextIdsProperty);
            if (ids.isValid() && view->model()) {
                const QStringList parts = ids.toString().split(',');
                // A part's place is its column: "3501,,3502" sets columns 0 and 2 and leaves
                // column 1 as it was.
                for (int i = 0; i < parts.size(); ++i)
                    if (int n = wholeNumber(parts[i])) view->model()->setHeaderData(i, Qt::Horizontal, text(texts, n));
            }
            continue;
        }
        // Unlike a label's, this number may be followed by words: "1013 Okay" reads as 1013.
        if (int n = leadingNumber(tag(w))) {
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                button->setText(text(texts, n));
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                group->setTitle(text(texts, n));
        }
        translateToolTip(w, texts);
    }
    // Actions that sit on the form itself (shortcuts, a main window's own).
    for (QAction* a : form->findChildren<QAction*>())
        if (!actionsDone.contains(a)) {
            actionsDone.insert(a);
            translateAction(a, texts);
        }
}

}  // namespace vexal
