#pragma once
// A time typed into one of the EET window's time boxes as the operator
// types it: the box clicked into, emptied, then key by key.

#include <QApplication>
#include <QString>

#include "platform/qt_ui_entry_field.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {

inline void typeTime(EntryField* box, const QString& text) {
    focusOn(box, Qt::MouseFocusReason);
    box->clear();
    for (QChar c : text) pressKey(box, c.unicode(), Qt::NoModifier, QString(c));
}

}  // namespace vexal::test
