#pragma once
// The Qt application of the shell's widget tests (offscreen unless the
// environment names a platform) and a script of answers for the program's
// real query boxes.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_port.h"
#include "support_qt/qt_app.h"

namespace vexal::test {

inline QApplication& shellQtApp() {
    return testQtApp("test_shell_ui");
}

// Each query box the port shows gets the next answer: the button to click
// (1..4, 0 the cancel button). The prompts are kept in order. A box with no
// answer left is cancelled so a test never hangs.
class BoxAnswers {
public:
    explicit BoxAnswers(QtUiPort& port) {
        conn_ = QObject::connect(&port, &QtUiPort::boxShown, [this](QDialog* box) {
            auto* query = qobject_cast<frmQueryBox*>(box);
            prompts.push_back(query ? query->request().prompt : box->windowTitle().toStdString());
            int k = answers.empty() ? -1 : answers.front();
            if (!answers.empty()) answers.pop_front();
            QTimer::singleShot(0, box, [box, query, k] {
                if (query && k >= 0 && query->button(k))
                    query->button(k)->click();
                else
                    box->reject();
            });
        });
    }
    ~BoxAnswers() { QObject::disconnect(conn_); }

    std::deque<int> answers;
    std::vector<std::string> prompts;

private:
    QMetaObject::Connection conn_;
};

}  // namespace vexal::test
