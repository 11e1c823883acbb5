// The keys the device windows read (the synchronisation's keyboard pulse, the
// pulse test): Esc, Ctrl and Alt by their Windows codes, every letter and
// digit by its own code (the capital's character), any other key as none.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "devices/ui/device_form_style.h"

namespace vexal {
namespace {

TEST(DeviceKeyCodes, LettersDigitsAndTheThreeNamedKeysKeepTheirCodesAndNothingElseDoes) {
    struct Case {
        int key;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_Escape, 27}, {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
        {Qt::Key_A, 'A'},     {Qt::Key_F, 'F'},       {Qt::Key_S, 'S'},   {Qt::Key_Z, 'Z'},
        {Qt::Key_0, '0'},     {Qt::Key_9, '9'},
        // Just outside each range.
        {Qt::Key_At, 0},      {Qt::Key_BracketLeft, 0}, {Qt::Key_Slash, 0}, {Qt::Key_Colon, 0},
        {Qt::Key_Shift, 0},   {Qt::Key_F1, 0},        {Qt::Key_Return, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
        EXPECT_EQ(windowsKeyCode(&event), c.code) << std::hex << c.key;
    }
}

}  // namespace
}  // namespace vexal
