#pragma once
// Drives the modal boxes of a QtUiPort: each box the port shows runs the
// next step of the script inside the box's own event loop, as the operator
// would act on it. Steps left over when the test ends mean a box the test
// expected never came.

#include <QDialog>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_port.h"

namespace vexal::test {

class BoxScript {
public:
    explicit BoxScript(QtUiPort& port) : port_(port) {
        conn_ = QObject::connect(&port_, &QtUiPort::boxShown, [this](QDialog* box) {
            seen.push_back(box->windowTitle().toStdString());
            if (steps_.empty()) {
                // Nobody scripted this box: close it so the test cannot hang.
                ++unscripted;
                QTimer::singleShot(0, box, [box] { box->reject(); });
                return;
            }
            auto step = std::move(steps_.front());
            steps_.pop_front();
            QTimer::singleShot(0, box, [step, box] { step(box); });
        });
    }
    ~BoxScript() { QObject::disconnect(conn_); }

    // The next box shown runs step.
    BoxScript& then(std::function<void(QDialog*)> step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // The next query box: click button k (0 the cancel button).
    BoxScript& click(int k) {
        return then([k](QDialog* d) { static_cast<frmQueryBox*>(d)->button(k)->click(); });
    }
    size_t pending() const { return steps_.size(); }

    std::vector<std::string> seen;  // window titles of the boxes shown
    int unscripted = 0;

private:
    QtUiPort& port_;
    std::deque<std::function<void(QDialog*)>> steps_;
    QMetaObject::Connection conn_;
};

}  // namespace vexal::test
