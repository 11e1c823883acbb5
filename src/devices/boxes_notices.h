/*
 * An adapter: each override hands its arguments straight to one Boxes object and keeps no state of
 * its own, so code that knows just DeviceNotices reaches the program's message texts and boxes.
 */
#pragma once
// The device layer's notices shown through the program's common boxes.

#include "common/boxes.h"
#include "devices/device_notices.h"

namespace vexal {

class BoxesNotices : public DeviceNotices {
public:
    explicit BoxesNotices(Boxes& boxes) : boxes_(boxes) {}

    std::string text(int id) override { return boxes_.texts().ResText(id); }
    void showMsg(int msgNo, const std::string& text) override { boxes_.ShowMsg(msgNo, text); }
    void flash(const std::string& text) override { boxes_.FlashMsg(-1, false, text, 0, 0, "L"); }
    void hideFlash() override { boxes_.HideFlashMsg(); }
    int buttonBox(const std::string& prompt, const std::string& title, const std::string& button1) override {
        return boxes_.ButtonBox(prompt, title, button1);
    }
    void showWarning(const std::string& text) override { boxes_.ShowWarning(text); }

private:
    // Held by reference, so the Boxes object must outlive this adapter.
    Boxes& boxes_;
};

}  // namespace vexal
