#pragma once
// The bib query asked in the common typed-answer box of the operator's
// boxes, for tests of the timing workflow without the program's query form.

#include <optional>
#include <string>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "shell/queries.h"

namespace vexal::test {

class TypedAnswerBibBox final : public BibQueryBox {
public:
    explicit TypedAnswerBibBox(Boxes& boxes) : boxes_(boxes) {}
    std::optional<std::string> askBibQuery(const BibQueryTexts& t) override {
        std::string prompt = TrimStr(t.QueryTitle);
        prompt += (prompt.empty() ? "" : "\r") + t.QueryPrompt;
        if (!t.QueryFooter.empty()) prompt += "\r" + t.QueryFooter;
        std::string answer;
        const int button =
            boxes_.InputQuery(prompt, "", 4, 4, 0, answer, t.QueryHeader, boxes_.texts().ResText(textid::Okay));
        if (button == 0) return std::nullopt;
        return answer;
    }

private:
    Boxes& boxes_;
};

}  // namespace vexal::test
