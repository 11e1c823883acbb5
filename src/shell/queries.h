#pragma once
// Small shared questions and sums around categories and bibs: the bib or
// category number asked for a timing command and a scaled font size.

#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "racefiles/race_settings.h"

namespace vexal {

// The four texts the bib query box shows.
struct BibQueryTexts {
    std::string QueryHeader;  // frame caption: "BIB QUERY" or "CAT QUERY"
    std::string QueryPrompt;  // "Enter Bib #" or "Enter Category #"
    std::string QueryFooter;  // the footer's 0 choice; empty for a category query
    std::string QueryTitle;   // the caller's text with one blank each side
};

// The texts for a question with the caller's header: a blank header asks for
// a category; "ASSIGN FINISH PULSE TO" offers "<ESC> or 0 = Exit"; otherwise
// the footer offers loading the category, or the race in a two-course race.
BibQueryTexts bibQueryTexts(const Texts& texts, const std::string& header, int dualType);

// The box the question is asked in, as the operator answers it: the text
// typed when Enter was pressed ("0" for the footer's 0 choice), nullopt for
// Esc, the "X" button or a closed box.
class BibQueryBox {
public:
    virtual ~BibQueryBox() = default;
    virtual std::optional<std::string> askBibQuery(const BibQueryTexts& texts) = 0;
};

class BibQuery {
public:
    BibQuery(Boxes& boxes, const RaceSettings& race, BibQueryBox& box);

    // Asks for a bib (or, with a blank header, a category number): the number
    // typed, 0 for the footer's 0 choice, -1 when the box was left without an
    // answer (an empty field included). A text that is not a number is
    // refused with message 112 and asked again.
    int AskBibOrCat(const std::string& header);
    // The trimmed text last typed in a two-course race ("000", the ghost
    // racer, against "0"); empty otherwise.
    std::string QueryBibText;

private:
    Boxes& boxes_;
    const RaceSettings& race_;
    BibQueryBox& box_;
};

// A font size times a factor plus 0.75, rounded to the nearest whole number
// (halves to even), as text: 8 and 1.5 give "13".
std::string ScaledSizeText(int size, float factor);

}  // namespace vexal
