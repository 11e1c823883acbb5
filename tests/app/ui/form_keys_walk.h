#pragma once
// The walk of a form's buttons from the keyboard, shared by the key tables
// and the walks through the program's own windows: every button a form
// offers at its opening is pressed by Enter once Tab has brought the keyboard
// to it, and by its Alt key from where the keyboard stood at the opening;
// each press presses it once, as its click does. A button that takes no
// keyboard is pressed by its Alt key and the mouse only; a button whose
// caption underlines no letter and that is given no key has no Alt key.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt_ui_form_keys.h"
#include "support_qt/wait_until.h"

namespace vexal::test {

// Opens the form afresh and runs the step while it stands; the form is
// taken down after.
using FormStep = std::function<void(QWidget* form)>;
using FormOpening = std::function<void(const FormStep&)>;

// The buttons an operator can press as the form opens, in the order the
// form made them (a ladder screen's round buttons share one caption).
inline std::vector<QPushButton*> offeredPushButtons(QWidget* form) {
    std::vector<QPushButton*> buttons;
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled()) buttons.push_back(b);
    return buttons;
}

// The same buttons by caption.
inline std::vector<QString> offeredButtons(QWidget* form) {
    std::vector<QString> captions;
    for (const QPushButton* b : offeredPushButtons(form)) captions.push_back(b->text());
    return captions;
}

inline QPushButton* buttonCaptioned(QWidget* form, const QString& caption) {
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == caption) return b;
    return nullptr;
}

// Where a key the operator types goes: the control of the form's window that
// has the keyboard, else the form.
inline QWidget* whereKeysGo(QWidget* form) {
    QWidget* at = QApplication::focusWidget();
    return at && at->window() == form->window() ? at : form;
}

// Closes a window standing over the form as the operator would: cancelled,
// by Esc where it takes no other road out (the pulse test), else by its
// window's X (the board test).
inline void closeWindow(QWidget* window) {
    QPointer<QWidget> w = window;
    if (auto* d = qobject_cast<QDialog*>(w.data())) d->reject();
    if (w && w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
    if (w && w->isVisible()) w->close();
}

// The walk over one form; how names the form and its opening, buttons how
// many it offers at its opening and keyless how many of those take no
// keyboard. A button is found again at each opening as the same caption's
// same turn among the offered ones: by its caption, and by its order where
// captions repeat. Every press is checked under the menu bar the form stands
// under: the key is the form's alone, no menu of the bar drops down.
inline void walkButtonKeys(const std::string& how, const FormOpening& open, int buttons, int keyless = 0) {
    struct Offered {
        QString caption;
        int turn = 0;  // how many offered buttons before it share its caption
        bool takesKeys = false;
        QKeySequence altKey;
    };
    struct Press {
        Offered button;
        bool enter;  // Enter on it, else its Alt key
    };
    std::vector<Offered> offered;
    std::vector<Press> walk;
    // Each press in a program of its own, the form opened afresh. The first
    // opening reads what the form offers before anything in it is pressed,
    // then goes on to the first press.
    auto named = [&](const Press& p) {
        return how + ", " + p.button.caption.toStdString() +
               (p.button.turn > 0 ? " #" + std::to_string(p.button.turn + 1) : "") +
               (p.enter ? ", Enter on it" : ", " + p.button.altKey.toString().toStdString());
    };
    bool listed = false;
    std::size_t next = 0;
    do {
        int presses = -1;
        open([&](QWidget* form) {
            if (!listed) {
                listed = true;
                for (const QPushButton* b : offeredPushButtons(form)) {
                    int turn = 0;
                    for (const Offered& o : offered) turn += o.caption == b->text() ? 1 : 0;
                    offered.push_back({b->text(), turn, b->focusPolicy() != Qt::NoFocus, buttonKey(b)});
                }
                for (const Offered& o : offered)
                    for (const bool enter : {true, false})
                        if (enter ? o.takesKeys : !o.altKey.isEmpty()) walk.push_back({o, enter});
            }
            if (next >= walk.size()) return;
            SCOPED_TRACE(named(walk[next]));
            const Offered& o = walk[next].button;
            QPushButton* b = nullptr;
            int turn = 0;
            for (QPushButton* c : offeredPushButtons(form))
                if (c->text() == o.caption && turn++ == o.turn) b = c;
            ASSERT_NE(b, nullptr);
            // A window the press opens over the form (Browse's file
            // dialog, a question, the pulse test) is closed at once.
            QWidget* own = form->window();
            WhenReady shut(
                [own] {
                    QWidget* m = QApplication::activeModalWidget();
                    return m != nullptr && m != own;
                },
                [] { closeWindow(QApplication::activeModalWidget()); });
            QSignalSpy spy(b, &QPushButton::clicked);
            if (walk[next].enter) {
                ASSERT_TRUE(focusOn(b, Qt::TabFocusReason));
                QTest::keyClick(b, Qt::Key_Return);
            } else {
                QTest::keyClick(whereKeysGo(form), o.altKey[0].key(), o.altKey[0].keyboardModifiers());
            }
            waitUntil([&] { return spy.count() > 0; });
            presses = static_cast<int>(spy.count());
            // No menu of a menu bar took the key as well.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        });
        if (next == 0) {
            QStringList shown, shownKeyless;
            for (const Offered& o : offered) (o.takesKeys ? shown : shownKeyless).push_back(o.caption);
            EXPECT_EQ(static_cast<int>(offered.size()), buttons)
                << how << ": " << (shown + shownKeyless).join(" | ").toStdString();
            EXPECT_EQ(static_cast<int>(shownKeyless.size()), keyless)
                << how << ": " << shownKeyless.join(" | ").toStdString();
        }
        if (next < walk.size()) {
            SCOPED_TRACE(named(walk[next]));
            EXPECT_EQ(presses, 1);
        }
    } while (++next < walk.size());
}

}  // namespace vexal::test
