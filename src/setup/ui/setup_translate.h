#pragma once
// Captions of the set-up forms: every control that carries a text number in
// its "textId" property gets that text in the operator's language when the
// form loads.

#include <QString>

#include "platform/qt_ui_form_fit.h"
#include "platform/translate_form.h"

class QWidget;

namespace vexal {

class Texts;

// Sets the form's title and every captioned child's text from its text number.
void translateSetupForm(QWidget* form, const Texts& texts);

// A text of the program as a Qt string.
QString qtText(const std::string& text);

}  // namespace vexal
