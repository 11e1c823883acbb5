#include "common/entry_field.h"

namespace vexal {

DecodedFormat decodeFieldFormat(const FieldFormat&) { return {}; }
KeyPressOutcome FieldKeyPress(const FieldEdit& field, int keyAscii, const FieldFormat&, int) {
    KeyPressOutcome o;
    o.field = field;
    o.keyAscii = keyAscii;
    return o;
}
KeyPressOutcome FieldPaste(const FieldEdit& field, const std::string&, const FieldFormat&, int) {
    KeyPressOutcome o;
    o.field = field;
    return o;
}
KeyDownOutcome FieldKeyDown(const FieldEdit& field, int keyCode, int, const FieldFormat&, int overtypeMode, bool) {
    KeyDownOutcome o;
    o.field = field;
    o.keyCode = keyCode;
    o.overtypeMode = overtypeMode;
    return o;
}
bool FieldOverMax(const std::string&, int, char, int, bool) { return false; }
int MapConsoleKey(std::string&, int defaultCode, int, int, int, int, int) { return defaultCode; }

}  // namespace vexal
