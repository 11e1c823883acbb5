#pragma once
// What the device layer shows the operator: numbered texts, messages, the
// flash notice while a connection is made, the retry question of a broken
// TCP link and the warning box. The program connects it to the common boxes.

#include <string>

namespace vexal {

class DeviceNotices {
public:
    virtual ~DeviceNotices() = default;
    // The text of a number in the operator's language.
    virtual std::string text(int id) = 0;
    // Entry msgNo of the message table, or text itself when msgNo is 0.
    virtual void showMsg(int msgNo, const std::string& text = {}) = 0;
    // A modeless notice at the default position, left-aligned.
    virtual void flash(const std::string& text) = 0;
    virtual void hideFlash() = 0;
    // A box with one button besides its cancel button: 1 for the button, 0
    // for cancel.
    virtual int buttonBox(const std::string& prompt, const std::string& title, const std::string& button1) = 0;
    // The modeless warning box.
    virtual void showWarning(const std::string& text) = 0;
};

}  // namespace vexal
