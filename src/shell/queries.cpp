#include "shell/queries.h"

#include <cmath>

#include "common/text_routines.h"

namespace vexal {

namespace {

constexpr int MsgMustBeNumeric = 112;  // "Must be Numeric - Please Re-Enter"
constexpr int kHighestBib = 999;       // racer records 1..999

namespace tid {
constexpr int BibQuery = 3117;
constexpr int CatQuery = 3118;
constexpr int EnterBib = 3119;
constexpr int EnterCat = 3120;
constexpr int LoadCat = 3121;
constexpr int BibRangeIncorrect = 2204;
constexpr int AssignFinishPulse = 3213;
constexpr int EscOrZeroExit = 3214;
constexpr int LoadRace = 3283;
}  // namespace tid

}  // namespace

BibQueryTexts bibQueryTexts(const Texts& texts, const std::string& header, int dualType) {
    BibQueryTexts t;
    t.QueryTitle = " " + header + " ";
    const std::string trimmed = TrimStr(header);
    if (trimmed.empty()) {
        t.QueryHeader = texts.ResText(tid::CatQuery);
        t.QueryPrompt = texts.ResText(tid::EnterCat);
    } else {
        t.QueryHeader = texts.ResText(tid::BibQuery);
        t.QueryPrompt = texts.ResText(tid::EnterBib);
        t.QueryFooter = texts.ResText(dualType > 0 ? tid::LoadRace : tid::LoadCat);
    }
    if (trimmed == TrimStr(texts.ResText(tid::AssignFinishPulse))) t.QueryFooter = texts.ResText(tid::EscOrZeroExit);
    return t;
}

BibQuery::BibQuery(Boxes& boxes, const RaceSettings& race, BibQueryBox& box) : boxes_(boxes), race_(race), box_(box) {}

int BibQuery::AskBibOrCat(const std::string& header) {
    const BibQueryTexts t = bibQueryTexts(boxes_.texts(), header, race_.DualType);
    QueryBibText.clear();
    for (;;) {
        std::optional<std::string> typed = box_.askBibQuery(t);
        if (!typed) return -1;
        const std::string answer = TrimStr(*typed);
        if (answer.empty()) return -1;
        // A number of whole digits (a lone sign or point is none) that a bib
        // or category can be; anything else is typed again.
        const bool hasDigit = answer.find_first_of("0123456789") != std::string::npos;
        const double value = hasDigit && IsNumText(answer, false, false) ? SafeVal(answer) : 1e9;
        if (!(value > -32768.5 && value < 32767.5)) {
            boxes_.ShowMsg(MsgMustBeNumeric);
            continue;
        }
        // A bib is a racer record: 1..999, or 0 (and "000") for the footer's
        // choice and the ghost racer.
        if (!TrimStr(header).empty() && (value < -0.5 || value > kHighestBib + 0.5)) {
            boxes_.ShowMsg(0, boxes_.texts().ResText(tid::BibRangeIncorrect));
            continue;
        }
        if (race_.RaceType >= 3) QueryBibText = answer;
        return static_cast<int>(std::nearbyint(value));
    }
}

std::string ScaledSizeText(int size, float factor) {
    const float scaled = static_cast<float>(size) * factor + 0.75F;
    return std::to_string(static_cast<long>(std::nearbyint(scaled)));
}

}  // namespace vexal
