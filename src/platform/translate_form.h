#pragma once
// Numbered captions for Qt forms. A form is designed with a text number in
// each control's "textId" property (the form's own for its caption), menu
// and toolbar entries carry theirs as their text or tool tip ("2402"), a
// list's column headers in the view's "columnTextIds" property ("3501,3502").
// TranslateForm puts in the texts of the operator's language when the form
// loads. It never reports: anything it cannot convert keeps its design value.

#include <string>

class QWidget;

namespace vexal {

class Texts;

inline constexpr const char* TextIdProperty = "textId";
inline constexpr const char* ColumnTextIdsProperty = "columnTextIds";

// fontFlag empty: every control also takes the form's font; any other value
// leaves the controls' fonts as designed.
void TranslateForm(QWidget* form, const Texts& texts, const std::string& fontFlag = {});

}  // namespace vexal
